// The thresholds file downloaded from the results site: any file gives two
// numbers or none.
#include "fuzz/fuzzsupport.h"
#include "halloffame/sendresults.h"

using namespace brikolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = fuzzsupport::WriteInput("vovuvizev.edi", data, size);
    const auto thresholds = ReadThresholds(QString::fromStdString(input));
    if (thresholds) {
        // Written back in the site's own form, the same numbers come out.
        const std::string again = "[0]\r\nScore=" + std::to_string(thresholds->Classic) +
                                  "\r\n[1]\r\nScore=" + std::to_string(thresholds->Big) + "\r\n";
        const std::string path = fuzzsupport::WriteInput(
            "again.edi", reinterpret_cast<const std::uint8_t*>(again.data()), again.size());
        const auto read = ReadThresholds(QString::fromStdString(path));
        FUZZ_CHECK(read && read->Classic == thresholds->Classic && read->Big == thresholds->Big);
    }
    return 0;
}
