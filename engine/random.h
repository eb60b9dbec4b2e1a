// The one random source of the game: uniform integers below a bound.
#pragma once

#include <cstdint>
#include <random>

namespace brikolo {

class TRandom {
  public:
    explicit TRandom(std::uint64_t seed = 1) : gen_(seed) {}

    // Uniform in 0..bound-1; 0 for a bound below 2.
    int Below(int bound);

    void Seed(std::uint64_t seed) { gen_.seed(seed); }

    // The game reseeds from the clock at fixed points; a pinned source
    // ignores that, so a seeded game replays the same way.
    void ReseedFromClock();
    void Pin(bool pinned) { pinned_ = pinned; }
    bool Pinned() const { return pinned_; }

  private:
    std::mt19937_64 gen_;
    bool pinned_ = false;
};

}  // namespace brikolo
