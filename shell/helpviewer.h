// The program's help: HTML pages in the "Help" folder beside the program,
// one per language, where every topic the program opens is an element id.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;
class QToolButton;
class QUrl;

namespace brikolo {

// Help/<program>.html holds the Russian help; Help/<program>.english.html
// the English one.
QString HelpPagePath(const QString& exeDir, const QString& programName, bool english);
// The page for the language, or the Russian one when the language has none.
QString ChooseHelpFile(const QString& exeDir, const QString& programName, bool english);
// The same, with the help folder itself given.
QString ChooseHelpPage(const QString& helpDir, const QString& programName, bool english);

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

    QString File_;
    QString Topic_;
    bool English_ = false;
};

}  // namespace brikolo
