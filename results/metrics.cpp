/*
 * Counts mail outcomes and HTTP request times in atomic counters, so any thread can update them
 * without a lock, and renders them as Prometheus text. The counters only grow. `Text` loads each
 * atomic on its own, so one scrape may mix values from slightly different moments. The request
 * histograms are cumulative: each request increments every bucket whose bound is at least its
 * duration, and its count stands for the +Inf bucket.
 */
#include "results/metrics.h"

#include <cstdio>

namespace brikolo::site {

namespace {

// Must follow the order of `TRoute`, because both `RouteName` and `Text` index this array by the
// enum value.
constexpr const char* RouteNames[] = {"page",   "player",  "api",   "thresholds",
                                      "health", "metrics", "style", "not_found"};

// Six significant digits in shortest form: 0.0005 gives "0.0005", 1.0 gives "1" and 2.5 gives
// "2.5".
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

}  // namespace

// Expects a route below `TRoute::Count`; the index is not checked.
const char* RouteName(TRoute route) {
    return RouteNames[static_cast<std::size_t>(route)];
}

TMetrics::TMetrics() = default;

void TMetrics::MailTaken(int newEntries) {
    ++Taken_;
    NewEntries_ += static_cast<std::uint64_t>(newEntries);
}

// `tampered` adds the number of entries whose sums failed, which is 0 for other refusals.
void TMetrics::MailRefused(TRefusal reason, int tampered) {
    ++Refused_[static_cast<std::size_t>(reason)];
    Tampered_ += static_cast<std::uint64_t>(tampered);
}

// Any reason other than `RateLimited` is counted as a database deferral.
void TMetrics::MailDeferred(TRefusal reason) {
    if (reason == TRefusal::RateLimited)
        ++DeferredRate_;
    else
        ++DeferredBusy_;
}

// For example 0.003 s adds 3000 to `MicrosSum` (truncated to whole microseconds) and increments
// the nine buckets from 0.005 up. A request over 2.5 s raises only `Count`.
void TMetrics::Request(TRoute route, double seconds) {
    TRouteStats& s = Routes_[static_cast<std::size_t>(route)];
    ++s.Count;
    s.MicrosSum += static_cast<std::uint64_t>(seconds * 1e6);
    for (std::size_t i = 0; i < Buckets.size(); ++i)
        if (seconds <= Buckets[i]) ++s.InBucket[i];
}

std::string TMetrics::Text(std::int64_t classicEntries, std::int64_t bigEntries,
                           std::int64_t allEntries) const {
    std::string t;
    t += "# HELP brikolo_results_mails_taken_total Results mails taken.\n";
    t += "# TYPE brikolo_results_mails_taken_total counter\n";
    t += "brikolo_results_mails_taken_total " + std::to_string(Taken_.load()) + "\n";
    t += "# HELP brikolo_results_mails_refused_total Results mails refused for good, by reason.\n";
    t += "# TYPE brikolo_results_mails_refused_total counter\n";
    // Starts at 1 to leave out `None`, which is never a refusal.
    for (std::size_t r = 1; r < Refused_.size(); ++r)
        t += std::string("brikolo_results_mails_refused_total{reason=\"") +
             RefusalName(static_cast<TRefusal>(r)) + "\"} " + std::to_string(Refused_[r].load()) +
             "\n";
    t += "# HELP brikolo_results_mails_deferred_total Mails told to try later.\n";
    t += "# TYPE brikolo_results_mails_deferred_total counter\n";
    t += "brikolo_results_mails_deferred_total{reason=\"rate_limited\"} " +
         std::to_string(DeferredRate_.load()) + "\n";
    t += "brikolo_results_mails_deferred_total{reason=\"database\"} " +
         std::to_string(DeferredBusy_.load()) + "\n";
    t += "# HELP brikolo_results_entries_added_total Entries new to the database.\n";
    t += "# TYPE brikolo_results_entries_added_total counter\n";
    t += "brikolo_results_entries_added_total " + std::to_string(NewEntries_.load()) + "\n";
    t += "# HELP brikolo_results_entries_tampered_total Entries whose sums failed.\n";
    t += "# TYPE brikolo_results_entries_tampered_total counter\n";
    t += "brikolo_results_entries_tampered_total " + std::to_string(Tampered_.load()) + "\n";
    t += "# HELP brikolo_results_entries Entries in the database (ranked ones by table).\n";
    t += "# TYPE brikolo_results_entries gauge\n";
    t += "brikolo_results_entries{table=\"classic\"} " + std::to_string(classicEntries) + "\n";
    t += "brikolo_results_entries{table=\"big\"} " + std::to_string(bigEntries) + "\n";
    t += "brikolo_results_entries{table=\"all\"} " + std::to_string(allEntries) + "\n";
    t += "# HELP brikolo_results_http_request_duration_seconds Time to answer a request.\n";
    t += "# TYPE brikolo_results_http_request_duration_seconds histogram\n";
    for (std::size_t r = 0; r < Routes_.size(); ++r) {
        const TRouteStats& s = Routes_[r];
        const std::string route = std::string("route=\"") + RouteNames[r] + "\"";
        for (std::size_t b = 0; b < Buckets.size(); ++b)
            t += "brikolo_results_http_request_duration_seconds_bucket{" + route + ",le=\"" +
                 Number(Buckets[b]) + "\"} " + std::to_string(s.InBucket[b].load()) + "\n";
        // The +Inf bucket is `Count`, since every request falls within it.
        t += "brikolo_results_http_request_duration_seconds_bucket{" + route + ",le=\"+Inf\"} " +
             std::to_string(s.Count.load()) + "\n";
        // The sum is kept in whole microseconds and turned back into seconds here.
        t += "brikolo_results_http_request_duration_seconds_sum{" + route + "} " +
             Number(static_cast<double>(s.MicrosSum.load()) / 1e6) + "\n";
        t += "brikolo_results_http_request_duration_seconds_count{" + route + "} " +
             std::to_string(s.Count.load()) + "\n";
    }
    return t;
}

}  // namespace brikolo::site
