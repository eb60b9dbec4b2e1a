/*
 * Keeps a masked shadow copy of a record's bytes and reads it back for comparison. The constructor
 * derives a key from the clock and the object's address. RenewBytes writes the shadow and Unmask
 * reads it, both through MaskAt, so bytes round-trip exactly while key_ stays the same.
 */
#include "engine/guard.h"

#include <chrono>

namespace brikolo {

TIntegrityGuard::TIntegrityGuard() {
    // A per-run key, so the shadow cannot be found by searching for the value.
    const auto t = std::chrono::steady_clock::now().time_since_epoch().count();
    key_ = static_cast<std::uint64_t>(t) * 0x9E3779B97F4A7C15ull ^
           reinterpret_cast<std::uintptr_t>(this);
    if (key_ == 0) key_ = 0xA5A5A5A5A5A5A5A5ull;
}

std::uint8_t TIntegrityGuard::MaskAt(std::size_t i) const {
    // The mask depends on the position as well as the key, so equal bytes at different offsets are
    // stored differently.
    const std::uint64_t k = key_ ^ (i * 0xBF58476D1CE4E5B9ull);
    return static_cast<std::uint8_t>((k >> ((i % 8) * 8)) ^ (k >> 29));
}

void TIntegrityGuard::RenewBytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    // The shadow takes the record's size, which lets CheckRestore recognise a guard that was never
    // renewed.
    shadow_.resize(size);
    for (std::size_t i = 0; i < size; ++i) shadow_[i] = p[i] ^ MaskAt(i);
}

void TIntegrityGuard::Unmask(void* out) const {
    auto* p = static_cast<std::uint8_t*>(out);
    for (std::size_t i = 0; i < shadow_.size(); ++i) p[i] = shadow_[i] ^ MaskAt(i);
}

}  // namespace brikolo
