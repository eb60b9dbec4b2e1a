/*
 * Builds the two-page options dialog and moves the game's settings into and out of its controls.
 * ShowOptionsDialog keeps the order FillFrom, exec, then StoreTo only on OK, after committing the
 * spin edits' typed text; Cancel leaves the caller's structures untouched. FillFrom resets every
 * slider and spin range before setting values, so out-of-range settings are clamped, while an
 * out-of-range list index leaves the list without a selection, which StoreTo turns back into the
 * old value. ApplyLanguage swaps texts by key and copies some list words from the new-field list.
 */
#include "shell/formoptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace brikolo {

namespace {

// Brings a spin edit left empty back to its minimum when it loses the focus.
class TEmptyGuard : public QObject {
  public:
    // Parented to the spin box, so the guard is deleted with it; Form_ stays valid because the
    // edit lies inside the form.
    TEmptyGuard(TFormOptions* form, QSpinBox* edit) : QObject(edit), Form_(form), Edit_(edit) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) Form_->seCubsExit(Edit_);
        // Returning false lets the spin box still handle the focus loss itself; the guard only
        // adds the reset.
        return false;
    }

  private:
    TFormOptions* Form_;
    QSpinBox* Edit_;
};

QSlider* MakeSlider(QWidget* parent, const char* name, int max, int tick = 1) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, max);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(tick);
    // Page step equals the tick interval, so Page Up and Page Down move one tick: 10 on the
    // saturation slider, 1 on the animation ones.
    s->setPageStep(tick);
    return s;
}

// The slider with its value shown at its right, kept up to date.
QHBoxLayout* WithValue(QSlider* slider, int widest) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(slider, 1);
    auto* value = new QLabel;
    value->setObjectName(slider->objectName() + QStringLiteral("Value"));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The width of the widest value plus 2 pixels is fixed, so the slider does not shift as the
    // number grows, e.g. room for 255 on saturation.
    value->setFixedWidth(value->fontMetrics().horizontalAdvance(QString::number(widest)) + 2);
    // Shows the starting value once; later changes, including those FillFrom makes, arrive through
    // valueChanged.
    value->setNum(slider->value());
    QObject::connect(slider, &QSlider::valueChanged, value, qOverload<int>(&QLabel::setNum));
    row->addWidget(value);
    return row;
}

QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

void SetSlider(QSlider* s, int value) {
    // Clamps to the slider's current range, e.g. a saturation of 300 shows as 255 and is stored
    // back as 255 on OK.
    s->setValue(std::clamp(value, s->minimum(), s->maximum()));
}

void SetList(QComboBox* c, int index) {
    // -1 clears the selection rather than picking a wrong entry, e.g. a direction of 9 on the
    // six-item list.
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

// A list left without a selection keeps the setting it had.
int ListValue(const QComboBox* c, int old) {
    // Example: no selection with old 9 returns 9, so an unknown setting survives a fill and store
    // unchanged.
    return c->currentIndex() >= 0 ? c->currentIndex() : old;
}

}  // namespace

TFormOptions::TFormOptions(QWidget* parent) : TFadingDialog(parent) {
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("Настройка"));
    // The pages and buttons below are placed at absolute coordinates inside this 473 by 360 box.
    setFixedSize(473, 360);
    // The dialog keeps its size in every language: a narrower face lets the
    // longest labels fit their groups.
    QFont narrow = font();
    narrow.setStretch(QFont::SemiCondensed);
    narrow.setPointSizeF(narrow.pointSizeF() * 0.95);
    setFont(narrow);
    PageControl = new QTabWidget(this);
    PageControl->setGeometry(8, 8, 457, 308);

    auto* general = new QWidget;
    PageControl->addTab(general, QStringLiteral("Общие"));
    gbGame = new QGroupBox(QStringLiteral("Игра"), general);
    gbGame->setGeometry(6, 6, 218, 266);
    auto* g = new QVBoxLayout(gbGame);
    cbFullScreen = new QCheckBox(QStringLiteral("Полноэкранный режим"));
    cbAutoSearchMove = new QCheckBox(QStringLiteral("Автоматический поиск хода"));
    cbSound = new QCheckBox(QStringLiteral("Звук"));
    cbShowGameMsg = new QCheckBox(QStringLiteral("Показывать сообщения игры"));
    cbAnimateScore = new QCheckBox(QStringLiteral("Анимация набранных очков"));
    const char* names[] = {"cbFullScreen", "cbAutoSearchMove", "cbSound", "cbShowGameMsg",
                           "cbAnimateScore"};
    int i = 0;
    // names runs in the same order as this list; i pairs each box with its object name.
    for (QCheckBox* c : {cbFullScreen, cbAutoSearchMove, cbSound, cbShowGameMsg, cbAnimateScore}) {
        c->setObjectName(QString::fromLatin1(names[i++]));
        g->addWidget(c);
    }
    g->addStretch();
    labSaturation = new QLabel(QStringLiteral("Насыщенность цвета кубиков:"));
    labSaturation->setWordWrap(true);
    g->addWidget(labSaturation);
    // Range 0..255 with ticks every 10; FillFrom sets the same range again before each fill.
    tbSaturation = MakeSlider(gbGame, "tbSaturation", 255, 10);
    g->addLayout(WithValue(tbSaturation, 255));

    gbAnimation = new QGroupBox(QStringLiteral("Анимация"), general);
    gbAnimation->setGeometry(228, 6, 217, 266);
    auto* a = new QVBoxLayout(gbAnimation);
    a->setSpacing(1);
    // These maxima hold only until FillFrom, which sets the animation ranges anew from its own
    // table.
    tbChangeCubsDelay = MakeSlider(gbAnimation, "tbChangeCubsDelay", 5);
    tbChangeCubsScroll = MakeSlider(gbAnimation, "tbChangeCubsScroll", 5);
    tbDecCubsDelay = MakeSlider(gbAnimation, "tbDecCubsDelay", 5);
    tbDecCubsScroll = MakeSlider(gbAnimation, "tbDecCubsScroll", 4);
    tbFallOutLinesDelay = MakeSlider(gbAnimation, "tbFallOutLinesDelay", 5);
    tbFallOutLinesScroll = MakeSlider(gbAnimation, "tbFallOutLinesScroll", 16);
    const char* captions[6] = {"Смена кубиков (задержка):",      "Смена кубиков (скроллинг):",
                               "Пропадание кубиков (задержка):", "Пропадание кубиков (скроллинг):",
                               "Выпадаемые линии (задержка):",   "Выпадаемые линии (скроллинг):"};
    QSlider* sliders[6] = {tbChangeCubsDelay, tbChangeCubsScroll,  tbDecCubsDelay,
                           tbDecCubsScroll,   tbFallOutLinesDelay, tbFallOutLinesScroll};
    for (int k = 0; k < 6; ++k) {
        AnimationLabels[k] = new QLabel(QString::fromUtf8(captions[k]));
        a->addWidget(AnimationLabels[k]);
        // Each value label is sized for 16, the widest maximum these sliders are built with.
        a->addLayout(WithValue(sliders[k], 16));
    }

    auto* style = new QWidget;
    PageControl->addTab(style, QStringLiteral("Стиль игры"));
    gbStyle = new QGroupBox(QStringLiteral("Игра"), style);
    gbStyle->setGeometry(6, 6, 439, 150);
    auto* s = new QVBoxLayout(gbStyle);
    s->setSpacing(2);
    labShowNewField = new QLabel(QStringLiteral("Появление нового игрового поля:"));
    // Item order is the stored index: SetList and ListValue pass the index straight to and from
    // the settings, so reordering entries changes what saved values mean.
    cbShowNewField = MakeList(gbStyle, "cbShowNewField",
                              {"Сразу", "Увеличивая размеры кубиков", "Сверху", "Снизу", "Слева",
                               "Справа", "Случайным образом"});
    labShowPartNewCub = new QLabel(QStringLiteral("Появление части нового кубика:"));
    cbShowPartNewCub = MakeList(gbStyle, "cbShowPartNewCub", {"Стандартно", "Нестандартно"});
    labWhatMixField = new QLabel(QStringLiteral("Как перемешивать игровое поле:"));
    cbWhatMixField = MakeList(
        gbStyle, "cbWhatMixField",
        {"Только по вертикали", "Только по горизонтали",
         "Сначала по вертикали, затем по горизонтали", "Сначала по горизонтали, затем по вертикали",
         "По диагонали вправо вниз", "По диагонали вправо вверх", "По диагонали влево вверх",
         "По диагонали влево вниз", "Случайно"});
    for (QWidget* w :
         {static_cast<QWidget*>(labShowNewField), static_cast<QWidget*>(cbShowNewField),
          static_cast<QWidget*>(labShowPartNewCub), static_cast<QWidget*>(cbShowPartNewCub),
          static_cast<QWidget*>(labWhatMixField), static_cast<QWidget*>(cbWhatMixField)})
        s->addWidget(w);

    gbCustom = new QGroupBox(QStringLiteral("Своя игра"), style);
    gbCustom->setGeometry(6, 162, 439, 110);
    auto* c = new QGridLayout(gbCustom);
    labCubs = new QLabel(QStringLiteral("Количество кубиков:"));
    seCubs = new QSpinBox(gbCustom);
    seCubs->setObjectName(QStringLiteral("seCubs"));
    // The same limits StoreTo clamps to; FillFrom sets them again before its setValue.
    seCubs->setRange(2, 12);
    labLines = new QLabel(QStringLiteral("Длина срезаемой линии:"));
    seLines = new QSpinBox(gbCustom);
    seLines->setObjectName(QStringLiteral("seLines"));
    seLines->setRange(2, 10);
    labStyleNewLines = new QLabel(QStringLiteral("Направление выдающих новых линий:"));
    cbStyleNewLines =
        MakeList(gbCustom, "cbStyleNewLines",
                 {"Сверху", "Снизу", "Слева", "Справа", "На том же месте", "Случайно"});
    c->addWidget(labCubs, 0, 0);
    c->addWidget(seCubs, 0, 1);
    c->addWidget(labLines, 1, 0);
    c->addWidget(seLines, 1, 1);
    c->addWidget(labStyleNewLines, 2, 0);
    c->addWidget(cbStyleNewLines, 2, 1);
    // Only these two edits can be emptied by typing; on leaving, the guard puts them back to 2.
    for (QSpinBox* e : {seCubs, seLines}) e->installEventFilter(new TEmptyGuard(this, e));

    butOk = new QPushButton(QStringLiteral("ОК"), this);
    butCancel = new QPushButton(QStringLiteral("Отменить"), this);
    butHelp = new QPushButton(QStringLiteral("Помощь"), this);
    butOk->setGeometry(222, 326, 75, 25);
    butCancel->setGeometry(305, 326, 75, 25);
    butHelp->setGeometry(388, 326, 75, 25);
    butOk->setDefault(true);
    connect(butOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(butHelp, &QPushButton::clicked, this, [this] {
        // The help topic follows the page shown: tab 0 is the general page, any other the style
        // page.
        if (OnHelp)
            OnHelp(PageControl->currentIndex() == 0 ? "IDH_ADJUSTING_GENERAL"
                                                    : "IDH_ADJUSTING_STYLE_GAME");
    });
}

void TFormOptions::ApplyLanguage(const platform::TIniFile& language) {
    auto text = [&language](const char* section, const char* key, const QString& now) {
        return language.Value(QLatin1String(section), QLatin1String(key), now);
    };
    // Like text, but for one list entry under OptionsForm, with the entry's present text as the
    // default.
    auto item = [&text](QComboBox* list, int i, const char* key) {
        list->setItemText(i, text("OptionsForm", key, list->itemText(i)));
    };
    setWindowTitle(text("OptionsForm", "Caption", windowTitle()));
    PageControl->setTabText(0, text("OptionsForm", "GeneralPage", PageControl->tabText(0)));
    PageControl->setTabText(1, text("OptionsForm", "StyleGamePage", PageControl->tabText(1)));
    // Both "Игра" groups carry one text.
    gbGame->setTitle(text("OptionsForm", "GroupGame", gbGame->title()));
    // Must follow the line above, since it reads the title just set.
    gbStyle->setTitle(gbGame->title());
    for (auto [group, key] :
         {std::pair{gbAnimation, "GroupAnimation"}, std::pair{gbCustom, "GroupItsGame"}})
        group->setTitle(text("OptionsForm", key, group->title()));
    const std::pair<QLabel*, const char*> labels[] = {{labShowNewField, "ShowNewField"},
                                                      {labShowPartNewCub, "ShowNewCub"},
                                                      {labWhatMixField, "MixField"},
                                                      {labSaturation, "SaturationCubs"},
                                                      {AnimationLabels[0], "ChangeCubsDelay"},
                                                      {AnimationLabels[1], "ChangeCubsScroll"},
                                                      {AnimationLabels[2], "DeleteCubsDelay"},
                                                      {AnimationLabels[3], "DeleteCubsScroll"},
                                                      {AnimationLabels[4], "NewLineDelay"},
                                                      {AnimationLabels[5], "NewLineScroll"},
                                                      {labCubs, "AmountCubs"},
                                                      {labLines, "LenLine"},
                                                      {labStyleNewLines, "DirectionNewLine"}};
    for (auto [label, key] : labels) label->setText(text("OptionsForm", key, label->text()));
    for (auto [box, key] :
         {std::pair{cbFullScreen, "FullScreenMode"},
          std::pair{cbAutoSearchMove, "AutomaticSearchMove"}, std::pair{cbSound, "Sound"},
          std::pair{cbShowGameMsg, "ShowGameMessage"}, std::pair{cbAnimateScore, "AnimationScore"}})
        box->setText(text("OptionsForm", key, box->text()));
    const char* newField[7] = {"Immediately", "Increment", "Overhand", "FromBelow",
                               "Left",        "Right",     "Random"};
    // Must run before the copies below: they read items 2 to 6 of this list, which have to be
    // translated already.
    for (int i = 0; i < 7; ++i) item(cbShowNewField, i, newField[i]);
    item(cbShowPartNewCub, 0, "Standard");
    item(cbShowPartNewCub, 1, "Non-standard");
    // Only the first eight mix entries have keys; entry 8 is filled from the new-field list below.
    const char* mix[8] = {"OnlyVertical",     "OnlyHoriontal",       "FirstVertical",
                          "FirstHorizontal",  "DiagonalToRightDown", "DiagonalToRightUp",
                          "DiagonalToLeftUp", "DiagonalToLeftDown"};
    for (int i = 0; i < 8; ++i) item(cbWhatMixField, i, mix[i]);
    // The sides of incoming lines and "at random" are the new field's words.
    cbWhatMixField->setItemText(8, cbShowNewField->itemText(6));
    // Items 2..5 of the new-field list are the four sides (Сверху, Снизу, Слева, Справа), matching
    // items 0..3 here.
    for (int i = 0; i < 4; ++i) cbStyleNewLines->setItemText(i, cbShowNewField->itemText(i + 2));
    item(cbStyleNewLines, 4, "OnThisPlace");
    // Item 5 is the random choice, taken from new-field item 6 like mix item 8.
    cbStyleNewLines->setItemText(5, cbShowNewField->itemText(6));
    for (auto [button, key] :
         {std::pair{butOk, "OK"}, std::pair{butCancel, "Cancel"}, std::pair{butHelp, "Help"}})
        button->setText(text("Buttons", key, button->text()));
}

void TFormOptions::seCubsExit(QSpinBox* edit) {
    // cleanText drops prefix and suffix; only empty or blank text resets, to 2 on both edits as
    // the constructor and FillFrom set.
    if (edit->cleanText().trimmed().isEmpty()) edit->setValue(edit->minimum());
}

void TFormOptions::FillFrom(const TSettings& st, const TEngineOptions& en, const TOneGame& custom) {
    cbFullScreen->setChecked(st.FullScreenMode);
    cbAutoSearchMove->setChecked(en.AutomaticSearchSecondMove);
    cbSound->setChecked(st.Sound);
    cbShowGameMsg->setChecked(st.ShowGameMsg);
    cbAnimateScore->setChecked(st.AnimationScore);
    // Ranges are set before values so that SetSlider clamps against them.
    tbSaturation->setRange(0, 255);
    SetSlider(tbSaturation, st.SaturationSkin);
    // Maxima per animation slider, replacing the constructor's; e.g. the falling lines' scroll
    // goes from 0..16 to 0..7, so a stored 10 shows and saves as 7.
    const std::pair<QSlider*, int> ranges[6] = {
        {tbChangeCubsDelay, 5}, {tbChangeCubsScroll, 5},  {tbDecCubsDelay, 5},
        {tbDecCubsScroll, 4},   {tbFallOutLinesDelay, 5}, {tbFallOutLinesScroll, 7}};
    for (auto [slider, max] : ranges) slider->setRange(0, max);
    const TAnimationSettings& an = st.Animation;
    SetSlider(tbChangeCubsDelay, an.DelayChangeCubs);
    SetSlider(tbChangeCubsScroll, an.ScrollChangeCubs);
    SetSlider(tbDecCubsDelay, an.DelayDecCubs);
    SetSlider(tbDecCubsScroll, an.ScrollDecCubs);
    SetSlider(tbFallOutLinesDelay, an.DelayDownCubs);
    SetSlider(tbFallOutLinesScroll, an.ScrollDownCubs);
    SetList(cbShowNewField, en.WhatShowNewField);
    SetList(cbShowPartNewCub, an.AppearanceNewCube);
    SetList(cbWhatMixField, en.WhatMixToLines);
    // Set again so setValue clamps: a stored Kinds of 15 shows as 12, one of 1 as 2.
    seCubs->setRange(2, 12);
    seLines->setRange(2, 10);
    seCubs->setValue(custom.Kinds);
    seLines->setValue(custom.LineLength);
    // A direction outside 0..5 leaves the list empty; StoreTo then keeps it as it was.
    SetList(cbStyleNewLines, custom.Direction);
}

void TFormOptions::StoreTo(TSettings& st, TEngineOptions& en, TOneGame& custom) const {
    st.FullScreenMode = cbFullScreen->isChecked();
    en.AutomaticSearchSecondMove = cbAutoSearchMove->isChecked();
    st.Sound = cbSound->isChecked();
    st.ShowGameMsg = cbShowGameMsg->isChecked();
    st.AnimationScore = cbAnimateScore->isChecked();
    // Slider values already lie within their ranges, so nothing is clamped here.
    st.SaturationSkin = tbSaturation->value();
    TAnimationSettings& an = st.Animation;
    an.DelayChangeCubs = tbChangeCubsDelay->value();
    an.ScrollChangeCubs = tbChangeCubsScroll->value();
    an.DelayDecCubs = tbDecCubsDelay->value();
    an.ScrollDecCubs = tbDecCubsScroll->value();
    an.DelayDownCubs = tbFallOutLinesDelay->value();
    an.ScrollDownCubs = tbFallOutLinesScroll->value();
    // Each list index is stored as is; a list left empty returns the field's old value.
    en.WhatShowNewField = ListValue(cbShowNewField, en.WhatShowNewField);
    an.AppearanceNewCube = ListValue(cbShowPartNewCub, an.AppearanceNewCube);
    en.WhatMixToLines = ListValue(cbWhatMixField, en.WhatMixToLines);
    // The spin edits' ranges are limits of the game's model: they always hold.
    custom.Kinds = std::clamp(seCubs->value(), 2, 12);
    custom.LineLength = std::clamp(seLines->value(), 2, 10);
    // ListValue gives either an index 0..5 or the direction already stored.
    custom.Direction = static_cast<std::uint8_t>(ListValue(cbStyleNewLines, custom.Direction));
}

bool TFormOptions::ShowOptionsDialog(TSettings& st, TEngineOptions& en, TOneGame& custom) {
    FillFrom(st, en, custom);
    // Checked on every show, so help turns on once HelpExists starts returning true; without the
    // callback it stays off.
    butHelp->setEnabled(HelpExists && HelpExists());
    // Cancel or closing returns false before anything is stored.
    if (exec() != QDialog::Accepted) return false;
    for (QSpinBox* e : {seCubs, seLines}) {
        // interpretText commits text still being edited when OK was pressed, so the value read
        // below matches what the edit shows.
        e->interpretText();
        // Then an edit left empty gets its minimum instead of an uncommitted value.
        seCubsExit(e);
    }
    StoreTo(st, en, custom);
    return true;
}

}  // namespace brikolo
