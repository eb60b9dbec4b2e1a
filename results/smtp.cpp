/*
 * Drives one client's SMTP or LMTP conversation as a state machine. Line sends each line to
 * Command, which dispatches on the verb, or to DataLine while a body is read. The state moves
 * Start, Greeted, Mail, Recipient, Data, Delivering. MAIL ends in a CheckSender action, answered
 * through SenderChecked, and the body's end ends in a Deliver action, answered through TakeMail
 * and then Delivered. Reset clears one mail's fields, and Error counts every refused command
 * toward closing the connection.
 */
#include "results/smtp.h"

#include <charconv>

namespace brikolo::site {

namespace {

// ASCII-only upper-casing into a copy; bytes outside a-z pass unchanged, so verbs and prefixes
// compare without regard to case.
std::string Upper(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Strips only spaces and tabs, from both ends; an all-blank view becomes empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// "FROM:" or "TO:" before the path, letters in any case.
bool TakePrefix(std::string_view& argument, std::string_view prefix) {
    // A shorter argument fails outright; "to:<a@b>" matches "TO:" and leaves "<a@b>".
    if (argument.size() < prefix.size() || Upper(argument.substr(0, prefix.size())) != prefix)
        return false;
    argument = Trim(argument.substr(prefix.size()));
    return true;
}

// The SIZE parameter's value, if given; false when it is not a number.
bool DeclaredSize(std::string_view parameters, std::size_t& size) {
    // Without a SIZE parameter the result stays 0, which MailFrom never refuses.
    size = 0;
    while (!parameters.empty()) {
        // Parameters are split at each space; a later SIZE= overwrites an earlier one.
        const std::size_t space = parameters.find(' ');
        const std::string_view p = parameters.substr(0, space);
        parameters = space == std::string_view::npos ? std::string_view()
                                                     : Trim(parameters.substr(space + 1));
        // A bare "SIZE=" is longer than nothing but not than 5, so it is skipped rather than
        // refused.
        if (p.size() > 5 && Upper(p.substr(0, 5)) == "SIZE=") {
            const std::string_view digits = p.substr(5);
            const auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), size);
            // The whole value must be digits that fit size_t: "SIZE=12k", "SIZE=-1" or an
            // overflowing number all fail.
            if (ec != std::errc() || end != digits.data() + digits.size()) return false;
        }
    }
    return true;
}

}  // namespace

// Takes the text between the leading '<' and the first '>': "<a@b> SIZE=10" gives address "a@b"
// and parameters "SIZE=10". The null path "<>" passes with an empty address.
bool ParsePath(std::string_view argument, std::string& address, std::string_view& parameters) {
    argument = Trim(argument);
    if (argument.empty() || argument.front() != '<') return false;
    const std::size_t close = argument.find('>');
    if (close == std::string_view::npos) return false;
    const std::string_view inside = argument.substr(1, close - 1);
    // Over 254 bytes, or any space, control byte, DEL or angle bracket inside, the path is
    // refused.
    if (inside.size() > 254) return false;
    for (const char c : inside) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F || c == '<' || c == '>') return false;
    }
    address.assign(inside);
    parameters = Trim(argument.substr(close + 1));
    return true;
}

TSmtpProtocol::TSmtpProtocol(TSmtpConfig config) : Config_(std::move(config)) {}

std::string TSmtpProtocol::Greeting() const {
    return "220 " + Config_.Hostname + (Config_.Lmtp ? " LMTP" : " ESMTP") +
           " brikolo-results ready\r\n";
}

std::string TSmtpProtocol::Timeout() {
    return "421 4.4.2 timeout, closing the connection\r\n";
}

std::string TSmtpProtocol::ShuttingDown() {
    return "421 4.3.2 the service is shutting down; try later\r\n";
}

// Clears one mail's envelope and body but not the error count.
void TSmtpProtocol::Reset() {
    Sender_.clear();
    HaveRecipient_ = false;
    Message_.clear();
    Received_ = 0;
    TooLarge_ = false;
    // A client that has not greeted stays at Start, so RSET cannot stand in for a greeting.
    if (State_ != TState::Start) State_ = TState::Greeted;
}

TSmtpStep TSmtpProtocol::Error(std::string reply) {
    // At the MaxErrors-th refusal (10 by default) the closing 421 line is appended and Close is
    // set; the count is never reset, so errors add up over all mails of the connection.
    if (++Errors_ >= Config_.MaxErrors)
        return {reply + "421 4.7.0 too many errors, closing the connection\r\n", TSmtpAction::None,
                true};
    return {std::move(reply)};
}

TSmtpStep TSmtpProtocol::Line(std::string_view line) {
    if (State_ == TState::Data) return DataLine(line);
    if (State_ == TState::Delivering) return {};  // nothing may come before the answer
    return Command(line);
}

TSmtpStep TSmtpProtocol::LongLine() {
    return Error("500 5.5.2 line too long\r\n");
}

TSmtpStep TSmtpProtocol::Command(std::string_view line) {
    // The verb runs to the first space, or is the whole line: "mail FROM:<a@b>" gives verb "MAIL"
    // and argument "FROM:<a@b>".
    const std::size_t space = line.find(' ');
    const std::string verb = Upper(line.substr(0, space));
    const std::string_view argument =
        space == std::string_view::npos ? std::string_view() : Trim(line.substr(space + 1));
    // Greetings, QUIT, NOOP, RSET and VRFY are answered in any command state; the mail commands
    // below need a greeting first.
    if (verb == "HELO" || verb == "EHLO" || verb == "LHLO") return Hello(verb, argument);
    if (verb == "QUIT") return {"221 2.0.0 bye\r\n", TSmtpAction::None, true};
    if (verb == "NOOP") return {"250 2.0.0 OK\r\n"};
    if (verb == "RSET") {
        Reset();
        return {"250 2.0.0 OK\r\n"};
    }
    if (verb == "VRFY") return {"252 2.5.2 cannot verify\r\n"};
    if (State_ == TState::Start && (verb == "MAIL" || verb == "RCPT" || verb == "DATA"))
        return Error(std::string("503 5.5.1 say ") + (Config_.Lmtp ? "LHLO" : "HELO") +
                     " first\r\n");
    if (verb == "MAIL") return MailFrom(argument);
    if (verb == "RCPT") return RcptTo(argument);
    if (verb == "DATA") {
        // By this point the state can only be Greeted, Mail or Recipient, and only Recipient means
        // a RCPT was accepted.
        if (State_ == TState::Greeted || State_ == TState::Mail)
            return Error("503 5.5.1 no valid recipient\r\n");
        State_ = TState::Data;
        Message_.clear();
        Received_ = 0;
        TooLarge_ = false;
        return {"354 end the mail with <CR><LF>.<CR><LF>\r\n"};
    }
    if (verb == "STARTTLS" || verb == "AUTH" || verb == "BDAT" || verb == "ETRN" ||
        verb == "EXPN" || verb == "HELP" || verb == "TURN")
        return Error("502 5.5.1 not offered here\r\n");
    return Error("500 5.5.1 unknown command\r\n");
}

TSmtpStep TSmtpProtocol::Hello(std::string_view verb, std::string_view argument) {
    // LMTP takes LHLO only; SMTP takes HELO and EHLO.
    if ((verb == "LHLO") != Config_.Lmtp) return Error("500 5.5.1 unknown command\r\n");
    if (argument.empty()) return Error("501 5.5.4 a domain is needed\r\n");
    // Greeted is set before Reset, which would otherwise keep a first greeting at Start; a
    // repeated greeting drops any mail under way.
    State_ = TState::Greeted;
    Reset();
    if (verb == "HELO") return {"250 " + Config_.Hostname + "\r\n"};
    // EHLO and LHLO get the multiline list, "250-" on each line but the last; SIZE advertises
    // MaxMessage.
    return {"250-" + Config_.Hostname + "\r\n250-SIZE " + std::to_string(Config_.MaxMessage) +
            "\r\n250-PIPELINING\r\n250 ENHANCEDSTATUSCODES\r\n"};
}

TSmtpStep TSmtpProtocol::MailFrom(std::string_view argument) {
    // A second MAIL while one is open is refused.
    if (State_ != TState::Greeted) return Error("503 5.5.1 a mail is already under way\r\n");
    std::string address;
    std::string_view parameters;
    if (!TakePrefix(argument, "FROM:") || !ParsePath(argument, address, parameters))
        return Error("501 5.5.4 MAIL FROM:<address> expected\r\n");
    std::size_t size = 0;
    if (!DeclaredSize(parameters, size)) return Error("501 5.5.4 bad SIZE\r\n");
    // A declared size over the limit is refused before any body is read; an undeclared one is
    // caught while counting in DataLine.
    if (size > Config_.MaxMessage)
        return Error("552 5.3.4 the mail is larger than the service takes\r\n");
    Sender_ = std::move(address);
    State_ = TState::Mail;
    // The empty reply leaves the answer to SenderChecked, after the caller has asked the desk.
    return {"", TSmtpAction::CheckSender};
}

TSmtpStep TSmtpProtocol::SenderChecked(bool allowed) {
    if (allowed) return {"250 2.1.0 OK\r\n"};
    // A refused sender drops back to Greeted with a temporary 450 and is not counted by Error.
    Reset();
    return {std::string("450 4.7.1 ") + RefusalText(TRefusal::RateLimited) + "\r\n"};
}

TSmtpStep TSmtpProtocol::RcptTo(std::string_view argument) {
    if (State_ != TState::Mail && State_ != TState::Recipient)
        return Error("503 5.5.1 MAIL first\r\n");
    std::string address;
    std::string_view parameters;
    if (!TakePrefix(argument, "TO:") || !ParsePath(argument, address, parameters))
        return Error("501 5.5.4 RCPT TO:<address> expected\r\n");
    // Any recipient other than the configured address is refused and counted.
    if (!SameAddress(address, Config_.Address))
        return Error(std::string("550 5.7.1 ") + RefusalText(TRefusal::WrongRecipient) + "\r\n");
    // Even the right address twice is refused: each mail has exactly one recipient, so Delivered
    // answers LMTP with one line.
    if (HaveRecipient_) return Error("550 5.5.3 one recipient per mail\r\n");
    HaveRecipient_ = true;
    State_ = TState::Recipient;
    return {"250 2.1.5 OK\r\n"};
}

TSmtpStep TSmtpProtocol::DataLine(std::string_view line) {
    // A lone dot ends the body; lines are then ignored in Delivering until Delivered.
    if (line == ".") {
        State_ = TState::Delivering;
        return {"", TSmtpAction::Deliver};
    }
    // Dot-unstuffing: "..x" is kept as ".x".
    if (!line.empty() && line.front() == '.') line.remove_prefix(1);
    // Counts the unstuffed line plus CR LF, matching what is appended: three 10-byte lines give
    // 36.
    Received_ += line.size() + 2;
    // Once over the limit TooLarge_ stays set, so the body stays empty while Received_ keeps
    // counting.
    if (TooLarge_ || Received_ > Config_.MaxMessage) {
        // The rest is counted and dropped: nothing past the limit is kept.
        TooLarge_ = true;
        Message_.clear();
        Message_.shrink_to_fit();
        return {};
    }
    Message_.append(line);
    Message_.append("\r\n");
    return {};
}

// Call once per mail: the body is moved out. Size is the counted length even when the body was
// dropped.
TMail TSmtpProtocol::TakeMail() {
    TMail mail;
    mail.Via = Config_.Lmtp ? "lmtp" : "smtp";
    mail.Sender = Sender_;
    mail.Message = std::move(Message_);
    mail.TooLarge = TooLarge_;
    mail.Size = static_cast<std::int64_t>(Received_);
    return mail;
}

TSmtpStep TSmtpProtocol::Delivered(const TDeskReply& reply) {
    std::string text;
    switch (reply.Verdict) {
        case TVerdict::Taken:
            text = "250 2.0.0 taken, " + std::to_string(reply.NewEntries) + " new entries\r\n";
            break;
        case TVerdict::Refused:
            // A too-large refusal gets the permanent size code 552, other refusals 554; TryLater
            // is a temporary 451.
            text = std::string(reply.Reason == TRefusal::TooLarge ? "552 5.3.4 " : "554 5.6.0 ") +
                   RefusalText(reply.Reason) + "\r\n";
            break;
        case TVerdict::TryLater:
            text = "451 4.3.0 the results cannot be stored now; try later\r\n";
            break;
    }
    // LMTP answers once for each recipient; there is only ever one.
    State_ = TState::Greeted;
    // Back to Greeted with the mail's fields cleared, ready for the next MAIL on this connection.
    Reset();
    return {std::move(text)};
}

}  // namespace brikolo::site
