// The program's help: HTML pages in the "Help" folder beside the program,
// one per language, where every topic the program opens is an element id.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;
class QToolButton;
class QUrl;

namespace platform {
class TIniFile;
}

namespace brikolo {

// Help/<program>.html holds the Russian help; every other language's page is
// Help/<program>.<language>.html, named as its language file
// ("english.lng" -> <program>.english.html).
QString HelpPagePath(const QString& exeDir, const QString& programName, const QString& language);
QString HelpPagePath(const QString& exeDir, const QString& programName, bool english);
// The page for the language; a language without one reads the Russian page
// when it is written in Cyrillic and the English one otherwise (the Russian
// one when there is no English page either).
QString ChooseHelpPage(const QString& helpDir, const QString& programName, const QString& language,
                       bool cyrillic);
QString ChooseHelpPage(const QString& helpDir, const QString& programName, bool english);
QString ChooseHelpFile(const QString& exeDir, const QString& programName, bool english);

class THelpViewer : public QWidget {
  public:
    explicit THelpViewer(QWidget* parent = nullptr);

    // Opens the help file at its beginning (the contents); false when the
    // file is missing.
    bool ShowContents(const QString& helpFile);
    // Opens the help file at the topic; false when the file is missing or
    // has no such topic (the contents are shown then).
    bool ShowTopic(const QString& helpFile, const QString& topic);

    // Shown above the window that asks: a modal dialog that asks for help
    // must not block its own help.
    void Present(QWidget* owner);

    // The viewer's own texts in English instead of Russian.
    void SetEnglish(bool english);
    // The viewer's own texts from a language file ([HelpForm]); a key the
    // file lacks keeps the text in place.
    void ApplyLanguage(const platform::TIniFile& language);

    QString CurrentFile() const { return File_; }
    QString CurrentTopic() const { return Topic_; }
    // The first line of the page in view.
    int ScrollPosition() const;
    bool HasTopic(const QString& topic) const;

    QTextBrowser* Browser = nullptr;
    QToolButton* butContents = nullptr;
    QToolButton* butBack = nullptr;
    QToolButton* butForward = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    bool Load(const QString& helpFile);
    void ShowMissing(const QString& helpFile);

    void ShowCaption();

    QString File_;
    QString Topic_;
    QString Caption_ = QStringLiteral("Помощь");
    QString NotFound_ = QStringLiteral("Файл помощи не найден:");
};

}  // namespace brikolo
