// The sound module: a shared library of its own, opened after the game's
// first paint. It reads the game's WAV resources once, as plain PCM, and
// hands them to the desktop's sound server as samples it keeps
// (platform/soundserver.h); nothing but the game's own libraries is needed.
#include <QByteArray>
#include <QHash>
#include <QResource>
#include <QtGlobal>
#include <list>
#include <memory>
#include <span>
#include <vector>

#include "platform/soundserver.h"
#include "platform/wavefile.h"
#include "shell/soundoutput.h"

namespace {

// The names in a folder of the resources, read from the resource tree.
class TResourceFolder : public QResource {
  public:
    using QResource::children;
    using QResource::QResource;
};

class TSoundOutput : public brikolo::ISoundOutput {
  public:
    TSoundOutput() {
        std::vector<platform::TSoundSample> samples;
        // The names from the resource tree alone: a folder listing (QDir)
        // looks at every resource's data and, a name filter, compiles a
        // regular expression, each bringing megabytes into the game's memory.
        const QStringList names = TResourceFolder(QStringLiteral(":/")).children();
        for (const QString& name : names) {
            if (!name.startsWith(QLatin1String("WAV_"))) continue;
            const std::span<const std::uint8_t> bytes = Bytes(QStringLiteral(":/") + name);
            const auto wave = platform::ReadWave(bytes);
            // A damaged recording is silence for its own sound only.
            if (!wave) continue;
            Index_.insert(name, samples.size());
            samples.push_back({"brikolo." + name.toStdString(), wave->Format, wave->Channels,
                               wave->Rate, wave->Pcm});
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
    // A sound as the game carries it: in place, where it is stored as it is,
    // so only its header is read here (the client reads its samples from the
    // program file when it sends them).
    std::span<const std::uint8_t> Bytes(const QString& path) {
        const QResource resource(path);
        if (!resource.isValid()) return {};
        if (resource.compressionAlgorithm() == QResource::NoCompression)
            return {resource.data(), static_cast<std::size_t>(resource.size())};
        const QByteArray& bytes = Unpacked_.emplace_back(resource.uncompressedData());
        return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                static_cast<std::size_t>(bytes.size())};
    }

    // Sounds stored compressed, unpacked; the server's thread reads them
    // until it ends.
    std::list<QByteArray> Unpacked_;
    QHash<QString, std::size_t> Index_;
    std::unique_ptr<platform::TSoundServer> Server_;
};

}  // namespace

extern "C" Q_DECL_EXPORT brikolo::ISoundOutput* BrikoloCreateSoundOutput() {
    return new TSoundOutput;
}
