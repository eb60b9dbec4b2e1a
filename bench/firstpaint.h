// Ends a start-up benchmark once its window has settled. Every paint pass of
// the window (the whole window tree painted for one expose or update) is
// noted with the time since the benchmark started the process, the CPU time
// and the peak memory so far. When no pass has come for a quarter second (or
// three seconds after the first), the figures of the first and of the last
// pass, the settled picture, are printed as one line on stdout:
//
//   firstpaint first_ms=.. settled_ms=.. cpu_ms=.. maxrss_kib=.. passes=.. width=.. height=..
//
// and the given step runs; by default the process ends at once, so no
// teardown is timed and nothing is written. BRIKOLO_BENCH_SMAPS=<file> has
// the process's memory map with each mapping's resident size
// (/proc/self/smaps) copied there at that moment, for finding where the
// memory goes; when the step is done, the map is copied to <file>.after too.
// The times count from
// BRIKOLO_BENCH_SPAWN_NS, the starter's CLOCK_MONOTONIC in nanoseconds
// just before it started the process (-1 without it).
#pragma once

#include <sys/resource.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

namespace brikolo::bench {

inline void EndNow() {
    std::fflush(nullptr);
    std::_Exit(0);
}

class TAfterFirstPaint : public QObject {
  public:
    explicit TAfterFirstPaint(QWidget& window, std::function<void()> then = EndNow)
        : Window_(&window), Then_(std::move(then)) {
        QCoreApplication::instance()->installEventFilter(this);
        Quiet_.setSingleShot(true);
        Quiet_.setInterval(250);
        connect(&Quiet_, &QTimer::timeout, this, [this] { Settle(); });
    }

  protected:
    // A paint pass runs inside the handling of an expose or update request
    // of the window; such events are handled here, so each pass is timed
    // the moment it is over.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (Done_ || Window_ == nullptr) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Paint && watched == Window_) {
            Painted_ = true;
            return false;
        }
        const bool own = watched == Window_ || watched == Window_->windowHandle();
        if (!own || (type != QEvent::Expose && type != QEvent::UpdateRequest)) return false;
        ++Depth_;
        static_cast<QObject*>(watched)->event(event);
        --Depth_;
        if (Painted_ && Depth_ == 0) {
            Painted_ = false;
            Last_ = Now();
            if (Passes_++ == 0) {
                First_ = Last_;
                QTimer::singleShot(3000, this, [this] { Settle(); });
            }
            Quiet_.start();
        }
        return true;
    }

  private:
    struct TMark {
        double Ms = -1, CpuMs = 0;
        long MaxRssKib = 0;
    };

    static TMark Now() {
        TMark m;
        const char* spawn = std::getenv("BRIKOLO_BENCH_SPAWN_NS");
        if (spawn) {
            const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
            m.Ms = static_cast<double>(now - std::atoll(spawn)) / 1e6;
        }
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        m.CpuMs = static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
                  static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
        m.MaxRssKib = u.ru_maxrss;
        return m;
    }

    void Settle() {
        if (Done_) return;
        Done_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        std::printf(
            "firstpaint first_ms=%.2f settled_ms=%.2f cpu_ms=%.2f maxrss_kib=%ld passes=%d "
            "width=%d height=%d\n",
            First_.Ms, Last_.Ms, Last_.CpuMs, Last_.MaxRssKib, Passes_,
            Window_ ? Window_->width() : 0, Window_ ? Window_->height() : 0);
        std::fflush(stdout);
        CopySmaps("");
        Then_();
    }

  public:
    static void CopySmaps(const char* suffix) {
        const char* target = std::getenv("BRIKOLO_BENCH_SMAPS");
        if (!target || !*target) return;
        std::FILE* in = std::fopen("/proc/self/smaps", "r");
        std::FILE* out = std::fopen((std::string(target) + suffix).c_str(), "w");
        char buffer[65536];
        for (std::size_t n; in && out && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            std::fwrite(buffer, 1, n, out);
        if (in) std::fclose(in);
        if (out) std::fclose(out);
    }

  private:
    QPointer<QWidget> Window_;
    std::function<void()> Then_;
    QTimer Quiet_;
    TMark First_, Last_;
    int Depth_ = 0;
    int Passes_ = 0;
    bool Painted_ = false;
    bool Done_ = false;
};

}  // namespace brikolo::bench
