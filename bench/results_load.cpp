// Load on the results site, for bench/results.sh (not a timed test):
//   results_load mail FILE [NAME]        writes a results mail as the game sends it
//   results_load fill DATABASE N         adds N ranked entries straight to the store
//   results_load http HOST PORT CLIENTS REQUESTS PATH...
//                                        CLIENTS keep-alive connections ask PATH in
//                                        turn; prints p50 and p99 latency in ms
//   results_load smtp HOST PORT CONNECTIONS MAILS PREFIX
//                                        MAILS distinct results mails over CONNECTIONS;
//                                        prints how many were taken
// Asio of Boost 1.74 uses std::exchange without including it.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "halloffame/results.h"
#include "results/store.h"
#include "tests/results/mails.h"

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using namespace brikolo;

// Builds the mail from two played entries for the same name, one per table; the second scores half
// the first plus one, so 4242 gives 2122.
std::string MailFor(const std::string& name, std::int32_t score) {
    const TResults results = testing_support::ResultsWith(
        {testing_support::Played(0, name, score, "bench", "Town"),
         testing_support::Played(1, name, score / 2 + 1, "bench", "Town")});
    return testing_support::ResultsMail(results);
}

int Mail(int argc, char** argv) {
    // Too few arguments give 64, the status main also returns for an unknown mode.
    if (argc < 3) return 64;
    // Without a NAME the entries go in as Bench with 4242 points.
    std::ofstream(argv[2], std::ios::binary) << MailFor(argc > 3 ? argv[3] : "Bench", 4242);
    return 0;
}

int Fill(int argc, char** argv) {
    if (argc < 4) return 64;
    auto store = site::TStoreFactory(argv[2]).Open();
    // The store is migrated before the first Record.
    store->Migrate();
    const long total = std::stol(argv[3]);
    // A fixed seed advanced by a linear congruential step makes every run add the same scores.
    std::uint32_t seed = 12345;
    // Entries go in as submissions of at most 5000 each; for N of 12000 that is three Record calls
    // of 5000, 5000 and 2000, received at the base time plus 0, 5000 and 10000.
    for (long done = 0; done < total;) {
        std::vector<site::TSubmission> batch(1);
        batch[0].Received = 1'700'000'000 + done;
        batch[0].Via = "bench";
        for (int i = 0; i < 5000 && done < total; ++i, ++done) {
            seed = seed * 1664525u + 1013904223u;
            site::TIntakeEntry e;
            // Tables alternate 0 and 1, and names and messages carry the running number, so no two
            // entries are alike.
            e.Table = static_cast<int>(done % 2);
            e.Name = "Игрок " + std::to_string(done);
            e.Message = "Послание номер " + std::to_string(done);
            e.City = "Город";
            // Scores fall between 1 and 9,000,000.
            e.Score = static_cast<std::int32_t>(seed % 9'000'000) + 1;
            e.Level = 3;
            batch[0].Entries.push_back(std::move(e));
        }
        store->Record(batch);
    }
    // Prints the store's own count after the batches, not N.
    std::cout << "entries " << store->EntryCount() << '\n';
    return 0;
}

int Http(int argc, char** argv) {
    if (argc < 7) return 64;
    const std::string host = argv[2], port = argv[3];
    const int clients = std::stoi(argv[4]);
    const int requests = std::stoi(argv[5]);
    // Paths are asked in turn: request i goes to path i modulo their number, whichever thread
    // takes it.
    std::vector<std::string> paths(argv + 6, argv + argc);
    std::vector<double> latencies;
    std::mutex mutex;
    // next hands out request numbers across all threads, so REQUESTS is the total, not a count per
    // client.
    std::atomic<int> next{0}, failed{0};
    std::vector<std::thread> threads;
    const auto started = std::chrono::steady_clock::now();
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&] {
            asio::io_context io;
            tcp::socket socket(io);
            tcp::resolver resolver(io);
            asio::connect(socket, resolver.resolve(host, port));
            // The buffer lives across responses, since a read may take bytes beyond the response
            // it parses.
            boost::beast::flat_buffer buffer;
            std::vector<double> mine;
            for (int i; (i = next++) < requests;) {
                http::request<http::empty_body> request{
                    http::verb::get, paths[static_cast<std::size_t>(i) % paths.size()], 11};
                request.set(http::field::host, host);
                // Latency runs from before the write until the whole response is read; a response
                // other than 200 still records its latency and is also counted as failed.
                const auto t0 = std::chrono::steady_clock::now();
                http::write(socket, request);
                http::response<http::string_body> response;
                http::read(socket, buffer, response);
                mine.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count());
                if (response.result() != http::status::ok) ++failed;
            }
            // Each thread merges its own latencies once, under the lock, when no requests are
            // left.
            const std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    for (auto& t : threads) t.join();
    // The rate divides by wall time that includes resolving and connecting.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::sort(latencies.begin(), latencies.end());
    // Quantile q takes index q times the count, capped at the last: with 200 latencies p50 is
    // index 100 and p99 index 198.
    const auto at = [&](double q) {
        return latencies[std::min(
            latencies.size() - 1,
            static_cast<std::size_t>(q * static_cast<double>(latencies.size())))];
    };
    std::printf("requests %zu failed %d rate %.0f/s p50 %.2f ms p99 %.2f ms\n", latencies.size(),
                failed.load(), static_cast<double>(latencies.size()) / seconds, at(0.50), at(0.99));
    // Any failed request makes the exit status 1.
    return failed.load() == 0 ? 0 : 1;
}

// Reads one SMTP reply and returns its last line; lines with a dash after the three-digit code
// continue the reply. The same streambuf must be passed each time, since read_until may leave the
// start of the next reply in it.
std::string Reply(tcp::socket& socket, asio::streambuf& buffer) {
    std::string line;
    do {
        asio::read_until(socket, buffer, "\r\n");
        std::istream in(&buffer);
        std::getline(in, line);
    } while (line.size() > 3 && line[3] == '-');
    return line;
}

int Smtp(int argc, char** argv) {
    if (argc < 7) return 64;
    const std::string host = argv[2], port = argv[3], prefix = argv[6];
    const int connections = std::stoi(argv[4]);
    const int mails = std::stoi(argv[5]);
    std::atomic<int> next{0}, taken{0};
    std::vector<std::thread> threads;
    const auto started = std::chrono::steady_clock::now();
    for (int c = 0; c < connections; ++c)
        threads.emplace_back([&] {
            asio::io_context io;
            tcp::socket socket(io);
            tcp::resolver resolver(io);
            asio::connect(socket, resolver.resolve(host, port));
            asio::streambuf buffer;
            // The greeting and the EHLO reply are read and not checked.
            Reply(socket, buffer);
            asio::write(socket, asio::buffer(std::string("EHLO bench\r\n")));
            Reply(socket, buffer);
            // Mail i carries the name PREFIX followed by i and 1000 plus i points, so every mail
            // differs.
            for (int i; (i = next++) < mails;) {
                const std::string mail = MailFor(prefix + std::to_string(i), 1000 + i);
                // The three commands go out in one write, and their three replies are read after
                // it.
                asio::write(socket,
                            asio::buffer(std::string("MAIL FROM:<bench@example.org>\r\nRCPT "
                                                     "TO:<results@site.example>\r\nDATA\r\n")));
                Reply(socket, buffer);
                Reply(socket, buffer);
                Reply(socket, buffer);
                // The final dot line closes DATA; only a reply starting with 250 counts the mail
                // as taken.
                asio::write(socket, asio::buffer(mail + ".\r\n"));
                if (Reply(socket, buffer).starts_with("250")) ++taken;
            }
            asio::write(socket, asio::buffer(std::string("QUIT\r\n")));
        });
    for (auto& t : threads) t.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The rate counts all MAILS, taken or not, and the exit status is 0 either way.
    std::printf("mails %d taken %d in %.2f s: %.0f mails/s\n", mails, taken.load(), seconds,
                mails / seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Without arguments the mode is empty and falls through to the usage line.
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "mail") return Mail(argc, argv);
    if (what == "fill") return Fill(argc, argv);
    if (what == "http") return Http(argc, argv);
    if (what == "smtp") return Smtp(argc, argv);
    std::cerr << "usage: results_load mail|fill|http|smtp ...\n";
    return 64;
}
