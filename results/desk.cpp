/*
 * Takes results mails and sender checks from callers and handles them in order on one worker
 * thread that uses the store. Push queues jobs under Mutex_ and wakes Run. Run takes the whole
 * queue at once, answers each sender check against hourly counts and writes that round's mails in
 * one Store().Record batch, calling the job callbacks on the worker thread. Mails are parsed in
 * Deliver, on the caller's thread. A store error drops the connection, and Store() reopens it on
 * next use.
 */
#include "results/desk.h"

#include <chrono>
#include <future>
#include <iostream>

namespace brikolo::site {

namespace {

// Whole seconds of the system clock since its epoch, the unit the hourly window and Received use.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// ASCII-only lower-casing, independent of locale.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void Log(const TSubmission& s, const TDeskReply& reply) {
    std::string line = "mail via " + s.Via + " from <" + s.Sender + ">";
    if (!s.Peer.empty()) line += " peer " + s.Peer;
    line += ", " + std::to_string(s.Size) + " bytes: ";
    switch (reply.Verdict) {
        case TVerdict::Taken:
            line += "taken, " + std::to_string(reply.NewEntries) + " new entries";
            break;
        case TVerdict::Refused:
            line += std::string("refused (") + RefusalName(reply.Reason) + ")";
            break;
        case TVerdict::TryLater:
            line += "deferred (database)";
            break;
    }
    // Sender addresses come from outside: no line breaks reach the log.
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    std::clog << line << '\n';
}

}  // namespace

// Equal-length addresses compared with ASCII letters folded, nothing else normalised: "A@x"
// matches "a@X" but not " a@x".
bool SameAddress(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

TDesk::TDesk(const TStoreFactory& factory, TMetrics& metrics, TDeskConfig config)
    : Factory_(factory), Metrics_(metrics), Config_(std::move(config)), Store_(factory.Open()) {
    Store_->Migrate();
    // The thread is started last, after every member Run uses has been set up.
    Thread_ = std::thread([this] { Run(); });
}

TDesk::~TDesk() {
    Stop();
}

// Run still handles jobs queued before Stopping_ is seen, so earlier callbacks are answered. A
// second Stop finds the thread already joined.
void TDesk::Stop() {
    {
        const std::lock_guard lock(Mutex_);
        Stopping_ = true;
    }
    Wake_.notify_all();
    if (Thread_.joinable()) Thread_.join();
}

void TDesk::Push(TJob job) {
    {
        const std::lock_guard lock(Mutex_);
        Jobs_.push_back(std::move(job));
    }
    Wake_.notify_one();
}

void TDesk::CheckSender(std::string sender, std::string peer, std::function<void(bool)> done) {
    // A limit of 0 or less turns checks off, and the answer comes at once on the caller's thread.
    if (Config_.HourlyLimit <= 0) {
        done(true);
        return;
    }
    Push(TCheck{std::move(sender), std::move(peer), std::move(done)});
}

void TDesk::Deliver(TMail mail, std::function<void(TDeskReply)> done) {
    TRecord record;
    TSubmission& s = record.Submission;
    s.Received = Now();
    s.Via = std::move(mail.Via);
    s.Peer = std::move(mail.Peer);
    s.Sender = std::move(mail.Sender);
    s.Size = mail.Size;
    // The mail is read here, on the caller's thread; the desk only writes.
    if (mail.TooLarge || mail.Message.size() > MaxMailBytes) {
        s.Refusal = TRefusal::TooLarge;
    } else {
        TReadMail read = ReadResultsMail(mail.Message);
        s.Refusal = read.Refusal;
        record.Tampered = read.Tampered;
        // Refused mails keep no entries but are still queued, so they are recorded and answered
        // like the rest.
        if (read.Refusal == TRefusal::None) s.Entries = std::move(read.Entries);
    }
    record.Done = std::move(done);
    Push(std::move(record));
}

bool TDesk::CheckSenderNow(std::string sender, std::string peer) {
    std::promise<bool> answer;
    CheckSender(std::move(sender), std::move(peer), [&answer](bool ok) { answer.set_value(ok); });
    // Blocks the caller until the worker thread calls back.
    return answer.get_future().get();
}

TDeskReply TDesk::DeliverNow(TMail mail) {
    std::promise<TDeskReply> answer;
    Deliver(std::move(mail), [&answer](TDeskReply r) { answer.set_value(r); });
    return answer.get_future().get();
}

TStore& TDesk::Store() {
    if (!Store_) Store_ = Factory_.Open();
    return *Store_;
}

bool TDesk::Allowed(const TCheck& check) {
    // Counts over the last 3600 seconds, sender and peer each against the limit. With HourlyLimit
    // 20, a sender with 20 mails in that hour is held back.
    const std::int64_t since = Now() - 3600;
    const auto limit = static_cast<std::int64_t>(Config_.HourlyLimit);
    try {
        if (!check.Sender.empty() && Store().MailsFromSender(check.Sender, since) >= limit)
            return false;
        if (!check.Peer.empty() && Store().MailsFromPeer(check.Peer, since) >= limit) return false;
    } catch (const TStoreError& e) {
        std::clog << e.what() << '\n';
        Store_.reset();
    }
    // A database that cannot count lets the mail come; it is told to try
    // later at its end if the database is still away.
    return true;
}

void TDesk::RecordBatch(std::deque<TRecord>& records) {
    std::vector<TSubmission> batch;
    batch.reserve(records.size());
    for (const TRecord& r : records) batch.push_back(r.Submission);
    std::vector<int> added;
    bool recorded = false;
    try {
        // One Record call for the whole round. If it throws, every mail in the batch is told
        // TryLater; otherwise added[i] is the new-entry count for submission i.
        added = Store().Record(batch);
        recorded = true;
    } catch (const TStoreError& e) {
        std::clog << e.what() << '\n';
        Store_.reset();
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        TRecord& r = records[i];
        TDeskReply reply;
        if (!recorded) {
            reply.Verdict = TVerdict::TryLater;
            Metrics_.MailDeferred(TRefusal::None);
        } else if (r.Submission.Refusal != TRefusal::None) {
            reply.Verdict = TVerdict::Refused;
            reply.Reason = r.Submission.Refusal;
            Metrics_.MailRefused(reply.Reason, r.Tampered);
        } else {
            reply.Verdict = TVerdict::Taken;
            reply.NewEntries = added[i];
            Metrics_.MailTaken(reply.NewEntries);
        }
        Log(r.Submission, reply);
        r.Done(reply);
    }
}

void TDesk::Run() {
    for (;;) {
        std::deque<TJob> jobs;
        {
            std::unique_lock lock(Mutex_);
            Wake_.wait(lock, [this] { return Stopping_ || !Jobs_.empty(); });
            // Reached only when stopping with nothing left queued.
            if (Jobs_.empty()) return;
            // Swapping the queue out lets Push go on while the store is busy.
            jobs.swap(Jobs_);
        }
        std::deque<TRecord> records;
        for (TJob& job : jobs) {
            if (auto* check = std::get_if<TCheck>(&job)) {
                const bool ok = Allowed(*check);
                if (!ok) Metrics_.MailDeferred(TRefusal::RateLimited);
                check->Done(ok);
            } else {
                // Checks are answered right away in queue order, while mails are gathered for one
                // batch after the loop.
                records.push_back(std::move(std::get<TRecord>(job)));
            }
        }
        if (!records.empty()) RecordBatch(records);
    }
}

}  // namespace brikolo::site
