#include "gamemain.h"

#include <QApplication>

#include "formgame.h"
#include "formlanguage.h"
#include "gameservices.h"
#include "resources/gameresources.h"

namespace brikolo {

int RunGame(int argc, char** argv, const std::function<void(TFormGame&)>& beforeShow,
            const std::function<void(TGameServices&)>& adjustServices) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brikolo"));
    InitGameResources();
    TGameServices services = DefaultGameServices();
    if (adjustServices) adjustServices(services);
    TFormGame form(std::move(services), QApplication::arguments().mid(1));
    if (!form.StartedAlone()) return 0;
    // Once all windows exist the chosen language is applied to them all.
    const QString& language = form.LanguageDialog().LanguageFile;
    if (!language.isEmpty()) form.LoadLanguage(form.Host().LanguageDir() + language);
    // From the picture itself: a file name would have Qt look its type up
    // in the system's MIME database first, a cost paid at every start.
    form.setWindowIcon(QIcon(QPixmap::fromImage(GamePicture(QStringLiteral("MAINICON_32")))));
    if (beforeShow) beforeShow(form);
    form.show();
    return app.exec();
}

}  // namespace brikolo
