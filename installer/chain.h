#pragma once
// Checks a packed installer before anything is unpacked from it.
#include <QString>

namespace brikolo::installer {

struct TChainCheck {
    bool Ok = false;
    QString Problem;  // for developers and logs; users get a plain message
    int FileCount = 0;
    int LanguageCount = 0;
};

// Walks the installer's chain from the end: every back pointer and packed
// length must agree, every packed body must inflate completely to its stated
// length (checked in memory, nothing is written), the language list must name
// plain files, and the first record must start exactly where the executable
// image ends. The two count fields are stepped over unread: the number of
// records behind each list comes from the list itself, as the installer reads
// them.
TChainCheck VerifySetupArchive(const QString& path);

}  // namespace brikolo::installer
