#include "halloffame/sendresults.h"

#include <QFile>
#include <QUrl>

#include "engine/records.h"
#include "halloffame/codepage.h"
#include "halloffame/gloryform.h"
#include "platform/inifile.h"
#include "platform/net.h"

namespace brikolo {

namespace {

void Info(IGameShell& shell, const char* key, const char* builtin) {
    shell.ShowMessageBox(TMsgKind::Information, shell.Text(key, builtin), mbOK);
}

}  // namespace

std::optional<TThresholds> ReadThresholds(const QString& path) {
    // A threshold that is not a number counts as a site that gave no data.
    const platform::TIniFile ini(path);
    if (!ini.ReadOk()) return std::nullopt;
    const auto classic = ParseInt32(
        ini.Value(QStringLiteral("0"), QStringLiteral("Score"), QStringLiteral("0")).toStdString());
    const auto big = ParseInt32(
        ini.Value(QStringLiteral("1"), QStringLiteral("Score"), QStringLiteral("0")).toStdString());
    if (!classic || !big) return std::nullopt;
    return TThresholds{*classic, *big};
}

QString SenderFor(const TResults& results, const QString& fallback) {
    const TResultEntry* best = nullptr;
    for (int table : {0, 1})
        for (const TResultEntry& e : results.Table(table))
            if (!e.Sent && !e.EMail.empty() && (!best || e.Score > best->Score)) best = &e;
    return best ? FromCp1251(best->EMail) : fallback;
}

QString NoReplyAddress(const QString& resultsInfoUrl) {
    QString host = QUrl(resultsInfoUrl).host();
    if (host.isEmpty()) return QString();
    // A site reached by its number gets an address literal.
    const bool ipv6 = host.contains(QLatin1Char(':'));
    bool ipv4 = true;
    for (QChar c : host) ipv4 = ipv4 && (c.isDigit() || c == QLatin1Char('.'));
    if (ipv6) return QStringLiteral("no-reply@[IPv6:%1]").arg(host);
    if (ipv4) return QStringLiteral("no-reply@[%1]").arg(host);
    if (host.startsWith(QStringLiteral("www."))) host = host.mid(4);
    return QStringLiteral("no-reply@") + host;
}

TSendOutcome SendResults(TResultsFile& file, IGameShell& shell, const TSendTargets& t) {
    TResults& results = file.Results();
    // Nothing new to send: the site has every result already.
    if (!results.AnyUnsent()) {
        Info(shell, "ResultsWereAlreadyEd", "Результаты уже были отосланы.");
        return TSendOutcome::AlreadySent;
    }
    // The whole results file travels zipped and written as hexadecimal text;
    // the zip is only a vehicle and goes again.
    if (!SaveResultsTelling(file, shell)) return TSendOutcome::Failed;
    const QString zip = t.Folder + QStringLiteral("scores.zip");
    QByteArray hex;
    if (platform::ZipSingleFile(zip, file.Path(), QStringLiteral("scores.dat"))) {
        QFile f(zip);
        if (f.open(QIODevice::ReadOnly)) hex = f.readAll().toHex().toUpper();
    }
    QFile::remove(zip);
    if (hex.isEmpty()) {
        Info(shell, "NotToManageToSendResults", "Не удалось отослать результаты");
        return TSendOutcome::Failed;
    }
    // The site says which scores are worth sending.
    const QString info = t.Folder + QStringLiteral("vovuvizev.edi");
    if (!platform::FetchRemoteFile(t.ResultsInfoUrl, info, t.Agent)) {
        Info(shell, "NotPossibleToSiteWithTheData", "Не удалось обратиться к сайту с данными.");
        return TSendOutcome::SiteUnreachable;
    }
    const auto thresholds = ReadThresholds(info);
    QFile::remove(info);
    if (!thresholds) {
        Info(shell, "NotPossibleToSiteWithTheData", "Не удалось обратиться к сайту с данными.");
        return TSendOutcome::SiteUnreachable;
    }
    // Only a result that beats the site's classic or big threshold is sent.
    if (!(thresholds->Classic < results.BestUnsentScore(0) ||
          thresholds->Big < results.BestUnsentScore(1))) {
        Info(shell, "YouHaveTakenLittleScores", "Вы набрали недостаточное количество очков.");
        return TSendOutcome::TooFewPoints;
    }
    const QString from =
        t.SenderAddress.isEmpty() ? NoReplyAddress(t.ResultsInfoUrl) : t.SenderAddress;
    switch (platform::SendMail(t.MailServer, from, t.SupportAddress, t.Subject,
                               QString::fromLatin1(hex))) {
        case platform::TMailResult::Sent:
            results.MarkAllSent();
            Info(shell, "ResultsAreEd", "Результаты отосланы");
            return TSendOutcome::Sent;
        case platform::TMailResult::SocketError:
            // A socket failure is named as the mail client names its error class.
            shell.ShowMessageBox(TMsgKind::Error, "EIdSocketError", mbOK);
            return TSendOutcome::SocketError;
        default:
            Info(shell, "NotToManageToSendResults", "Не удалось отослать результаты");
            return TSendOutcome::Failed;
    }
}

}  // namespace brikolo
