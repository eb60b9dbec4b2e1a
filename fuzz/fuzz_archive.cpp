// Installer and uninstaller packages: any file is either walked and unpacked
// or refused with an TArchiveError; nothing is written outside the work folder.
#include <QDir>
#include <QFile>

#include "fuzz/fuzzsupport.h"
#include "installer/archive.h"
#include "installer/chain.h"

using namespace brikolo::installer;

namespace {

QString Scratch(const QString& name) {
    return QString::fromStdString(fuzzsupport::ScratchDir()) + '/' + name;
}

// The reading order of the wizard and the uninstaller: plain records, a list
// with its files, more plain records, until the chain gives out.
void Unpack(const QString& input, const QString& work) {
    QFile archive(input);
    if (!archive.open(QIODevice::ReadOnly)) std::abort();
    if (archive.size() < 4 || archive.size() > 0x7FFFFFFF) return;
    qint32 pos = static_cast<qint32>(archive.size() - 4);
    try {
        ExtractRecord(archive, pos, work + QStringLiteral("options.ini"));
        (void)LoadLines(work + QStringLiteral("options.ini"));
        const QStringList entries = ExtractList(archive, pos, QStringLiteral("listlang.dat"), work);
        for (const QString& e : entries) FUZZ_CHECK(IsBareFileName(e));
        for (int i = 0; i < 8; ++i)
            ExtractRecord(archive, pos, work + QStringLiteral("record.dat"));
    } catch (const TArchiveError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input = QString::fromStdString(fuzzsupport::WriteInput("package", data, size));
    const QString work = Scratch(QStringLiteral("work/"));
    QDir(work).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(work));

    const TChainCheck check = VerifySetupArchive(input);
    FUZZ_CHECK(check.Ok || !check.Problem.isEmpty());
    (void)ExecutableImageSize(input);
    Unpack(input, work);

    // Everything unpacked stays inside the work folder.
    const QStringList outside =
        QDir(Scratch(QString())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    for (const QString& name : outside)
        FUZZ_CHECK(name == QStringLiteral("package") || name == QStringLiteral("work"));
    return 0;
}
