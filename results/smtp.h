// The conversation of a mail server that takes results mail: SMTP, or LMTP
// for a mail server in front. The state machine only; the listener feeds it
// lines and carries out what it asks for (checking a sender's rate,
// delivering a mail).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "results/desk.h"

namespace brikolo::site {

constexpr std::size_t MaxCommandLine = 512;  // with CR LF, as SMTP sets it

struct TSmtpConfig {
    bool Lmtp = false;
    std::string Hostname = "brikolo-results";
    std::string Address;  // the only recipient
    std::size_t MaxMessage = MaxMailBytes;
    int MaxErrors = 10;  // bad commands before the connection is closed
};

enum class TSmtpAction {
    None,
    CheckSender,  // ask the desk, then call SenderChecked
    Deliver,      // hand TakeMail() to the desk, then call Delivered
};

struct TSmtpStep {
    std::string Reply;  // CR LF ended lines, possibly empty
    TSmtpAction Action = TSmtpAction::None;
    bool Close = false;
};

class TSmtpProtocol {
  public:
    explicit TSmtpProtocol(TSmtpConfig config);

    std::string Greeting() const;
    bool InData() const { return State_ == TState::Data; }
    // One line without its line end, in command or data state.
    TSmtpStep Line(std::string_view line);
    // A command line longer than MaxCommandLine (already dropped).
    TSmtpStep LongLine();

    TSmtpStep SenderChecked(bool allowed);
    TMail TakeMail();
    TSmtpStep Delivered(const TDeskReply& reply);

    // The reply to the client before closing on a timeout or at shutdown.
    static std::string Timeout();
    static std::string ShuttingDown();

    const std::string& Sender() const { return Sender_; }

  private:
    enum class TState { Start, Greeted, Mail, Recipient, Data, Delivering };
    TSmtpStep Command(std::string_view line);
    TSmtpStep DataLine(std::string_view line);
    TSmtpStep Hello(std::string_view verb, std::string_view argument);
    TSmtpStep MailFrom(std::string_view argument);
    TSmtpStep RcptTo(std::string_view argument);
    TSmtpStep Error(std::string reply);
    void Reset();

    TSmtpConfig Config_;
    TState State_ = TState::Start;
    int Errors_ = 0;
    std::string Sender_;
    bool HaveRecipient_ = false;
    std::string Message_;
    std::size_t Received_ = 0;
    bool TooLarge_ = false;
};

// "<address>" with optional parameters after it; false when malformed.
bool ParsePath(std::string_view argument, std::string& address, std::string_view& parameters);

}  // namespace brikolo::site
