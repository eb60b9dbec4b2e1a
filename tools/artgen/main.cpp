// Draws the game's pictures (at 1x and again at 2x, 3x and 4x) and the
// desktop icons and synthesises the sounds into resources/.
//   artgen <resources dir>                   write every picture and sound
//   artgen --sheet <resources dir> <prefix>  contact sheets of every picture
#include "pictures.h"
#include "quantize.h"
#include "sheet.h"
#include "skins.h"
#include "sounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

// At 1x a set is a 256-colour BMP. Drawn larger, the cubes' gradients span
// too many pixels for one palette shared by twelve hues (it shows bands), so
// the larger sets are kept in full colour.
bool writeSkins(const QString& dir, int scale) {
    bool ok = true;
    for (int s = 0; s < art::kSkinCount; ++s) {
        const QString name = QString("BM_%1").arg(s, 2, 10, QChar('0'));
        if (scale == 1)
            ok = art::writeImage(art::toIndexed8(art::skinStrip(s), qRgb(0, 0, 0)),
                                 QString("%1/%2.bmp").arg(dir, name), "bmp") &&
                 ok;
        else
            ok = art::writeScaledPicture(
                     art::skinStrip(s, scale).convertToFormat(QImage::Format_RGB888),
                     QString("%1/%2x/%3.png").arg(dir).arg(scale).arg(name)) &&
                 ok;
    }
    return ok;
}

// The resource file lists every picture and sound under its name without
// the extension, which is the name the game looks it up by; a picture drawn
// for scale factor k is NAME@kx.
bool writeResourceList(const QString& root) {
    QString text = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const QString sub : {"images", "images/2x", "images/3x", "images/4x", "sounds"}) {
        const QString suffix = sub.startsWith("images/") ? "@" + sub.mid(7) : QString();
        const QStringList files = QDir(root + "/" + sub).entryList(QDir::Files, QDir::Name);
        for (const QString& f : files)
            text += QString("    <file alias=\"%1%2\">%3/%4</file>\n")
                        .arg(QFileInfo(f).completeBaseName(), suffix, sub, f);
    }
    text += "</qresource>\n</RCC>\n";
    QFile out(root + "/gameresources.qrc");
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text.toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "--sheet")
        return art::writeContactSheets(args[2], args[3]) ? 0 : 1;
    if (args.size() != 2) {
        std::fprintf(stderr,
                     "usage: artgen <resources dir> | artgen --sheet <resources dir> <prefix>\n");
        return 2;
    }
    const QString root = args[1];
    const QString images = root + "/images", sounds = root + "/sounds";
    if (!QDir().mkpath(images + "/2x") || !QDir().mkpath(images + "/3x") ||
        !QDir().mkpath(images + "/4x") || !QDir().mkpath(sounds)) {
        std::fprintf(stderr, "cannot create the output folders under %s\n", qPrintable(root));
        return 1;
    }
    bool ok = true;
    for (int scale = 1; scale <= 4; ++scale) {
        ok = writeSkins(images, scale) && ok;
        ok = art::writePictures(images, scale) && ok;
    }
    ok = art::writeThemeIcons(root + "/icons/hicolor") && ok;
    ok = art::writeSounds(sounds) && ok;
    ok = ok && writeResourceList(root);
    return ok ? 0 : 1;
}
