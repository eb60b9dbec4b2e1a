// Writes a "scores.dat" as the game writes it, for the process tests of the
// results site. Each line of standard input is one entry:
//   table|name|message|e-mail|town|score|level|cheat   (UTF-8 texts)
// --tamper changes the first entry's sum, as an edited file would have it.
#include <cstdio>
#include <iostream>
#include <string>

#include <QString>
#include <QStringList>

#include "halloffame/codepage.h"
#include "halloffame/results.h"

int main(int argc, char** argv) {
    const bool tamper = argc > 1 && std::string(argv[1]) == "--tamper";
    brikolo::TResults results;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList f = QString::fromStdString(line).split(QLatin1Char('|'));
        if (f.size() != 8) {
            std::cerr << "makescores: 8 fields a line\n";
            return 2;
        }
        const auto text = [&](int i) {
            const auto bytes = brikolo::ToCp1251(f[i]);
            if (!bytes) {
                std::cerr << "makescores: not Windows-1251: " << f[i].toStdString() << '\n';
                std::exit(2);
            }
            return *bytes;
        };
        results.InsertResult(f[0].toInt(), f[5].toInt(), f[6].toInt(), 3, text(1), text(2), text(3),
                             text(4), f[7] == QStringLiteral("1"));
    }
    if (tamper) {
        for (int t = 0; t < brikolo::ResultTableCount; ++t)
            if (results.Table(t)[0].Score != 0) {
                results.Table(t)[0].Sum1 += 1;
                break;
            }
    }
    const std::string bytes = results.WriteResults();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return 0;
}
