/*
 * Builds and runs the dialog that picks one of three styles of play. The QButtonGroup numbers the
 * radio buttons 0 to 2, so a button's id is the style index that Selected returns and that
 * ShowNewGameDialog reads from and writes back to its caller. Help only forwards to OnHelp, and
 * ApplyLanguage may retranslate the texts at any time.
 */
#include "shell/formnewgame.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brikolo {

TFormNewGame::TFormNewGame(QWidget* parent) : TFadingDialog(parent) {
    setObjectName(QStringLiteral("FormNewGame"));
    setWindowTitle(QStringLiteral("Новая игра"));
    setFixedSize(250, 140);
    rgStyle = new QGroupBox(QStringLiteral("Стиль игры:"), this);
    rgStyle->setObjectName(QStringLiteral("rgStyle"));
    rgStyle->setGeometry(8, 4, 234, 94);
    Group_ = new QButtonGroup(this);
    auto* column = new QVBoxLayout(rgStyle);
    // Three lines of text under the title fill the fixed box.
    column->setContentsMargins(8, 2, 8, 2);
    column->setSpacing(0);
    const char* names[3] = {"Классическая игра", "Большая игра", "Своя игра"};
    for (int i = 0; i < 3; ++i) {
        Items[i] = new QRadioButton(QString::fromUtf8(names[i]), rgStyle);
        // The id given here is the index Selected reports; no button is checked until Select runs,
        // so checkedId starts at -1.
        Group_->addButton(Items[i], i);
        column->addWidget(Items[i]);
    }
    butOk = new QPushButton(QStringLiteral("ОК"), this);
    butCancel = new QPushButton(QStringLiteral("Отменить"), this);
    butHelp = new QPushButton(QStringLiteral("Помощь"), this);
    const int w = 75, top = 106;
    butOk->setGeometry(8, top, w, 25);
    butCancel->setGeometry(88, top, w, 25);
    butHelp->setGeometry(168, top, w, 25);
    butOk->setDefault(true);
    connect(butOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(butHelp, &QPushButton::clicked, this, [this] {
        if (OnHelp) OnHelp();
    });
}

void TFormNewGame::ApplyLanguage(const platform::TIniFile& language) {
    auto text = [&language](const char* section, const char* key, const QString& now) {
        return language.Value(QLatin1String(section), QLatin1String(key), now);
    };
    setWindowTitle(text("NewGameForm", "Caption", windowTitle()));
    // The group's caption belongs to the options dialog's texts.
    rgStyle->setTitle(text("OptionsForm", "GroupStyleGame", rgStyle->title()));
    const char* styles[3] = {"ClassicalGame", "BigGame", "ItsGame"};
    for (int i = 0; i < 3; ++i) Items[i]->setText(text("NewGameForm", styles[i], Items[i]->text()));
    for (auto [button, key] :
         {std::pair{butOk, "OK"}, std::pair{butCancel, "Cancel"}, std::pair{butHelp, "Help"}})
        button->setText(text("Buttons", key, button->text()));
}

int TFormNewGame::Selected() const {
    return Group_->checkedId();
}

void TFormNewGame::Select(int index) {
    // An index outside 0..2 is ignored and the button checked before stays checked; OK then stores
    // that one rather than the caller's value.
    if (index >= 0 && index < 3) Items[index]->setChecked(true);
}

int TFormNewGame::ShowNewGameDialog(int& typeGame) {
    Select(typeGame);
    butHelp->setEnabled(HelpExists && HelpExists());
    // With nothing checked Selected is -1 and max turns it into 0, e.g. typeGame 5 on a first show
    // focuses the first button.
    Items[std::max(0, Selected())]->setFocus();
    const int result = exec();
    // Cancel, or OK with no button checked, leaves typeGame unchanged; the exec result is returned
    // either way.
    if (result == QDialog::Accepted && Selected() >= 0) typeGame = Selected();
    return result;
}

}  // namespace brikolo
