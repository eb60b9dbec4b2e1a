#include <QApplication>

#include "formgame.h"
#include "resources/gameresources.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brikolo"));
    brikolo::InitGameResources();
    brikolo::TFormGame form(QApplication::arguments().mid(1));
    if (!form.StartedAlone()) return 0;
    form.setWindowIcon(QIcon(QStringLiteral(":/MAINICON_32")));
    form.show();
    return app.exec();
}
