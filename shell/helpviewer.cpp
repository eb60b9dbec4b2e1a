/*
 * Finds the help page for a language and shows it in a window with contents, back and forward
 * buttons. The path functions build names from a help folder, the program name and a language: an
 * empty language or "russian" gets the plain page. ChooseHelpPage falls back from the language's
 * page to the English page, then to the Russian one. THelpViewer loads through Load, which
 * remembers File_ and resets the browser only when the file changes. ShowContents and ShowTopic
 * build on Load, and Topic_ follows the anchor in view through sourceChanged.
 */
#include "shell/helpviewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/inifile.h"

namespace brikolo {

namespace {
// An empty folder stays empty, so the page name stays relative instead of starting at "/".
QString WithSlash(const QString& dir) {
    return dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}
// With helpDir "H", program "cubes" and language "English", this gives "H/cubes.english.html";
// with "" or "Russian" it gives "H/cubes.html".
QString PageIn(const QString& helpDir, const QString& programName, const QString& language) {
    const bool russian =
        language.isEmpty() || language.compare(QStringLiteral("russian"), Qt::CaseInsensitive) == 0;
    return WithSlash(helpDir) + programName +
           (russian ? QStringLiteral(".html")
                    : QLatin1Char('.') + language.toLower() + QStringLiteral(".html"));
}
const QString English = QStringLiteral("english");
}  // namespace

QString HelpPagePath(const QString& exeDir, const QString& programName, const QString& language) {
    return PageIn(WithSlash(exeDir) + QStringLiteral("Help/"), programName, language);
}

// False means the Russian page.
QString HelpPagePath(const QString& exeDir, const QString& programName, bool english) {
    return HelpPagePath(exeDir, programName, english ? English : QString());
}

// The Russian path is returned even if that file is absent, so the viewer can report it as
// missing.
QString ChooseHelpPage(const QString& helpDir, const QString& programName, const QString& language,
                       bool cyrillic) {
    QString page = PageIn(helpDir, programName, language);
    if (QFileInfo(page).isFile()) return page;
    QString english = PageIn(helpDir, programName, English);
    if (!cyrillic && QFileInfo(english).isFile()) return english;
    return PageIn(helpDir, programName, QString());
}

// Not English counts as Cyrillic, so a missing Russian-language page never falls back to English.
QString ChooseHelpPage(const QString& helpDir, const QString& programName, bool english) {
    return ChooseHelpPage(helpDir, programName, english ? English : QString(), !english);
}

QString ChooseHelpFile(const QString& exeDir, const QString& programName, bool english) {
    return ChooseHelpPage(WithSlash(exeDir) + QStringLiteral("Help/"), programName, english);
}

// Back and Forward start disabled and then follow the browser's history signals. SetEnglish(false)
// gives the Russian texts.
THelpViewer::THelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpViewer"));
    resize(640, 520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    auto* bar = new QHBoxLayout;
    butContents = new QToolButton(this);
    butBack = new QToolButton(this);
    butForward = new QToolButton(this);
    for (QToolButton* b : {butContents, butBack, butForward}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(false);
        bar->addWidget(b);
    }
    butContents->setObjectName(QStringLiteral("butContents"));
    butBack->setObjectName(QStringLiteral("butBack"));
    butForward->setObjectName(QStringLiteral("butForward"));
    bar->addStretch();
    layout->addLayout(bar);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenExternalLinks(true);
    layout->addWidget(Browser);

    // The Contents button does nothing before any file has loaded.
    connect(butContents, &QToolButton::clicked, this, [this] {
        if (!File_.isEmpty()) ShowContents(File_);
    });
    connect(butBack, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(butForward, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, butBack, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, butForward, &QToolButton::setEnabled);
    // The page's own title wins, and Caption_ is used for a page without one.
    connect(Browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        Topic_ = url.fragment();
        const QString title = Browser->documentTitle();
        setWindowTitle(title.isEmpty() ? Caption_ : title);
    });
    butBack->setEnabled(false);
    butForward->setEnabled(false);
    SetEnglish(false);
}

void THelpViewer::SetEnglish(bool english) {
    butContents->setText(english ? QStringLiteral("Contents") : QStringLiteral("Содержание"));
    butBack->setText(english ? QStringLiteral("Back") : QStringLiteral("Назад"));
    butForward->setText(english ? QStringLiteral("Forward") : QStringLiteral("Вперед"));
    Caption_ = english ? QStringLiteral("Help") : QStringLiteral("Помощь");
    NotFound_ = english ? QStringLiteral("The help file was not found:")
                        : QStringLiteral("Файл помощи не найден:");
    ShowCaption();
}

void THelpViewer::ApplyLanguage(const platform::TIniFile& language) {
    auto text = [&language](const char* key, const QString& now) {
        return language.Value(QStringLiteral("HelpForm"), QLatin1String(key), now);
    };
    butContents->setText(text("Contents", butContents->text()));
    butBack->setText(text("Back", butBack->text()));
    butForward->setText(text("Forward", butForward->text()));
    Caption_ = text("Caption", Caption_);
    NotFound_ = text("NotFound", NotFound_);
    ShowCaption();
}

// The title is replaced only when nothing is loaded or it is empty, so a language change does not
// overwrite a page's title.
void THelpViewer::ShowCaption() {
    if (windowTitle().isEmpty() || File_.isEmpty()) setWindowTitle(Caption_);
}

// File_ is cleared so that a later Load of the same path loads it again, and the history is
// cleared so Back cannot return to the previous page. Both texts are escaped before going into the
// HTML.
void THelpViewer::ShowMissing(const QString& helpFile) {
    File_.clear();
    Topic_.clear();
    Browser->clearHistory();
    Browser->setHtml(QStringLiteral("<p><b>%1</b></p><p>%2</p>")
                         .arg(NotFound_.toHtmlEscaped(), helpFile.toHtmlEscaped()));
    setWindowTitle(Caption_);
}

// The same file is not reloaded, which keeps its history and position. An existing file that
// yields an empty document also gives false.
bool THelpViewer::Load(const QString& helpFile) {
    if (!QFileInfo(helpFile).isFile()) {
        ShowMissing(helpFile);
        return false;
    }
    if (File_ != helpFile) {
        File_ = helpFile;
        Browser->clearHistory();
        Browser->setSource(QUrl::fromLocalFile(helpFile));
    }
    return !Browser->document()->isEmpty();
}

// After Load the browser may still sit on an anchor URL of this file, so the bare URL is set
// again. The scroll is reset in case the URL was already bare.
bool THelpViewer::ShowContents(const QString& helpFile) {
    if (!Load(helpFile)) return false;
    QUrl url = QUrl::fromLocalFile(helpFile);
    if (Browser->source() != url) Browser->setSource(url);
    Topic_.clear();
    Browser->verticalScrollBar()->setValue(0);
    return true;
}

// An empty or unknown topic shows the contents but still returns false. When the URL is already in
// place, setSource would not move, so the page scrolls to the anchor instead.
bool THelpViewer::ShowTopic(const QString& helpFile, const QString& topic) {
    if (!Load(helpFile)) return false;
    if (topic.isEmpty() || !HasTopic(topic)) {
        ShowContents(helpFile);
        return false;
    }
    QUrl url = QUrl::fromLocalFile(helpFile);
    url.setFragment(topic);
    if (Browser->source() == url)
        Browser->scrollToAnchor(topic);
    else
        Browser->setSource(url);
    Topic_ = topic;
    // A window just shown or resized lays the page out again; the topic
    // stays at the top.
    QTimer::singleShot(0, this, [this, topic] {
        // Skipped if the reader moved to another topic before the timer fired.
        if (Topic_ == topic) Browser->scrollToAnchor(topic);
    });
    return true;
}

// An anchor name can sit on a block's format or on a fragment inside the block, so both are
// searched.
bool THelpViewer::HasTopic(const QString& topic) const {
    const QTextDocument* doc = Browser->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.charFormat().anchorNames().contains(topic)) return true;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(topic)) return true;
    }
    return false;
}

int THelpViewer::ScrollPosition() const {
    return Browser->verticalScrollBar()->value();
}

// An active modal dialog other than this viewer becomes the parent, so the help stays above it.
// The old geometry is put back only if the window had been moved. The explicit show is needed
// because changing a widget's parent hides it.
void THelpViewer::Present(QWidget* owner) {
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* wanted = modal && modal != this ? modal : owner;
    if (wanted && parentWidget() != wanted) {
        const QRect where = geometry();
        const bool placed = testAttribute(Qt::WA_Moved);
        setParent(wanted, Qt::Window);
        if (placed) setGeometry(where);
    }
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void THelpViewer::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace brikolo
