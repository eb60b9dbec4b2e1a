#include <QApplication>

#include "formgame.h"
#include "formlanguage.h"
#include "resources/gameresources.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brikolo"));
    brikolo::InitGameResources();
    brikolo::TFormGame form(QApplication::arguments().mid(1));
    if (!form.StartedAlone()) return 0;
    // Once all windows exist the chosen language is applied to them all.
    if (!form.FormLanguage->LanguageFile.isEmpty())
        form.LoadLanguage(form.LanguageDir() + form.FormLanguage->LanguageFile);
    form.setWindowIcon(QIcon(QStringLiteral(":/MAINICON_32")));
    form.show();
    return app.exec();
}
