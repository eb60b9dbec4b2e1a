// The sound module: a shared library of its own, opened after the game's
// first paint. It reads the game's WAV resources once, as plain PCM, and
// hands them to the desktop's sound server as samples it keeps
// (platform/soundserver.h); nothing but the game's own libraries is needed.
#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QResource>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "platform/soundserver.h"
#include "platform/wavefile.h"
#include "shell/soundoutput.h"

namespace {

class TSoundOutput : public brikolo::ISoundOutput {
  public:
    TSoundOutput() {
        std::vector<platform::TSoundSample> samples;
        const QStringList names =
            QDir(QStringLiteral(":/")).entryList({QStringLiteral("WAV_*")}, QDir::Files);
        for (const QString& name : names) {
            QResource resource(QStringLiteral(":/") + name);
            // Most resources are stored as they are and read in place.
            QByteArray bytes =
                resource.compressionAlgorithm() == QResource::NoCompression
                    ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                              static_cast<qsizetype>(resource.size()))
                    : resource.uncompressedData();
            const auto wave =
                platform::ReadWave({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size())});
            // A damaged recording is silence for its own sound only.
            if (!wave) continue;
            Index_.insert(name, samples.size());
            samples.push_back({"brikolo." + name.toStdString(), wave->Format, wave->Channels,
                               wave->Rate, wave->Pcm});
            Bytes_.push_back(std::move(bytes));
        }
        platform::TSoundServerOptions options;
        options.ClientName = "Brikolo";
        options.IconName = "org.brikolo.Brikolo";
        options.Log = [](const std::string& line) { qWarning("%s", line.c_str()); };
        Server_ = std::make_unique<platform::TSoundServer>(std::move(samples), options);
    }

    void Play(const QString& resourceName) override {
        const auto found = Index_.constFind(resourceName);
        if (found != Index_.cend()) Server_->Play(*found);
    }

    void StopAll() override { Server_->StopAll(); }

    brikolo::TSoundOutputStatus Status() const override {
        const platform::TSoundServerStatus s = Server_->Status();
        brikolo::TSoundOutputStatus status;
        status.Ready = s.Ready;
        status.Sounds = static_cast<int>(Index_.size());
        status.Connections = s.Connections;
        status.Played = s.Played;
        status.Dropped = s.Dropped;
        status.Stopped = s.Stopped;
        return status;
    }

  private:
    // The samples' bytes, which the server's thread reads until it ends.
    std::vector<QByteArray> Bytes_;
    QHash<QString, std::size_t> Index_;
    std::unique_ptr<platform::TSoundServer> Server_;
};

}  // namespace

extern "C" Q_DECL_EXPORT brikolo::ISoundOutput* BrikoloCreateSoundOutput() {
    return new TSoundOutput;
}
