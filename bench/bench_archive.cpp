// Packing and unpacking a payload through the archive's work files, next to
// zlib's own gzip file functions at level 9 (what gzip -9 and gzip -d do),
// file to file on both sides and both in this process, and to zlib itself
// at the archive's settings, memory to memory.
//
// --payload=FILE packs that file (bench/run.sh gives it the game's release
// files run together); without it a 16 MiB mix of text, tables and noise is
// made. Times are CPU seconds of this process (user + system, best of the
// runs), so other work on the machine does not skew the ratios and no
// program start is counted on either side. Counters: vs_gzip_9 / vs_gzip_d
// and vs_zlib are time ratios, packed_bytes and gzip_bytes the sizes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "installer/archive.h"

using namespace brikolo::installer;

namespace {

std::string GPayloadPath;

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double SelfCpu() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return Seconds(u.ru_utime) + Seconds(u.ru_stime);
}

// The gzip file of `source` at level 9, written through zlib's gz functions
// in chunks as large as the archive's.
void GzipFile(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) std::abort();
    gzFile out = gzopen(target.toLocal8Bit().constData(), "wb9");
    if (!out) std::abort();
    std::vector<char> buffer(static_cast<std::size_t>(StreamChunk));
    for (;;) {
        const qint64 n = in.read(buffer.data(), StreamChunk);
        if (n < 0) std::abort();
        if (n == 0) break;
        if (gzwrite(out, buffer.data(), static_cast<unsigned>(n)) != n) std::abort();
    }
    if (gzclose(out) != Z_OK) std::abort();
}

void GunzipFile(const QString& source, const QString& target) {
    gzFile in = gzopen(source.toLocal8Bit().constData(), "rb");
    if (!in) std::abort();
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    std::vector<char> buffer(static_cast<std::size_t>(StreamChunk));
    for (;;) {
        const int n = gzread(in, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n < 0) std::abort();
        if (n == 0) break;
        if (out.write(buffer.data(), n) != n) std::abort();
    }
    gzclose(in);
}

QByteArray MixedPayload() {
    constexpr qsizetype size = 16 * 1024 * 1024;
    std::mt19937 rng(1);
    QByteArray bytes;
    bytes.reserve(size);
    const QByteArray words[] = {"cube",  "line",  "level", "bomb",
                                "bonus", "score", "\r\n",  "\0\0\0\0"};
    while (bytes.size() < size) {
        switch (rng() % 4) {
            case 0:
                for (int i = 0; i < 32; ++i) bytes.append(static_cast<char>(rng() & 0xFF));
                break;
            case 1:
                for (int i = 0; i < 16; ++i) bytes.append(static_cast<char>(i * 3));
                break;
            default:
                bytes.append(words[rng() % 8]);
        }
    }
    bytes.truncate(size);
    return bytes;
}

struct Files {
    static constexpr int Runs = 7;
    QTemporaryDir dir;
    QString payload, pack, back, gz, gunzipped;
    qint64 size = 0;
    double gzipPack = 1e9, gzipUnpack = 1e9, zlibPack = 1e9, zlibUnpack = 1e9;
    qint64 zlibBytes = 0;

    Files() {
        payload = dir.filePath("payload.bin");
        pack = dir.filePath("payload.pack");
        back = dir.filePath("back.bin");
        gz = dir.filePath("payload.bin.gz");
        gunzipped = dir.filePath("gunzipped.bin");
        QByteArray bytes;
        if (GPayloadPath.empty()) {
            bytes = MixedPayload();
        } else {
            QFile in(QString::fromStdString(GPayloadPath));
            if (!in.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", GPayloadPath.c_str());
                std::exit(2);
            }
            bytes = in.readAll();
        }
        size = bytes.size();
        QFile f(payload);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
        f.close();
        if (!CompressFile(payload, pack)) std::abort();
        for (int i = 0; i < Runs; ++i) {
            double t0 = SelfCpu();
            GzipFile(payload, gz);
            gzipPack = std::min(gzipPack, SelfCpu() - t0);
            t0 = SelfCpu();
            GunzipFile(gz, gunzipped);
            gzipUnpack = std::min(gzipUnpack, SelfCpu() - t0);
        }
        ZlibInMemory(bytes);
    }

    // zlib alone at the archive's settings, memory to memory.
    void ZlibInMemory(const QByteArray& bytes) {
        std::vector<unsigned char> packed(compressBound(static_cast<uLong>(bytes.size())));
        std::vector<unsigned char> unpacked(static_cast<std::size_t>(bytes.size()));
        for (int i = 0; i < Runs; ++i) {
            double t0 = SelfCpu();
            z_stream z{};
            if (deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
            z.avail_in = static_cast<uInt>(bytes.size());
            z.next_out = packed.data();
            z.avail_out = static_cast<uInt>(packed.size());
            if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
            zlibBytes = static_cast<qint64>(z.total_out);
            deflateEnd(&z);
            zlibPack = std::min(zlibPack, SelfCpu() - t0);

            t0 = SelfCpu();
            z_stream u{};
            if (inflateInit(&u) != Z_OK) std::abort();
            u.next_in = packed.data();
            u.avail_in = static_cast<uInt>(zlibBytes);
            u.next_out = unpacked.data();
            u.avail_out = static_cast<uInt>(unpacked.size());
            if (inflate(&u, Z_FINISH) != Z_STREAM_END) std::abort();
            inflateEnd(&u);
            zlibUnpack = std::min(zlibUnpack, SelfCpu() - t0);
        }
    }
};

Files& Shared() {
    static Files files;
    return files;
}

template <typename Step>
double BestCpu(benchmark::State& state, Step step) {
    double best = 1e9;
    for (auto _ : state) {
        const double t0 = SelfCpu();
        benchmark::DoNotOptimize(step());
        best = std::min(best, SelfCpu() - t0);
    }
    return best;
}

void BM_CompressFile(benchmark::State& state) {
    Files& f = Shared();
    const QString again = f.dir.filePath("again.pack");
    const double best = BestCpu(state, [&] { return CompressFile(f.payload, again); });
    state.SetBytesProcessed(state.iterations() * f.size);
    state.counters["vs_gzip_9"] = best / f.gzipPack;
    state.counters["vs_zlib"] = best / f.zlibPack;
    state.counters["payload_bytes"] = static_cast<double>(f.size);
    state.counters["packed_bytes"] = static_cast<double>(QFile(f.pack).size());
    state.counters["gzip_bytes"] = static_cast<double>(QFile(f.gz).size());
    state.counters["zlib_bytes"] = static_cast<double>(f.zlibBytes);
}
BENCHMARK(BM_CompressFile)->Unit(benchmark::kMillisecond)->Iterations(Files::Runs);

void BM_DecompressFile(benchmark::State& state) {
    Files& f = Shared();
    const double best = BestCpu(state, [&] { return DecompressFile(f.pack, f.back); });
    state.SetBytesProcessed(state.iterations() * f.size);
    state.counters["vs_gzip_d"] = best / f.gzipUnpack;
    state.counters["vs_zlib"] = best / f.zlibUnpack;
}
BENCHMARK(BM_DecompressFile)->Unit(benchmark::kMillisecond)->Iterations(Files::Runs);

// A whole record: append it to an archive and read it back through ".pack".
void BM_AppendAndExtractRecord(benchmark::State& state) {
    Files& f = Shared();
    for (auto _ : state) {
        QFile archive(f.dir.filePath("archive.bin"));
        if (!archive.open(QIODevice::ReadWrite | QIODevice::Truncate)) std::abort();
        AppendRecord(archive, f.payload);
        qint32 pos = static_cast<qint32>(archive.size() - 4);
        ExtractRecord(archive, pos, f.dir.filePath("extracted.bin"));
    }
    state.SetBytesProcessed(state.iterations() * f.size);
}
BENCHMARK(BM_AppendAndExtractRecord)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // Our own flag comes out before the benchmark library reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--payload=", 10) == 0)
            GPayloadPath = argv[i] + 10;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
