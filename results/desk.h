// The intake desk: judges each mail, keeps the rate of each sender, and
// records mails in the database from one thread of its own, many mails to a
// transaction when they arrive together. Nothing is answered before it is
// committed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

#include "results/metrics.h"
#include "results/store.h"

namespace brikolo::site {

struct TDeskConfig {
    std::string Address;   // the results address; the only recipient taken
    int HourlyLimit = 60;  // mails an hour from one sender address or peer; 0: none
};

struct TMail {
    std::string Via, Peer, Sender;
    std::string Message;    // the bytes after DATA, dots unstuffed
    bool TooLarge = false;  // the rest was dropped past the limit
    std::int64_t Size = 0;  // bytes received
};

enum class TVerdict { Taken, Refused, TryLater };

struct TDeskReply {
    TVerdict Verdict = TVerdict::TryLater;
    TRefusal Reason = TRefusal::None;
    int NewEntries = 0;
};

// The recipient check: the results address, letters in any case.
bool SameAddress(std::string_view a, std::string_view b);

class TDesk {
  public:
    // Opens its connection and brings the schema up to date; throws
    // TStoreError when the database cannot be used.
    TDesk(const TStoreFactory& factory, TMetrics& metrics, TDeskConfig config);
    ~TDesk();
    TDesk(const TDesk&) = delete;
    TDesk& operator=(const TDesk&) = delete;

    const TDeskConfig& Config() const { return Config_; }

    // The callbacks run on the desk's thread.
    void CheckSender(std::string sender, std::string peer, std::function<void(bool)> done);
    void Deliver(TMail mail, std::function<void(TDeskReply)> done);
    // Waits for the answer (the pipe command has nothing else to do).
    bool CheckSenderNow(std::string sender, std::string peer);
    TDeskReply DeliverNow(TMail mail);

    // Answers what is queued, then ends the thread.
    void Stop();

  private:
    struct TCheck {
        std::string Sender, Peer;
        std::function<void(bool)> Done;
    };
    struct TRecord {
        TSubmission Submission;
        int Tampered = 0;
        std::function<void(TDeskReply)> Done;
    };
    using TJob = std::variant<TCheck, TRecord>;

    void Run();
    void Push(TJob job);
    bool Allowed(const TCheck& check);
    void RecordBatch(std::deque<TRecord>& records);
    TStore& Store();

    const TStoreFactory& Factory_;
    TMetrics& Metrics_;
    TDeskConfig Config_;
    std::unique_ptr<TStore> Store_;
    std::mutex Mutex_;
    std::condition_variable Wake_;
    std::deque<TJob> Jobs_;
    bool Stopping_ = false;
    std::thread Thread_;
};

}  // namespace brikolo::site
