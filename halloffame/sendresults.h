// Sending the player's results to the maker by mail: the whole results file
// zipped and written as hexadecimal text, only when an unsent result of the
// classic or the big game beats the thresholds the results site gives.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "engine/interfaces.h"
#include "halloffame/results.h"

namespace brikolo {

struct TSendTargets {
    QString Folder;          // the program's folder, with a trailing slash
    QString ResultsInfoUrl;  // the remote "vovuvizev.edi"
    QString MailServer;      // "host" or "host:port"
    QString SupportAddress;  // receives the results
    QString SenderAddress;   // the player's own address; empty: NoReplyAddress
    QString Subject;         // the main window's caption
    QString Agent;           // the program's file name
};

enum class TSendOutcome { AlreadySent, SiteUnreachable, TooFewPoints, Sent, SocketError, Failed };

// Every message of the procedure goes through the shell's message box. The
// file travels as the hall of fame writes it, a damaged original kept aside.
TSendOutcome SendResults(TResultsFile& file, IGameShell& shell, const TSendTargets& targets);

// The scores the results site asks an unsent result to beat, from the
// downloaded "vovuvizev.edi"; nothing when a threshold is not a number.
struct TThresholds {
    std::int32_t Classic = 0;
    std::int32_t Big = 0;
};
std::optional<TThresholds> ReadThresholds(const QString& path);

// The sender: the address of the best unsent classic or big result, else
// the given fallback.
QString SenderFor(const TResults& results, const QString& fallback);

// The sender when no player left an address: a no-reply mailbox of the
// results site's own domain ("no-reply@brikolo.example" for
// "http://www.brikolo.example/cubes/vovuvizev.edi"). A mail needs a From
// mailbox, and the empty "<>" is kept for bounces, which servers treat as
// such.
QString NoReplyAddress(const QString& resultsInfoUrl);

}  // namespace brikolo
