// Packing and unpacking a large payload through the archive's work files,
// next to gzip -9 and gzip -d on the same bytes.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "installer/archive.h"

namespace {

constexpr qsizetype kPayloadSize = 16 * 1024 * 1024;

struct Files {
  QTemporaryDir dir;
  QString payload, pack, back, gz;
  double gzipPackSeconds = 0;
  double gzipUnpackSeconds = 0;

  Files() {
    payload = dir.filePath("payload.bin");
    pack = dir.filePath("payload.pack");
    back = dir.filePath("back.bin");
    gz = dir.filePath("payload.bin.gz");
    // Something like a program: runs of text, tables and noise.
    std::mt19937 rng(1);
    QByteArray bytes;
    bytes.reserve(kPayloadSize);
    const QByteArray words[] = {"cube", "line", "level", "bomb", "bonus", "score", "\r\n", "\0\0\0\0"};
    while (bytes.size() < kPayloadSize) {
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
    bytes.truncate(kPayloadSize);
    QFile f(payload);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
    f.close();
    if (!CompressFile(payload, pack)) std::abort();
    gzipPackSeconds = Best([&] { Run("gzip -9 -c '" + payload + "' > '" + gz + "'"); });
    gzipUnpackSeconds = Best([&] { Run("gzip -d -c '" + gz + "' > /dev/null"); });
  }

  static void Run(const QString& command) {
    if (std::system(command.toLocal8Bit().constData()) != 0) std::abort();
  }
  template <typename F>
  static double Best(F f) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      f();
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
  }
};

Files& Shared() {
  static Files files;
  return files;
}

void BM_CompressFile(benchmark::State& state) {
  Files& f = Shared();
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(CompressFile(f.payload, f.dir.filePath("again.pack")));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.SetBytesProcessed(state.iterations() * kPayloadSize);
  state.counters["vs_gzip_9"] = seconds / static_cast<double>(state.iterations()) / f.gzipPackSeconds;
  state.counters["packed_ratio"] =
      static_cast<double>(QFile(f.pack).size()) / static_cast<double>(kPayloadSize);
  state.counters["gzip_ratio"] = static_cast<double>(QFile(f.gz).size()) / static_cast<double>(kPayloadSize);
}
BENCHMARK(BM_CompressFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DecompressFile(benchmark::State& state) {
  Files& f = Shared();
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(DecompressFile(f.pack, f.back));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.SetBytesProcessed(state.iterations() * kPayloadSize);
  state.counters["vs_gzip_d"] = seconds / static_cast<double>(state.iterations()) / f.gzipUnpackSeconds;
}
BENCHMARK(BM_DecompressFile)->Unit(benchmark::kMillisecond)->Iterations(5);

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
  state.SetBytesProcessed(state.iterations() * kPayloadSize);
}
BENCHMARK(BM_AppendAndExtractRecord)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
