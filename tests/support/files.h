// Files and folders for tests: whole files read and written as bytes, a
// folder of one's own that goes with its owner, and numbers from the
// environment.
#pragma once

#include <string>

namespace brikolo::testing_support {

// The whole file; empty when it cannot be read.
std::string ReadBytes(const std::string& path);
// Replaces the file; throws when it cannot.
void WriteBytes(const std::string& path, const std::string& bytes);

// A new, empty folder under the system's temporary folder, removed with
// everything in it (read-only parts too) when its owner goes.
class TTempFolder {
  public:
    explicit TTempFolder(const std::string& prefix = "brikolo");
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& Path() const { return Path_; }
    std::string File(const std::string& name) const { return Path_ + '/' + name; }

  private:
    std::string Path_;
};

// A positive whole number from the environment, or the fallback when the
// variable is unset or holds anything else.
long long EnvNumber(const char* name, long long fallback);

}  // namespace brikolo::testing_support
