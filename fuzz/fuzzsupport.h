// Shared pieces of the fuzzers: the readers under test take file names, so
// each input is written to a private scratch folder first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzsupport {

inline const std::string& ScratchDir() {
    // Never destroyed, so the exit handler below can still use it.
    static const std::string& dir = *new std::string([] {
        std::string base = "/dev/shm";
        if (!std::filesystem::is_directory(base)) base = std::filesystem::temp_directory_path();
        std::string pattern = base + "/brikolo-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        // Leaves nothing behind when the fuzzer ends normally.
        std::atexit([] { std::filesystem::remove_all(ScratchDir()); });
        return pattern;
    }());
    return dir;
}

inline std::string WriteInput(const char* name, const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchDir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) std::abort();
    return path;
}

// A broken property is a finding: stop with a message the fuzzer keeps.
#define FUZZ_CHECK(cond)                                                                     \
    do {                                                                                     \
        if (!(cond)) {                                                                       \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                    \
        }                                                                                    \
    } while (0)

}  // namespace fuzzsupport
