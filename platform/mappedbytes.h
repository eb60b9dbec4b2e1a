// Bytes of a file mapped into this process (the program's own compiled-in
// resources), read from the file rather than through the mapping. Touching a
// mapping makes the kernel map whole stretches of the file around each
// touched page into the process; reading the file itself leaves them out of
// the process's memory, which matters for data read once and kept elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The `size` bytes at `address`, read from the file mapped there; empty when
// no file mapping holds them whole or the file cannot be read as mapped.
std::vector<std::uint8_t> ReadMappedBytes(const void* address, std::size_t size);

}  // namespace platform
