// Packing step: copies the executable image of a built setup program and
// appends a package to it in the order the installer reads it back.
//
//   packsetup <setup program> <package description> <output>
//
// The description is a text file (UTF-8) with sections:
//   [Options]    File=<options.ini>
//   [Programs]   Kelvo=<launcher>   Uninstall=<uninstaller>   (empty: an empty record)
//   [Files]      \entry\in\product=<source file>   (in list order)
//   [Folders]    \entry                            (parents before children)
//   [Languages]  <language file>                   (its file name is the entry)
// Relative source paths are taken from the description's folder.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "installer/archive.h"
#include "installer/chain.h"
#include "platform/inifile.h"

using namespace brikolo::installer;

namespace {

// Everything the description names, with source paths already made absolute; Files and Languages
// keep the description's order, which is the order they are appended.
struct TPackage {
    QString Options;
    QString Launcher;
    QString Uninstaller;
    QList<QPair<QString, QString>> Files;  // entry, source
    QStringList Folders;
    QStringList Languages;  // sources
};

// Every failure becomes a TArchiveError, which main prints before exiting with 1.
[[noreturn]] void Fail(const QString& message) {
    throw TArchiveError(message);
}

// An empty value stays empty, so a blank program entry reaches AppendAs empty and becomes an empty
// record. Otherwise a relative path is joined to the description's folder and cleaned:
// "bin/../x.exe" under /pkg gives /pkg/x.exe.
QString Resolve(const QDir& base, const QString& path) {
    return path.isEmpty() ? QString() : QDir::cleanPath(base.absoluteFilePath(path));
}

// Takes one line of a section into the package; false when the section has
// no such entry.
bool TakeEntry(TPackage& p, const QDir& base, const QString& section, const QString& key,
               const QString& value, qsizetype eq) {
    // Keys match without regard to case; section names arrive here already lower-cased.
    auto is = [&](const char* name) {
        return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (section == QStringLiteral("options") && is("File")) {
        p.Options = Resolve(base, value);
    } else if (section == QStringLiteral("programs") && is("Kelvo")) {
        p.Launcher = Resolve(base, value);
    } else if (section == QStringLiteral("programs") && is("Uninstall")) {
        p.Uninstaller = Resolve(base, value);
    } else if (section == QStringLiteral("files") && eq > 0) {
        p.Files.append({key, Resolve(base, value)});
    } else if (section == QStringLiteral("folders") && eq < 0) {
        p.Folders.append(key);
    } else if (section == QStringLiteral("languages") && eq < 0) {
        p.Languages.append(Resolve(base, key));
    } else {
        return false;
    }
    return true;
}

TPackage ReadDescription(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) Fail(QStringLiteral("cannot read %1").arg(path));
    const QDir base = QFileInfo(path).absoluteDir();
    TPackage p;
    QString section;
    int number = 0;
    // Splits on newline only; the trim below also drops a carriage return at a line's end.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QChar('\n'));
    for (QString line : lines) {
        ++number;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QChar('#')) || line.startsWith(QChar(';'))) continue;
        // A bracketed line switches the section for the lines after it. Lines before any header
        // have an empty section, which TakeEntry never accepts.
        if (line.startsWith(QChar('[')) && line.endsWith(QChar(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        // Only the first "=" splits the line, so a value may itself hold "=".
        const qsizetype eq = line.indexOf(QChar('='));
        const QString key = eq < 0 ? line : line.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        // The message cites the 1-based line number, counting blank and comment lines too, as in
        // "desc.txt:7: not understood: ...".
        if (!TakeEntry(p, base, section, key, value, eq))
            Fail(QStringLiteral("%1:%2: not understood: %3")
                     .arg(path, QString::number(number), line));
    }
    return p;
}

// A product-relative entry: begins with a backslash, no empty, "." or ".."
// fields, no forward slashes.
bool IsProductEntry(const QString& entry) {
    if (!entry.startsWith(QChar('\\')) || entry.contains(QChar('/'))) return false;
    // Split after the leading backslash: "\a\b" gives "a" and "b", and each field is tested on its
    // own.
    const QStringList parts = entry.mid(1).split(QChar('\\'));
    for (const QString& part : parts)
        if (!IsBareFileName(part)) return false;
    return true;
}

QString ParentEntry(const QString& entry) {
    // Everything before the last backslash: "\a\b" gives "\a", and a top-level "\a" gives an empty
    // string, which callers take as having no parent.
    return entry.left(entry.lastIndexOf(QChar('\\')));
}

// Runs before any output is opened, so a description that fails here leaves no .part file behind.
void Validate(const TPackage& p) {
    if (p.Options.isEmpty() || !QFileInfo(p.Options).isFile())
        Fail(QStringLiteral("the options file is missing"));
    const platform::TIniFile options(p.Options);
    // A missing ProductForeignName only warns here; packing goes on.
    if (options.Value(QStringLiteral("Options"), QStringLiteral("ProductForeignName")).isEmpty())
        std::fprintf(stderr,
                     "packsetup: warning: the options give no ProductForeignName; setup will "
                     "refuse this package\n");
    // Both counts are later written as 16-bit values, so more than 65535 entries could not be
    // stored.
    if (p.Files.size() > 0xFFFF || p.Languages.size() > 0xFFFF)
        Fail(QStringLiteral("too many entries"));
    QStringList known;
    // Folders must come parent first. Each parent must already be in known, compared without case,
    // so listing "\a\b" before "\a" fails.
    for (const QString& folder : p.Folders) {
        if (!IsProductEntry(folder)) Fail(QStringLiteral("bad folder entry: %1").arg(folder));
        const QString parent = ParentEntry(folder);
        if (!parent.isEmpty() && !known.contains(parent, Qt::CaseInsensitive))
            Fail(QStringLiteral("folder %1 is listed before its parent").arg(folder));
        known.append(folder);
    }
    // A file's folder must appear in the folder list; a top-level file such as "\readme.txt" needs
    // none.
    for (const auto& [entry, source] : p.Files) {
        if (!IsProductEntry(entry)) Fail(QStringLiteral("bad file entry: %1").arg(entry));
        const QString parent = ParentEntry(entry);
        if (!parent.isEmpty() && !known.contains(parent, Qt::CaseInsensitive))
            Fail(QStringLiteral("the folder of %1 is not in the folder list").arg(entry));
        if (!QFileInfo(source).isFile())
            Fail(QStringLiteral("missing file for %1: %2").arg(entry, source));
    }
    for (const QString& lang : p.Languages)
        if (!QFileInfo(lang).isFile()) Fail(QStringLiteral("missing language file %1").arg(lang));
}

// Appends `source` under the name `name`, staged in `stage` so that the work
// file lands there and never beside the source.
void AppendAs(QFile& archive, const QDir& stage, const QString& source, const QString& name) {
    // A fixed name: the entry's own may be one the system refuses.
    const QString staged = stage.filePath(QStringLiteral("record"));
    // Clears what an earlier record left under the same name, so a missing source is never
    // appended with the previous record's content.
    QFile::remove(staged);
    if (!source.isEmpty() && QFileInfo(source).isFile()) {
        if (!QFile::copy(source, staged)) Fail(QStringLiteral("cannot stage %1").arg(source));
    } else {
        std::fprintf(stderr,
                     "packsetup: warning: %s is not available; it becomes an empty record\n",
                     qPrintable(name));
    }
    AppendRecord(archive, staged);
    // Removed after each use, so the one staging name is free for the next record.
    QFile::remove(staged);
}

void AppendText(QFile& archive, const QDir& stage, const QString& name, const QByteArray& text) {
    const QString staged = stage.filePath(name);
    QFile f(staged);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        Fail(QStringLiteral("cannot write %1").arg(staged));
    f.close();
    AppendRecord(archive, staged);
    QFile::remove(staged);
}

// Builds output plus ".part", checks it, then renames it into place; any failure before the final
// rename leaves an existing output where it was.
void Pack(const QString& setup, const QString& description, const QString& output) {
    const TPackage p = ReadDescription(description);
    Validate(p);
    QFile in(setup);
    if (!in.open(QIODevice::ReadOnly)) Fail(QStringLiteral("cannot read %1").arg(setup));
    // A negative size means the file is not an executable; otherwise only that many leading bytes
    // are copied.
    const qint64 image = ExecutableImageSize(in);
    if (image < 0) Fail(QStringLiteral("%1 is not an executable").arg(setup));

    // The staging folder and what is in it are deleted when stageDir leaves scope, also when Fail
    // throws.
    QTemporaryDir stageDir;
    if (!stageDir.isValid()) Fail(QStringLiteral("cannot create a staging folder"));
    const QDir stage(stageDir.path());

    const QString part = output + QStringLiteral(".part");
    QFile out(part);
    if (!out.open(QIODevice::ReadWrite | QIODevice::Truncate))
        Fail(QStringLiteral("cannot write %1").arg(part));
    // Only the executable image: a package already appended to `setup` is dropped.
    if (!in.seek(0)) Fail(QStringLiteral("seek error"));
    // Copies in chunks of at most CopyChunk. A read that returns nothing before the image is done
    // is an error, so the loop cannot spin forever.
    qint64 left = image;
    while (left > 0) {
        const QByteArray chunk = in.read(std::min<qint64>(left, CopyChunk));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) Fail(QStringLiteral("copy error"));
        left -= chunk.size();
    }

    // Record order: launcher, uninstaller, files, then their count and both lists, then languages
    // with their count and list, options last.
    AppendAs(out, stage, p.Launcher, QStringLiteral("Kelvo"));
    AppendAs(out, stage, p.Uninstaller, QStringLiteral("uninstall"));
    QStringList fileEntries;
    for (const auto& [entry, source] : p.Files) {
        // Each file record is named by the last field of its entry, so "\data\a.pak" is stored as
        // "a.pak"; the full entries go into listfiles.dat.
        AppendAs(out, stage, source, entry.section(QChar('\\'), -1));
        fileEntries.append(entry);
    }
    // The count goes straight into the archive rather than as a record; the seek puts it after the
    // last record.
    if (!out.seek(out.size())) Fail(QStringLiteral("seek error"));
    // The cast loses nothing because Validate refused more than 0xFFFF files.
    WriteU16(out, static_cast<quint16>(fileEntries.size()));
    AppendText(out, stage, QStringLiteral("listfiles.dat"), ListText(fileEntries));
    AppendText(out, stage, QStringLiteral("listdirs.dat"), ListText(p.Folders));
    QStringList langEntries;
    for (const QString& lang : p.Languages) {
        const QString name = QFileInfo(lang).fileName();
        AppendAs(out, stage, lang, name);
        langEntries.append(name);
    }
    if (!out.seek(out.size())) Fail(QStringLiteral("seek error"));
    WriteU16(out, static_cast<quint16>(langEntries.size()));
    AppendText(out, stage, QStringLiteral("listlang.dat"), ListText(langEntries));
    AppendAs(out, stage, p.Options, QStringLiteral("options.ini"));
    if (!out.flush()) Fail(QStringLiteral("write error in %1").arg(part));
    out.close();
    // The output keeps the setup program's permissions, and its owner can always read, write and
    // run it.
    QFile::setPermissions(part, in.permissions() | QFileDevice::ExeOwner | QFileDevice::ReadOwner |
                                    QFileDevice::WriteOwner);

    // The finished file is read back and checked; one that fails is deleted rather than left
    // behind.
    const TChainCheck check = VerifySetupArchive(part);
    if (!check.Ok) {
        QFile::remove(part);
        Fail(QStringLiteral("the written package does not check out: %1").arg(check.Problem));
    }
    // The existing output is removed first because QFile::rename does not replace an existing
    // file.
    QFile::remove(output);
    if (!QFile::rename(part, output))
        Fail(QStringLiteral("cannot rename %1 to %2").arg(part, output));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program path counts as an argument, so three operands make four.
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: packsetup <setup program> <package description> <output>\n");
        return 2;
    }
    try {
        Pack(args[1], args[2], args[3]);
    } catch (const TArchiveError& e) {
        std::fprintf(stderr, "packsetup: %s\n", e.what());
        return 1;
    }
    return 0;
}
