// "scores.dat": any file loads into whole tables or empty ones, and what is
// written back reads in again unchanged.
#include <sstream>

#include <QString>

#include "fuzz/fuzzsupport.h"
#include "halloffame/results.h"

using namespace brikolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = fuzzsupport::WriteInput("scores.dat", data, size);
    TResults results;
    const TResultsLoadReport report = results.LoadResults(QString::fromStdString(input));
    // Tables must run from high to low scores even when the file was only partly loaded or
    // refused.
    for (int t = 0; t < ResultTableCount; ++t) {
        const TResultTable& table = results.Table(t);
        for (std::size_t i = 1; i < table.size(); ++i)
            FUZZ_CHECK(table[i - 1].Score >= table[i].Score);
    }
    // Only a fully loaded file is written back and read in again.
    if (report.State != TResultsFileState::Loaded) return 0;

    const std::string written = results.WriteResults();
    TResults again;
    std::istringstream in(written);
    const TResultsLoadReport second = again.ReadResults(in);
    FUZZ_CHECK(second.State == TResultsFileState::Loaded);
    // None of the written entries may be emptied when they are read back.
    FUZZ_CHECK(second.EntriesEmptied == 0);
    for (int t = 0; t < ResultTableCount; ++t) FUZZ_CHECK(again.Table(t) == results.Table(t));
    FUZZ_CHECK(again.WriteResults() == written);
    return 0;
}
