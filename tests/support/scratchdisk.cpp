/*
 * Sets up per-test scratch folders whose disk can be made full or read-only, choosing between two
 * routes once per process. EnterPrivateMounts tries to enter a private mount namespace and records
 * in file-level state whether it worked and why not. Each TScratchDisk reads that state when it is
 * built, then either mounts a small tmpfs on its folder or falls back to a file size limit and
 * folder permissions. Apply brings a fault about through Fill, a remount or chmod; Lift undoes
 * whatever the flags record; the destructor lifts, unmounts and deletes. Snapshot and Changes
 * compare folder contents before and after, leaving the filler out.
 */
#include "tests/support/scratchdisk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace brikolo::testing_support {

namespace fs = std::filesystem;

namespace {

// Set only once EnterPrivateMounts has made / private; every TScratchDisk built later decides from
// it whether to mount.
bool Private = false;
// Why the private namespace was not reached; each disk copies it into MountProblem_, and it is
// cleared on success.
std::string Problem;
const char* const FillerName = ".filler";
// Passed on the first mount and again on every remount, so the remount keeps them.
constexpr unsigned long KeptFlags = MS_NOSUID | MS_NODEV;

std::string Errno(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Sends the whole text in one write call; a short write and a file that cannot be opened both
// count as failure.
bool WriteProcFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

}  // namespace

void EnterPrivateMounts() {
    // A write past the file size limit fails with EFBIG instead of ending us.
    std::signal(SIGXFSZ, SIG_IGN);
    // Lets the fallbacks be tried on a machine that could mount.
    if (std::getenv("BRIKOLO_FAULTS_WITHOUT_MOUNTS")) {
        Problem = "BRIKOLO_FAULTS_WITHOUT_MOUNTS is set";
        return;
    }
    // This needs the capability to make mounts; when it fails, its error text is kept and the user
    // namespace route is tried.
    if (::unshare(CLONE_NEWNS) != 0) {
        Problem = Errno("unshare(CLONE_NEWNS)");
        // Without the capability, a user namespace of our own may still
        // allow mounting a tmpfs.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            Problem += "; " + Errno("unshare(CLONE_NEWUSER)");
            return;
        }
        // The kernel refuses gid_map from an unprivileged writer until setgroups is denied, so
        // this order matters. Each map is one id wide and makes our effective id root inside.
        if (!WriteProcFile("/proc/self/setgroups", "deny") ||
            !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            Problem += "; the user namespace could not map us";
            return;
        }
    }
    // Without this, mounts made here would propagate back to the parent namespace's tree.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        Problem = Errno("making / private");
        return;
    }
    Private = true;
    Problem.clear();
}

bool PrivateMounts() {
    return Private;
}
const std::string& PrivateMountsProblem() {
    return Problem;
}

const char* FaultName(TFault fault) {
    switch (fault) {
        case TFault::DiskFull:
            return "DiskFull";
        case TFault::LessRoomThanBefore:
            return "LessRoomThanBefore";
        case TFault::ReadOnlyFolder:
            return "ReadOnlyFolder";
    }
    return "?";
}

TScratchDisk::TScratchDisk() {
    std::string pattern = (fs::temp_directory_path() / "brikolo-faults-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern becomes the created folder's path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error(Errno("mkdtemp"));
    Path_ = pattern;
    if (!Private) {
        MountProblem_ = Problem;
        return;
    }
    // 128k is 32 pages of 4096 bytes; mode 0755 lets the owner write.
    if (::mount("tmpfs", Path_.c_str(), "tmpfs", KeptFlags, "size=128k,mode=0755") == 0)
        Mounted_ = true;
    else
        MountProblem_ = Errno("mounting a tmpfs");
}

TScratchDisk::~TScratchDisk() {
    Lift();
    // Lift runs first so no size limit or read-only mount is left; MNT_DETACH unmounts even while
    // something still holds a file open.
    if (Mounted_) ::umount2(Path_.c_str(), MNT_DETACH);
    std::error_code ec;
    // A folder left at 0555 would stop remove_all from deleting its entries; errors from both
    // calls are swallowed through ec.
    fs::permissions(Path_, fs::perms::owner_all, ec);
    fs::remove_all(Path_, ec);
}

std::string TScratchDisk::How() const {
    return Mounted_ ? "a 128 KiB tmpfs of its own"
                    : "a plain folder (no mount: " + MountProblem_ + ")";
}

std::optional<std::string> TScratchDisk::Fill(std::size_t room) {
    if (Mounted_) {
        const std::string filler = File(FillerName);
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return Errno("creating the filler");
        // Set before the writes so that Lift also removes a partly written filler.
        Filled_ = true;
        const std::string block(Page, 'f');
        // Writes whole pages until one comes up short; on a full tmpfs that is ENOSPC.
        while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
        }
        // Saved before fstat, ftruncate and close can overwrite errno.
        const int why = errno;
        struct stat st {};
        ::fstat(fd, &st);
        const auto size = static_cast<std::size_t>(st.st_size);
        // Gives room bytes back by cutting them off the filler's end: a 126976-byte filler with
        // room 4096 is cut to 122880.
        const bool fits = room <= size && ::ftruncate(fd, static_cast<off_t>(size - room)) == 0;
        ::close(fd);
        if (why != ENOSPC) return "the filler stopped with " + std::string(std::strerror(why));
        if (!fits) return "no " + std::to_string(room) + " bytes to give back";
        struct statvfs vfs {};
        if (::statvfs(Path_.c_str(), &vfs) != 0) return Errno("statvfs");
        // The check is exact, so a room that is not a multiple of the block size fails here.
        const std::size_t free = static_cast<std::size_t>(vfs.f_bavail) * vfs.f_bsize;
        if (free != room)
            return "the disk has " + std::to_string(free) + " bytes free, not " +
                   std::to_string(room);
        return std::nullopt;
    }
    // Without a tmpfs: a soft file size limit of room bytes, so writes past that offset fail with
    // EFBIG because SIGXFSZ is ignored. The hard limit is left alone, which lets Lift raise the
    // soft one again.
    rlimit lim{};
    if (::getrlimit(RLIMIT_FSIZE, &lim) != 0) return Errno("getrlimit");
    if (lim.rlim_max != RLIM_INFINITY && lim.rlim_max < room) return "the size limit is lower";
    lim.rlim_cur = room;
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return Errno("setrlimit");
    SizeLimited_ = true;
    return std::nullopt;
}

std::optional<std::string> TScratchDisk::Apply(TFault fault, std::size_t earlierSize) {
    switch (fault) {
        case TFault::DiskFull:
            // Zero room: on the tmpfs the filler keeps everything it wrote; without it, the limit
            // stops any write that would grow a file.
            return Fill(0);
        case TFault::LessRoomThanBefore:
            // Zero would underflow the subtraction below. For example, earlierSize 5000 gives 4096
            // bytes on the tmpfs and a 4999-byte limit elsewhere, while 4096 gives 0 on the tmpfs.
            if (earlierSize == 0) return "no earlier file";
            // The room is short of the earlier file by at least one byte
            // (one page on the tmpfs).
            return Fill(Mounted_ ? (earlierSize - 1) / Page * Page : earlierSize - 1);
        case TFault::ReadOnlyFolder:
            if (Mounted_) {
                if (::mount(nullptr, Path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | KeptFlags,
                            nullptr) != 0)
                    return Errno("remounting read-only");
                ReadOnly_ = true;
                return std::nullopt;
            }
            // Root ignores permission bits, so chmod would not make the folder read-only for it.
            if (::geteuid() == 0)
                return "root writes into any folder, and mounting is not allowed here (" +
                       MountProblem_ + ")";
            // 0555 keeps the folder readable and searchable, so Snapshot still works.
            if (::chmod(Path_.c_str(), 0555) != 0) return Errno("chmod");
            ReadOnly_ = true;
            return std::nullopt;
    }
    return "unknown fault";
}

void TScratchDisk::Lift() {
    // Raises the soft limit back up to the hard one.
    if (SizeLimited_) {
        rlimit lim{};
        ::getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = lim.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        SizeLimited_ = false;
    }
    if (ReadOnly_) {
        // Remounted with only KeptFlags, which drops MS_RDONLY.
        if (Mounted_)
            ::mount(nullptr, Path_.c_str(), nullptr, MS_REMOUNT | KeptFlags, nullptr);
        else
            ::chmod(Path_.c_str(), 0755);
        ReadOnly_ = false;
    }
    if (Filled_) {
        ::unlink(File(FillerName).c_str());
        Filled_ = false;
    }
}

TSnapshot TScratchDisk::Snapshot() const {
    TSnapshot out;
    for (const auto& entry : fs::recursive_directory_iterator(Path_)) {
        const std::string name = fs::relative(entry.path(), Path_).string();
        // Only the filler at the top level is skipped; a deeper file with the same name is kept.
        if (name == FillerName) continue;
        // Folders get an entry with empty bytes, keyed with a trailing slash so they cannot clash
        // with a file of the same name.
        if (entry.is_directory())
            out[name + "/"];
        else
            out[name] = ReadBytes(entry.path().string());
    }
    return out;
}

// Lists names that are gone or changed in key order, then new names; a new folder shows as 0
// bytes.
std::vector<std::string> Changes(const TSnapshot& before, const TSnapshot& after) {
    std::vector<std::string> out;
    auto size = [](const std::string& bytes) { return std::to_string(bytes.size()) + " bytes"; };
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end())
            out.push_back(name + ": gone");
        else if (it->second != bytes)
            out.push_back(name + ": changed, now " + size(it->second) + ", was " + size(bytes));
    }
    for (const auto& [name, bytes] : after)
        if (!before.count(name)) out.push_back(name + ": new, " + size(bytes));
    return out;
}

}  // namespace brikolo::testing_support
