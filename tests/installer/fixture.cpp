/*
 * Helpers shared by the installer tests: whole-file reads and writes, seeded test data, the
 * options and contents of a standard package, and the building of real packages with the packsetup
 * program. BuildPackage writes the sources and a package.txt description into a folder. It then
 * either copies a package packed earlier from the same inputs out of a cache folder, or runs
 * packsetup and stores the result in that cache. TestEnvironment points the home, data, config,
 * runtime, temporary, Windows and registry locations at subfolders of one temporary folder for its
 * lifetime, and restores or unsets the variables when it is destroyed.
 */
#include "tests/installer/fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <random>

#include "platform/codepage.h"
#include "platform/folders.h"
#include "platform/registry.h"

// A missing or unreadable file reads as empty, the same as an empty file.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The parent folder is made first. A failed assert ends only this helper, but the failure is still
// recorded on the running test.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.left(path.lastIndexOf(QChar('/'))));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A failed encoding is recorded as a test failure, and whatever bytes were produced are returned.
QByteArray Cp1251(const QString& text) {
    QByteArray out;
    EXPECT_TRUE(platform::EncodeCp1251(text, out));
    return out;
}

// A fixed seed gives mt19937 the same sequence, so each seed gives the same bytes on every run.
// About one turn in four appends 16 random bytes, and the other turns append one of the seven
// words. The loop may overshoot, and the truncate cuts the result to exactly `size`.
QByteArray Payload(qsizetype size, unsigned seed) {
    std::mt19937 rng(seed);
    QByteArray out;
    out.reserve(size);
    const QByteArray words[] = {"cube ", "line ", "level ", "bomb ", "bonus ", "\r\n", "score "};
    while (out.size() < size) {
        if (rng() % 4 == 0) {
            for (int i = 0; i < 16; ++i) out.append(static_cast<char>(rng() & 0xFF));
        } else {
            out.append(words[rng() % 7]);
        }
    }
    out.truncate(size);
    return out;
}

QByteArray StandardOptions(const QString& foreignName) {
    // %1 is the foreign name. The whole text is encoded as code page 1251, which carries the
    // Cyrillic native name.
    return Cp1251(
        QStringLiteral("[Options]\r\nBackgroundColor=16104645\r\nProductNativeName=Кубики\r\n"
                       "ProductForeignName=%1\r\nProductVersion=1.23 compiling (004D)\r\n"
                       "IniFile=cubes\r\nInitDir=C:\\Games\r\nExeName=cubes\r\n"
                       "ProductFolder=Brikolo\r\n")
            .arg(foreignName));
}

PackageContents StandardPackage() {
    PackageContents contents;
    contents.options = StandardOptions();
    contents.folders = {QStringLiteral("\\Language"), QStringLiteral("\\Help")};
    // Seeds 1 to 4 keep the four contents distinct. The install tests compare the installed files
    // with these same calls.
    contents.files = {{QStringLiteral("\\Language\\russian.lng"), Payload(3000, 1)},
                      {QStringLiteral("\\Language\\english.lng"), Payload(2500, 2)},
                      {QStringLiteral("\\Help\\cubes.html"), Payload(700, 3)},
                      {QStringLiteral("\\cubes"), Payload(200000, 4)}};
    return contents;
}

QString BuildPackage(const QString& folder, const PackageContents& contents, QString* log) {
    const QDir dir(folder);
    dir.mkpath(QStringLiteral("src"));
    // The description lists the options file, the two programs, the files as entry=source, the
    // folders and the languages, one item per line.
    QString description = QStringLiteral("[Options]\nFile=src/options.ini\n[Programs]\n");
    WriteAll(dir.filePath(QStringLiteral("src/options.ini")), contents.options);
    WriteAll(dir.filePath(QStringLiteral("src/Kelvo")), contents.launcher);
    WriteAll(dir.filePath(QStringLiteral("src/uninstall")), contents.uninstaller);
    // A set launcherPath or uninstallerPath names a real program, which is used in place of the
    // bytes written above.
    description += QStringLiteral("Kelvo=%1\nUninstall=%2\n[Files]\n")
                       .arg(contents.launcherPath.isEmpty() ? QStringLiteral("src/Kelvo")
                                                            : contents.launcherPath,
                            contents.uninstallerPath.isEmpty() ? QStringLiteral("src/uninstall")
                                                               : contents.uninstallerPath);
    int n = 0;
    for (const auto& [entry, content] : contents.files) {
        // The sources get neutral names, file0, file1 and so on. The entry names, with their
        // backslashes, appear only in the description.
        const QString name = QStringLiteral("src/file%1").arg(n++);
        WriteAll(dir.filePath(name), content);
        description += entry + QChar('=') + name + QChar('\n');
    }
    description += QStringLiteral("[Folders]\n");
    for (const QString& f : contents.folders) description += f + QChar('\n');
    description += QStringLiteral("[Languages]\n");
    for (const QString& l : contents.languages)
        description +=
            (l.contains(QChar('/')) ? l : QStringLiteral(LANGUAGE_DIR "/") + l) + QChar('\n');
    WriteAll(dir.filePath(QStringLiteral("package.txt")), description.toUtf8());

    const QString out = dir.filePath(QStringLiteral("setup-package"));
    // Every test program packs the same packages again: a package packed
    // once from the same programs and contents is taken from the build tree.
    QCryptographicHash key(QCryptographicHash::Sha1);
    // The key covers every input to the packing: the description, options, entries and contents,
    // the packer and setup programs, any real programs, the language files and the raw program
    // bytes. Unset paths read as empty, and a change to any input gives a new key.
    key.addData(description.toUtf8());
    key.addData(contents.options);
    for (const auto& [entry, content] : contents.files) key.addData(entry.toUtf8() + content);
    for (const QString& program : {QStringLiteral(PACKSETUP_PROGRAM), QStringLiteral(SETUP_PROGRAM),
                                   contents.launcherPath, contents.uninstallerPath})
        key.addData(ReadAll(program));
    for (const QString& language : contents.languages)
        key.addData(ReadAll(language.contains(QChar('/'))
                                ? language
                                : QStringLiteral(LANGUAGE_DIR "/") + language));
    key.addData(contents.launcher + contents.uninstaller);
    const QString cached = QStringLiteral(PACKAGE_CACHE_DIR "/") + key.result().toHex();
    // QFile::copy fails when the cache has no such entry, and also when `out` already exists. In
    // either case the package is packed afresh.
    if (QFile::copy(cached, out)) {
        // The copy is given the cached file's permission bits.
        QFile::setPermissions(out, QFile::permissions(cached));
        return out;
    }

    QProcess p;
    // packsetup takes the setup program, the description and the output path.
    p.start(QStringLiteral(PACKSETUP_PROGRAM),
            {QStringLiteral(SETUP_PROGRAM), dir.filePath(QStringLiteral("package.txt")), out});
    // The wait lasts up to two minutes. stderr is handed over before the exit is checked, so a
    // failed run still comes with the tool's output.
    p.waitForFinished(120000);
    if (log) *log = QString::fromUtf8(p.readAllStandardError());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    // Whole or not at all: other test programs may read it meanwhile. What
    // was packed before the programs were last built cannot be asked for
    // again.
    QDir().mkpath(QStringLiteral(PACKAGE_CACHE_DIR));
    const QDateTime built = QFileInfo(QStringLiteral(SETUP_PROGRAM)).lastModified();
    // Cache entries older than SETUP_PROGRAM's last build were packed by earlier programs, and
    // they are deleted.
    for (const QFileInfo& old : QDir(QStringLiteral(PACKAGE_CACHE_DIR)).entryInfoList(QDir::Files))
        if (old.lastModified() < built) QFile::remove(old.filePath());
    // Copying to a name ending in this process id and then renaming means readers see the entry
    // whole or not at all. If the rename fails, for example because another process placed the
    // entry first, the staged copy is removed.
    const QString staged = cached + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    if (QFile::copy(out, staged) && !QFile::rename(staged, cached)) QFile::remove(staged);
    return out;
}

std::unique_ptr<BuiltPackage> BuildStandardPackage(const QString& launcher,
                                                   const QString& uninstaller) {
    // The object owns the temporary folder, so the package lasts exactly as long as the returned
    // pointer.
    auto built = std::make_unique<BuiltPackage>();
    PackageContents contents = StandardPackage();
    contents.launcherPath = launcher;
    contents.uninstallerPath = uninstaller;
    built->Path = BuildPackage(built->Folder.path(), contents, &built->Log);
    return built;
}

// dir_ already exists when this body runs, so it lies in the temporary folder that was in use
// before TMPDIR changes below.
TestEnvironment::TestEnvironment() {
    oldTmp_ = qgetenv("TMPDIR");
    oldHome_ = qgetenv("HOME");
    QDir(dir_.path()).mkpath(QStringLiteral("tmp"));
    QDir(dir_.path()).mkpath(QStringLiteral("home"));
    qputenv("HOME", Home().toUtf8());
    qputenv("XDG_DATA_HOME", Path(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", Config().toUtf8());
    // Qt makes a runtime folder in the temporary folder when none is named.
    QDir(dir_.path()).mkpath(QStringLiteral("runtime"));
    // Owner-only read, write and execute: Qt checks a runtime folder's permissions before it uses
    // that folder.
    QFile::setPermissions(Path(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", Path(QStringLiteral("runtime")).toUtf8());
    // The Windows and registry folders of the platform code also go under dir_.
    qputenv(platform::WindowsDirVariable, Windows().toUtf8());
    qputenv(platform::RegistryDirVariable, Path(QStringLiteral("registry")).toUtf8());
    qputenv("TMPDIR", Temp().toUtf8());
}

// The data, config, Windows and registry variables are unset, not restored. The runtime and
// temporary variables go back to their saved values, and an empty saved value unsets them. HOME is
// set back even when its saved value was empty. dir_ is deleted after this body runs.
TestEnvironment::~TestEnvironment() {
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    if (oldRuntime_.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime_);
    qunsetenv(platform::WindowsDirVariable);
    qunsetenv(platform::RegistryDirVariable);
    if (oldTmp_.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp_);
    qputenv("HOME", oldHome_);
}
