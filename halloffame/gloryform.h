// The hall-of-fame window, the player dialog and the flow that offers a
// finished game to the hall of fame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include "engine/interfaces.h"
#include "halloffame/players.h"
#include "halloffame/results.h"
#include "platform/inifile.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace brikolo {

// What the dialogs need of the main window besides its message box; every
// member may be left empty.
struct TGloryHooks {
    std::function<bool()> HelpFileExists;
    std::function<void()> SendResults;
};

// "Ошибка записи файла ###." in the player's language, with the file's name.
std::string WriteErrorText(IGameShell& shell, const QString& path);
// Writes "scores.dat" as TResultsFile::Save does, and tells the player when
// it cannot.
bool SaveResultsTelling(TResultsFile& file, IGameShell& shell);

// A picture that reports mouse presses.
class TPictureBox : public QWidget {
    Q_OBJECT
  public:
    explicit TPictureBox(QWidget* parent = nullptr);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return Picture_; }
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)> OnMouseDown;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QImage Picture_;
};

// The result tables of "scores.dat" in the game's folder, loaded when made
// and written when asked; they outlive any window that shows them.
class THallOfFameFile {
  public:
    THallOfFameFile(IGameShell& shell, const QString& folder);

    TResults& Results() { return File_.Results(); }
    const TResults& Results() const { return File_.Results(); }
    TResultsFile& ResultsFile() { return File_; }
    const QString& ResultsPath() const { return File_.Path(); }
    const QString& PlayersPath() const { return PlayersPath_; }
    const TResultsLoadReport& LoadReport() const { return File_.LoadReport(); }
    // Writes "scores.dat"; tells the player when it cannot.
    bool SaveResultsFile();

  private:
    IGameShell& Shell_;
    QString PlayersPath_;
    TResultsFile File_;
};

class TFormGlory : public QDialog {
    Q_OBJECT
  public:
    static constexpr int ClientWidth = 536;
    static constexpr int ClientHeight = 401;

    // Loads the results from "scores.dat" in the given folder.
    TFormGlory(IGameShell& shell, const QString& folder, TGloryHooks hooks = {},
               QWidget* parent = nullptr);
    // Shows the results of a file loaded before, which outlives the window.
    TFormGlory(IGameShell& shell, THallOfFameFile& file, TGloryHooks hooks = {},
               QWidget* parent = nullptr);

    TResults& Results() { return File_.Results(); }
    const TResults& Results() const { return File_.Results(); }
    TResultsFile& ResultsFile() { return File_.ResultsFile(); }
    const QString& ResultsPath() const { return File_.ResultsPath(); }
    const QString& PlayersPath() const { return File_.PlayersPath(); }
    const TResultsLoadReport& LoadReport() const { return File_.LoadReport(); }
    // Writes "scores.dat"; tells the player when it cannot.
    bool SaveResultsFile() { return File_.SaveResultsFile(); }
    // The window's texts from a language file; a key the file lacks keeps the
    // text in place. The style buttons carry the new-game dialog's words.
    void ApplyLanguage(const platform::TIniFile& language);

    void ShowHallOfFame(int style);
    // All of ShowHallOfFame but the modal run.
    void PrepareHallOfFame(int style);

    void butClassicalGameClick() { StyleClick(0); }
    void butBigGameClick() { StyleClick(1); }
    void butItsGameClick() { StyleClick(2); }
    void butClearClick();
    void imageBackMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    int StyleShown() const { return StyleShown_; }
    bool DontAskClear() const { return DontAskClear_; }
    QPushButton* StyleButton(int style) const;
    // The three tables as text, as the hidden export copies them.
    QString ExportText() const;

    // The table's columns of text, left to right.
    enum TTableColumn { PositionColumn, NameColumn, MessageColumn, ScoreColumn, TableColumns };
    // What the last drawing put in each row.
    struct TDrawnRow {
        QString Position, Name, Message, Score;
        QColor Colour;
        int Face = 0;
        int NameX = 0, ScoreX = 0, ScoreRight = 0;
        // By column, in the table's logical pixels: where each text with its
        // shadow was drawn, and the room it has before the next column.
        std::array<QRect, TableColumns> Needs{}, Rooms{};
        QString Text(int column) const;
    };
    const std::array<TDrawnRow, ResultPositions>& DrawnRows() const { return Rows_; }
    const QImage& TableImage() const;

    TPictureBox* imageBack;
    TPictureBox* imageTable;
    QPushButton* butClassicalGame;
    QPushButton* butBigGame;
    QPushButton* butItsGame;
    QPushButton* butOk;
    QPushButton* butClear;
    QPushButton* butSend;
    QPushButton* butHelp;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TFormGlory(IGameShell& shell, std::unique_ptr<THallOfFameFile> own, THallOfFameFile* shared,
               TGloryHooks hooks, QWidget* parent);
    // Device pixels per logical one on the window's screen.
    int Factor() const;
    void StyleClick(int style);
    void PrepareTable();
    void DrawTable(int style);

    IGameShell& Shell_;
    TGloryHooks Hooks_;
    std::unique_ptr<THallOfFameFile> OwnFile_;
    THallOfFameFile& File_;
    int StyleShown_ = 0;
    bool DontAskClear_ = false;
    int ExportClicks_ = 0;
    std::array<TDrawnRow, ResultPositions> Rows_{};
};

// The finished game that is offered to the hall of fame.
struct TFinishedGame {
    int Style = 0;
    std::int32_t Score = 0;
    std::int32_t Level = 0;
    bool CheatUsed = false;
};

class TFormPlayer : public QDialog {
    Q_OBJECT
  public:
    static constexpr int ClientWidth = 495;
    static constexpr int ClientHeight = 284;
    static constexpr int ScrollStep = 32;

    TFormPlayer(IGameShell& shell, const QString& playersPath, TGloryHooks hooks = {},
                QWidget* parent = nullptr);

    // All of asking a player but the modal run: the players
    // list, the remembered face and name, the help button.
    void PrepareAsk(const TFinishedGame& game, TResults& results, int picture,
                    const QString& lastName);
    // The dialog's texts from a language file; a key the file lacks keeps the
    // text in place.
    void ApplyLanguage(const platform::TIniFile& language);

    void SelectFace(int column, int row);
    void ScrollFaceIntoView();
    int SelectedFace() const { return SelectedFace_; }
    const QString& LastName() const { return LastName_; }
    TPlayers& Players() { return Players_; }

    void butOkClick();
    void imageFacesMouseDown(int x, int y);
    // True when the key moved the face selection.
    bool edPlayerNameKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void cbPlayerNameSelect(int index);
    void FormMouseWheelUp();
    void FormMouseWheelDown();

    QLabel* labPlayerName;
    QComboBox* cbPlayerName;
    QLabel* labMessage;
    QLineEdit* edMessage;
    QLabel* labLocate;
    QLineEdit* edCity;
    QLabel* labEMail;
    QLineEdit* edEMail;
    QLabel* labEnterAllFields;
    QScrollArea* ScrollBox1;
    TPictureBox* imageFaces;
    QPushButton* butOk;
    QPushButton* butCancel;
    QPushButton* butHelp;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    int Factor() const;
    void FillFromPlayer(int index);
    // Puts the faces back under the frame of the selected one.
    void EraseFrame(QImage& img) const;
    void HandleWheel(int delta);
    bool NameBoxFocused() const;

    IGameShell& Shell_;
    TGloryHooks Hooks_;
    QString PlayersPath_;
    TPlayers Players_;
    bool PlayersReadable_ = true;
    TResults* Results_ = nullptr;
    TFinishedGame Game_;
    int SelectedFace_ = 0;
    bool FaceFramed_ = false;
    QString LastName_;
};

// The player dialog for a finished game, then, if confirmed, the hall of fame.
// picture and name are the settings Picture and Name, read and updated.
bool AskPlayer(TFormPlayer& player, TFormGlory& glory, const TFinishedGame& game, int& picture,
               QString& name);
// What "Закончить игру" does with a running game: the player is asked only
// when the score makes the table of its style.
bool OfferResult(TFormPlayer& player, TFormGlory& glory, const TFinishedGame& game, int& picture,
                 QString& name);

}  // namespace brikolo
