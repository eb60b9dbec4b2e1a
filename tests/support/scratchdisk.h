// A folder of its own whose disk can be made full or read-only.
//
// Inside a private mount namespace (entered by main before anything else
// runs) each folder gets a small tmpfs: "full" fills it, "read-only"
// remounts it so. Where mounting is not allowed, a full disk is a limit on
// the size of files this process writes, and a read-only folder is a folder
// without write permission (which stops everyone but root).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace brikolo::testing_support {

// Called first thing in main, before any thread exists.
void EnterPrivateMounts();
bool PrivateMounts();
const std::string& PrivateMountsProblem();

// Every file and folder under a folder, with its bytes (folders end in "/").
using TSnapshot = std::map<std::string, std::string>;
// What differs between two snapshots, one line per name; empty when nothing.
std::vector<std::string> Changes(const TSnapshot& before, const TSnapshot& after);

enum class TFault {
    DiskFull,            // not a byte left
    LessRoomThanBefore,  // some room, but less than the file that is there
    ReadOnlyFolder,
};
const char* FaultName(TFault fault);
inline void PrintTo(TFault fault, std::ostream* os) {
    *os << FaultName(fault);
}

class TScratchDisk {
  public:
    static constexpr std::size_t Page = 4096;

    TScratchDisk();
    ~TScratchDisk();
    TScratchDisk(const TScratchDisk&) = delete;
    TScratchDisk& operator=(const TScratchDisk&) = delete;

    const std::string& Path() const { return Path_; }
    std::string File(const std::string& name) const { return Path_ + "/" + name; }
    bool OwnDisk() const { return Mounted_; }
    // How the folder is set up, for the test's log.
    std::string How() const;

    // Brings the fault about; `earlierSize` is the size of the file that
    // must survive. Gives the reason when the fault cannot be made here.
    std::optional<std::string> Apply(TFault fault, std::size_t earlierSize);
    // Takes the fault away again: the filler goes, the folder is writable.
    void Lift();

    // Everything in the scratch folder but the filler.
    TSnapshot Snapshot() const;

  private:
    std::optional<std::string> Fill(std::size_t room);
    std::string Path_;
    bool Mounted_ = false;
    bool Filled_ = false;
    bool ReadOnly_ = false;
    bool SizeLimited_ = false;
    std::string MountProblem_;
};

}  // namespace brikolo::testing_support
