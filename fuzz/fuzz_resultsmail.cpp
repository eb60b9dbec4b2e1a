// A results mail from anyone: any bytes give a refusal with a reason, or
// entries the site can keep, the same ones each time.
#include <cstdint>
#include <string_view>

#include "fuzz/fuzzsupport.h"
#include "results/intake.h"

using namespace brikolo::site;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view mail(reinterpret_cast<const char*>(data), size);
    const TReadMail read = ReadResultsMail(mail);
    FUZZ_CHECK(read.Refusal < TRefusal::Count);
    if (read.Refusal != TRefusal::None) {
        FUZZ_CHECK(read.Entries.empty());
        return 0;
    }
    for (const TIntakeEntry& e : read.Entries) {
        FUZZ_CHECK(e.Table >= ClassicTable && e.Table <= OwnTable);
        FUZZ_CHECK(e.Score > 0 && e.Score <= MaxScore);
        FUZZ_CHECK(e.Level >= 0 && e.Level <= MaxLevel);
        for (const std::string* text : {&e.Name, &e.Message, &e.EMail, &e.City})
            for (const char c : *text) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
    }
    FUZZ_CHECK(read.Entries.size() <= 30);
    const TReadMail again = ReadResultsMail(mail);
    FUZZ_CHECK(again.Refusal == read.Refusal && again.Entries == read.Entries);
    return 0;
}
