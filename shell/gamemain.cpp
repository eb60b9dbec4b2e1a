#include "shell/gamemain.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include "platform/mappedfiles.h"
#include "resources/gameresources.h"
#include "shell/formgame.h"
#include "shell/formlanguage.h"
#include "shell/formmsgbox.h"
#include "shell/gameservices.h"
#include "shell/startstyle.h"

namespace brikolo {

namespace {

// Runs a step once, right after the paint pass that first showed the
// window; a window never painted gets it after a few seconds all the same.
class TAfterFirstPaint : public QObject {
  public:
    TAfterFirstPaint(QWidget& window, std::function<void()> step)
        : Window_(window), Step_(std::move(step)) {
        Window_.installEventFilter(this);
        QTimer::singleShot(3000, this, [this] { Run(); });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &Window_ && event->type() == QEvent::Paint) {
            Window_.removeEventFilter(this);
            // After the whole pass, not inside the window's own paint.
            QTimer::singleShot(0, this, [this] { Run(); });
        }
        return false;
    }

  private:
    void Run() {
        if (Done_) return;
        Done_ = true;
        Window_.removeEventFilter(this);
        Step_();
    }

    QWidget& Window_;
    std::function<void()> Step_;
    bool Done_ = false;
};

}  // namespace

int RunGame(int argc, char** argv, const std::function<void(TFormGame&)>& beforeShow,
            const std::function<void(TGameServices&)>& adjustServices) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brikolo"));
    QApplication::setStyle(new TStartStyle);
    // Desktops match the window to the installed desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.brikolo.Brikolo"));
    InitGameResources();
    TGameServices services = DefaultGameServices();
    // Scripts and tests read the message boxes from a file instead of a
    // screen, as with the installer's programs: "caption | text" per box.
    TFormGame* shown = nullptr;
    const QString dialogLog = qEnvironmentVariable("BRIKOLO_DIALOG_LOG");
    if (!dialogLog.isEmpty())
        services.BoxAnswer = [&shown, dialogLog](TMsgKind kind, const QString& text,
                                                 std::uint8_t buttons, bool*) {
            QFile log(dialogLog);
            if (shown && log.open(QIODevice::WriteOnly | QIODevice::Append))
                log.write((shown->MsgBox().KindCaptions[static_cast<int>(kind)] +
                           QStringLiteral(" | ") + text + QLatin1Char('\n'))
                              .toUtf8());
            return (buttons & mbYes) ? mrYes : mrOk;
        };
    if (adjustServices) adjustServices(services);
    TFormGame form(std::move(services), QApplication::arguments().mid(1));
    shown = &form;
    if (!form.StartedAlone()) return 0;
    // Once all windows exist the chosen language is applied to them all.
    const QString language = form.LanguageFile();
    if (!language.isEmpty()) form.LoadLanguage(form.Host().LanguageDir() + language);
    // From the picture itself: a file name would have Qt look its type up
    // in the system's MIME database first, a cost paid at every start.
    form.setWindowIcon(GameIcon(QStringLiteral("MAINICON_32")));
    if (beforeShow) beforeShow(form);
    // What the first paint does not need comes after it: the sound module
    // with the audio libraries. The list of what was loaded until then can
    // be written out for checking (BRIKOLO_MAPS_AT_FIRST_PAINT=<file>).
    const TAfterFirstPaint afterPaint(form, [&form] {
        const QString maps = qEnvironmentVariable("BRIKOLO_MAPS_AT_FIRST_PAINT");
        if (!maps.isEmpty()) platform::SaveMappedFiles(maps);
        form.Host().Sounds().AllowModule();
    });
    form.show();
    return app.exec();
}

}  // namespace brikolo
