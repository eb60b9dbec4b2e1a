#include "engine/random.h"

#include <chrono>

namespace brikolo {

int TRandom::Below(int bound) {
    if (bound < 2) return 0;
    // Rejection keeps the draw uniform and the same on every platform.
    const std::uint64_t n = static_cast<std::uint64_t>(bound);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    std::uint64_t v;
    do {
        v = gen_();
    } while (v >= limit);
    return static_cast<int>(v % n);
}

void TRandom::ReseedFromClock() {
    if (pinned_) return;
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    gen_.seed(static_cast<std::uint64_t>(now) ^ (gen_() << 1));
}

}  // namespace brikolo
