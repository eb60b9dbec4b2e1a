#include "gamemain.h"

#include <QApplication>
#include <QFile>

#include "formgame.h"
#include "formlanguage.h"
#include "formmsgbox.h"
#include "resources/gameresources.h"

namespace brikolo {

int RunGame(int argc, char** argv, const std::function<void(TFormGame&)>& beforeShow) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brikolo"));
    // Desktops match the window to the installed desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.brikolo.Brikolo"));
    InitGameResources();
    TFormGame form(QApplication::arguments().mid(1));
    if (!form.StartedAlone()) return 0;
    // Scripts and tests read the message boxes from a file instead of a
    // screen, as with the installer's programs: "caption | text" per box.
    const QString dialogLog = qEnvironmentVariable("BRIKOLO_DIALOG_LOG");
    if (!dialogLog.isEmpty())
        form.BoxAnswer = [&form, dialogLog](TMsgKind kind, const QString& text,
                                            std::uint8_t buttons, bool*) {
            QFile log(dialogLog);
            if (log.open(QIODevice::WriteOnly | QIODevice::Append))
                log.write((form.FormMsgBox->KindCaptions[static_cast<int>(kind)] +
                           QStringLiteral(" | ") + text + QLatin1Char('\n'))
                              .toUtf8());
            return (buttons & mbYes) ? mrYes : mrOk;
        };
    // Once all windows exist the chosen language is applied to them all.
    if (!form.FormLanguage->LanguageFile.isEmpty())
        form.LoadLanguage(form.LanguageDir() + form.FormLanguage->LanguageFile);
    // From the picture itself: a file name would have Qt look its type up
    // in the system's MIME database first, a cost paid at every start.
    form.setWindowIcon(QIcon(QPixmap::fromImage(GamePicture(QStringLiteral("MAINICON_32")))));
    if (beforeShow) beforeShow(form);
    form.show();
    return app.exec();
}

}  // namespace brikolo
