// Draws the game's pictures and the desktop icons and synthesises the
// sounds into resources/.
//   artgen <resources dir>                 write every picture and sound
//   artgen --sheet <resources dir> <prefix>  contact sheets of the cube sets
#include "pictures.h"
#include "quantize.h"
#include "sheet.h"
#include "skins.h"
#include "sounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

namespace {

bool save(const QImage& image, const QString& path, const char* format) {
    QImageWriter writer(path, format);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

bool writeSkins(const QString& dir) {
    bool ok = true;
    for (int s = 0; s < art::kSkinCount; ++s) {
        const QImage strip = art::toIndexed8(art::skinStrip(s), qRgb(0, 0, 0));
        ok = save(strip, QString("%1/BM_%2.bmp").arg(dir).arg(s, 2, 10, QChar('0')), "bmp") && ok;
    }
    return ok;
}

// The resource file lists every picture and sound under its name without
// the extension, which is the name the game looks it up by.
bool writeResourceList(const QString& root) {
    QString text = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const QString sub : {"images", "sounds"}) {
        const QStringList files = QDir(root + "/" + sub).entryList(QDir::Files, QDir::Name);
        for (const QString& f : files)
            text += QString("    <file alias=\"%1\">%2/%3</file>\n")
                        .arg(QFileInfo(f).completeBaseName(), sub, f);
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
    if (!QDir().mkpath(images) || !QDir().mkpath(sounds)) {
        std::fprintf(stderr, "cannot create the output folders under %s\n", qPrintable(root));
        return 1;
    }
    bool ok = writeSkins(images);
    ok = art::writePictures(images) && ok;
    ok = art::writeThemeIcons(root + "/icons/hicolor") && ok;
    ok = art::writeSounds(sounds) && ok;
    ok = ok && writeResourceList(root);
    return ok ? 0 : 1;
}
