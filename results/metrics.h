// Counters of one process, read by Prometheus from /metrics: every process
// behind a load balancer is scraped on its own, as Prometheus expects.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "results/intake.h"

namespace brikolo::site {

enum class TRoute { Page, Player, Api, Thresholds, Health, Metrics, Style, NotFound, Count };
const char* RouteName(TRoute route);

class TMetrics {
  public:
    TMetrics();
    void MailTaken(int newEntries);
    void MailRefused(TRefusal reason, int tampered);
    void MailDeferred(TRefusal reason);  // RateLimited, or None for a database failure
    void Request(TRoute route, double seconds);

    // The Prometheus text, with the entry counts the caller read from the store.
    std::string Text(std::int64_t classicEntries, std::int64_t bigEntries,
                     std::int64_t allEntries) const;

  private:
    static constexpr std::array<double, 12> Buckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.02,
                                                    0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
    std::atomic<std::uint64_t> Taken_{0}, NewEntries_{0}, Tampered_{0}, DeferredBusy_{0},
        DeferredRate_{0};
    std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(TRefusal::Count)> Refused_{};
    struct TRouteStats {
        std::atomic<std::uint64_t> Count{0};
        std::atomic<std::uint64_t> MicrosSum{0};
        std::array<std::atomic<std::uint64_t>, Buckets.size()> InBucket{};
    };
    std::array<TRouteStats, static_cast<std::size_t>(TRoute::Count)> Routes_{};
};

}  // namespace brikolo::site
