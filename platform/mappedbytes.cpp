/*
 * Finds the /proc/self/maps line holding the requested bytes, opens the file named there and reads
 * them with pread at the matching file offset. The file must be regular and have the mapping's
 * device and inode; any failure yields an empty vector.
 */
#include "platform/mappedbytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

namespace {

struct TMapping {
    std::uintptr_t Start = 0, End = 0;
    std::uint64_t Offset = 0;
    unsigned Major = 0, Minor = 0;
    std::uint64_t Inode = 0;
    std::string Path;
};

bool FindMapping(std::uintptr_t address, std::size_t size, TMapping& found) {
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return false;
    char line[4096];
    bool ok = false;
    while (!ok && std::fgets(line, sizeof line, maps)) {
        TMapping m;
        char path[4096] = "";
        std::uintmax_t start = 0, end = 0, offset = 0, inode = 0;
        // All seven fields must parse, so a mapping with no path, such as anonymous memory, is
        // skipped.
        if (std::sscanf(line, "%jx-%jx %*s %jx %x:%x %ju %4095[^\n]", &start, &end, &offset,
                        &m.Major, &m.Minor, &inode, path) < 7)
            continue;
        // Comparing size with end - address, rather than address + size with end, cannot overflow;
        // the whole range must lie in one mapping.
        if (address < start || address >= end || size > end - address) continue;
        m.Start = static_cast<std::uintptr_t>(start);
        m.End = static_cast<std::uintptr_t>(end);
        m.Offset = offset;
        m.Inode = inode;
        m.Path = path;
        // Only a file of its own name; not "(deleted)", not [heap] and such.
        ok = !m.Path.empty() && m.Path.front() == '/' &&
             m.Path.find(" (deleted)") == std::string::npos;
        if (ok) found = m;
    }
    std::fclose(maps);
    return ok;
}

}  // namespace

std::vector<std::uint8_t> ReadMappedBytes(const void* address, std::size_t size) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    TMapping m;
    if (size == 0 || !FindMapping(at, size, m)) return {};
    // O_NONBLOCK keeps the open from waiting if a FIFO now stands at the path.
    const int fd = open(m.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    // The very file that is mapped, not one put in its place since.
    struct stat st {};
    std::vector<std::uint8_t> bytes(size);
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && major(st.st_dev) == m.Major &&
              minor(st.st_dev) == m.Minor && st.st_ino == m.Inode;
    // For a mapping at 0x400000 with file offset 0x1000, address 0x400200 reads from offset
    // 0x1200.
    auto offset = static_cast<off_t>(m.Offset + (at - m.Start));
    for (std::size_t got = 0; ok && got < size;) {
        const ssize_t n = pread(fd, bytes.data() + got, size - got, offset);
        if (n < 0 && errno == EINTR) continue;
        // An end of file before `size` bytes counts as failure, as does any error but EINTR, which
        // is retried.
        ok = n > 0;
        if (!ok) break;
        got += static_cast<std::size_t>(n);
        offset += n;
    }
    close(fd);
    if (!ok) bytes.clear();
    return bytes;
}

}  // namespace platform
