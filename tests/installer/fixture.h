#pragma once
// Packages built by the real packing tool in temporary folders, and an
// environment whose Windows folder, registry, data home and temporary folder
// all lie in a temporary folder.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>
#include <vector>

// Readable strings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);
QByteArray Cp1251(const QString& text);
// Bytes that compress somewhat, different for each seed.
QByteArray Payload(qsizetype size, unsigned seed);

struct PackageContents {
    QByteArray options;                                 // options.ini bytes
    std::vector<std::pair<QString, QByteArray>> files;  // entry, content
    QStringList folders;
    // Shipped language files by name, others by full path.
    QStringList languages = {QStringLiteral("russian.ini"), QStringLiteral("ukrainian.ini"),
                             QStringLiteral("english.ini")};
    QByteArray launcher = "launcher program";
    QByteArray uninstaller = "uninstaller program";
    // Real programs to pack instead of the bytes above, when set.
    QString launcherPath;
    QString uninstallerPath;
};

// The options of the shipped package, with a native name in Cyrillic.
QByteArray StandardOptions(const QString& foreignName = QStringLiteral("Brikolo"));
PackageContents StandardPackage();

// Runs packsetup on the built setup program; returns the package path, empty
// on failure (the tool's output is in `log`).
QString BuildPackage(const QString& folder, const PackageContents& contents,
                     QString* log = nullptr);

// The standard package with a real launcher and uninstaller, built once for a
// test suite; its folder goes when it does.
struct BuiltPackage {
    QTemporaryDir Folder;
    QString Path;  // empty when packing failed
    QString Log;   // the packing tool's output
};
std::unique_ptr<BuiltPackage> BuildStandardPackage(const QString& launcher,
                                                   const QString& uninstaller);

class TestEnvironment {
  public:
    TestEnvironment();
    ~TestEnvironment();
    QString Path(const QString& sub) const { return dir_.filePath(sub); }
    QString Temp() const { return Path(QStringLiteral("tmp")); }
    QString Windows() const { return Path(QStringLiteral("windows")); }
    QString Programs() const { return Path(QStringLiteral("data/applications")); }
    QString Home() const { return Path(QStringLiteral("home")); }
    QString Config() const { return Path(QStringLiteral("config")); }
    QString Registry() const { return Path(QStringLiteral("registry")); }

  private:
    QTemporaryDir dir_;
    QByteArray oldTmp_;
    QByteArray oldHome_;
    QByteArray oldRuntime_;
};
