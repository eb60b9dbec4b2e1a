#include <gtest/gtest.h>

#include <vector>

#include "results/smtp.h"

namespace brikolo::site {
namespace {

// A conversation: each client line and the reply code it must get ("" for
// no reply yet: a data line). "!" after the code: the server closes.
struct TTurn {
    std::string Line;
    std::string Code;
};

struct TConversation {
    const char* Name;
    bool Lmtp;
    std::vector<TTurn> Turns;
};

std::string Codes(const std::string& reply) {
    // The code of the last line of a reply.
    if (reply.empty()) return "";
    const std::size_t last = reply.rfind("\r\n", reply.size() - 3);
    const std::size_t start = last == std::string::npos ? 0 : last + 2;
    return reply.substr(start, 3);
}

class Conversation : public ::testing::TestWithParam<TConversation> {};

TEST_P(Conversation, GetsTheRepliesOfTheProtocol) {
    TSmtpConfig config;
    config.Lmtp = GetParam().Lmtp;
    config.Address = "results@site.example";
    config.MaxErrors = 3;
    TSmtpProtocol p(config);
    EXPECT_EQ(p.Greeting().substr(0, 4), "220 ");
    int turn = 0;
    for (const TTurn& t : GetParam().Turns) {
        TSmtpStep step = p.Line(t.Line);
        if (step.Action == TSmtpAction::CheckSender) step = p.SenderChecked(true);
        if (step.Action == TSmtpAction::Deliver) {
            const TMail mail = p.TakeMail();
            EXPECT_EQ(mail.Sender, "p@x.example");
            step = p.Delivered(TDeskReply{TVerdict::Taken, TRefusal::None, 1});
        }
        const bool closes = !t.Code.empty() && t.Code.back() == '!';
        const std::string code = closes ? t.Code.substr(0, 3) : t.Code;
        EXPECT_EQ(Codes(step.Reply), code) << "turn " << turn << ": " << t.Line;
        EXPECT_EQ(step.Close, closes) << "turn " << turn << ": " << t.Line;
        ++turn;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Conversation,
    ::testing::Values(TConversation{"WholeMail",
                                    false,
                                    {{"EHLO me", "250"},
                                     {"MAIL FROM:<p@x.example> SIZE=100", "250"},
                                     {"RCPT TO:<Results@Site.Example>", "250"},
                                     {"DATA", "354"},
                                     {"Subject: x", ""},
                                     {"", ""},
                                     {"..dotted", ""},
                                     {".", "250"},
                                     {"QUIT", "221!"}}},
                      TConversation{"LmtpWantsLhlo",
                                    true,
                                    {{"EHLO me", "500"},
                                     {"LHLO", "501"},
                                     {"LHLO me", "250"},
                                     {"MAIL FROM:<p@x.example>", "250"},
                                     {"RCPT TO:<results@site.example>", "250"},
                                     {"DATA", "354"},
                                     {".", "250"}}},
                      TConversation{"NoRelaying",
                                    false,
                                    {{"HELO me", "250"},
                                     {"MAIL FROM:<p@x.example>", "250"},
                                     {"RCPT TO:<someone@else.example>", "550"},
                                     {"DATA", "503"}}},
                      TConversation{"OneRecipientOnly",
                                    false,
                                    {{"HELO me", "250"},
                                     {"MAIL FROM:<p@x.example>", "250"},
                                     {"RCPT TO:<results@site.example>", "250"},
                                     {"RCPT TO:<results@site.example>", "550"}}},
                      TConversation{"ManyRecipientsEndTheConnection",
                                    false,
                                    {{"HELO me", "250"},
                                     {"MAIL FROM:<p@x.example>", "250"},
                                     {"RCPT TO:<a@b.example>", "550"},
                                     {"RCPT TO:<a@b.example>", "550"},
                                     {"RCPT TO:<a@b.example>", "421!"}}},
                      TConversation{"OrderOfCommands",
                                    false,
                                    {{"MAIL FROM:<p@x.example>", "503"},
                                     {"HELO me", "250"},
                                     {"RCPT TO:<results@site.example>", "503"}}},
                      TConversation{"ResetForgetsTheMail",
                                    false,
                                    {{"HELO me", "250"},
                                     {"MAIL FROM:<p@x.example>", "250"},
                                     {"RSET", "250"},
                                     {"RCPT TO:<results@site.example>", "503"},
                                     {"NOOP", "250"}}},
                      TConversation{"DeclaredSizeTooLarge",
                                    false,
                                    {{"EHLO me", "250"},
                                     {"MAIL FROM:<p@x.example> SIZE=50000000", "552"},
                                     {"MAIL FROM:<p@x.example> SIZE=ten", "501"}}},
                      TConversation{"BrokenPaths",
                                    false,
                                    {{"EHLO me", "250"},
                                     {"MAIL FROM:p@x.example", "501"},
                                     {"MAIL FROM:<p@x.example", "501"}}},
                      TConversation{"UnknownAndRefusedCommands",
                                    false,
                                    {{"EHLO me", "250"}, {"STARTTLS", "502"}, {"XYZZY", "500"}}}),
    [](const ::testing::TestParamInfo<TConversation>& p) { return p.param.Name; });

TEST(Smtp, AMailOverTheLimitIsCountedDroppedAndRefused) {
    TSmtpConfig config;
    config.Address = "r@s.example";
    config.MaxMessage = 1000;
    TSmtpProtocol p(config);
    p.Line("HELO me");
    p.SenderChecked(p.Line("MAIL FROM:<a@b.example>").Action == TSmtpAction::CheckSender);
    p.Line("RCPT TO:<r@s.example>");
    p.Line("DATA");
    for (int i = 0; i < 100; ++i) p.Line(std::string(98, 'A'));
    ASSERT_EQ(p.Line(".").Action, TSmtpAction::Deliver);
    const TMail mail = p.TakeMail();
    EXPECT_TRUE(mail.TooLarge);
    EXPECT_TRUE(mail.Message.empty());
    EXPECT_EQ(mail.Size, 10000);
    const TSmtpStep step = p.Delivered(TDeskReply{TVerdict::Refused, TRefusal::TooLarge, 0});
    EXPECT_EQ(step.Reply.substr(0, 4), "552 ");
}

TEST(Smtp, RefusalsArePermanentAndTellTheReason) {
    TSmtpProtocol p(TSmtpConfig{});
    const std::string refused =
        p.Delivered(TDeskReply{TVerdict::Refused, TRefusal::BadSums, 0}).Reply;
    EXPECT_EQ(refused.substr(0, 1), "5");
    EXPECT_NE(refused.find(RefusalText(TRefusal::BadSums)), std::string::npos);
    EXPECT_EQ(p.Delivered(TDeskReply{TVerdict::TryLater, TRefusal::None, 0}).Reply.substr(0, 1),
              "4");
    EXPECT_EQ(p.SenderChecked(false).Reply.substr(0, 3), "450");
}

TEST(Smtp, DotStuffingIsUndone) {
    TSmtpConfig config;
    config.Address = "r@s.example";
    TSmtpProtocol p(config);
    p.Line("HELO me");
    p.Line("MAIL FROM:<a@b.example>");
    p.SenderChecked(true);
    p.Line("RCPT TO:<r@s.example>");
    p.Line("DATA");
    p.Line("..a");
    p.Line(".");
    EXPECT_EQ(p.TakeMail().Message, ".a\r\n");
}

}  // namespace
}  // namespace brikolo::site
