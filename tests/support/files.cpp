/*
 * Test helpers for reading and writing whole files as bytes, a temporary folder that removes
 * itself, and positive numbers read from the environment. TTempFolder gets a unique folder from
 * mkdtemp when made; when destroyed, it gives each folder in the tree its owner permissions back
 * and then deletes everything, passing its errors into error codes rather than throwing.
 */
#include "tests/support/files.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace brikolo::testing_support {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // Streaming the file's buffer copies all of it; a file that could not be opened gives an empty
    // string.
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream failed, so flush reports either.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

TTempFolder::TTempFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp fills in the six X's in place, so pattern names the created folder afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    Path_ = pattern;
}

TTempFolder::~TTempFolder() {
    // A test may have taken the write permission away from a folder in it;
    // each folder is given it back before the walk enters it.
    const auto writable = [](const fs::path& p) {
        std::error_code ignored;
        // Adding owner rights keeps the bits already set.
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ignored);
    };
    writable(Path_);
    std::error_code walk;
    // The walk stops at its first error; remove_all still deletes what it can reach.
    for (fs::recursive_directory_iterator it(Path_, walk), end; !walk && it != end;
         it.increment(walk)) {
        std::error_code ignored;
        // Links to folders are not followed, so folders outside the tree keep their permissions.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) writable(it->path());
    }
    std::error_code ec;
    fs::remove_all(Path_, ec);
}

long long EnvNumber(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    // Trailing text fails the check: "12x" leaves end at 'x' and gives the fallback, as "0" and
    // "-3" do through v > 0.
    return *end == '\0' && v > 0 ? v : fallback;
}

}  // namespace brikolo::testing_support
