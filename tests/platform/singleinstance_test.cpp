// The single-instance check between real processes (instance_probe), and
// the folder it keeps its lock and socket in.
#include "platform/singleinstance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using platform::TSingleInstance;

// A private runtime folder per test, so parallel runs never meet.
class SingleInstance : public ::testing::Test {
  protected:
    // Runs the instance_probe program as real processes under a private XDG_RUNTIME_DIR and reads
    // what they print: "first" from the start that took the name, "second" from a later start, and
    // a "heard <message>" line from the first for each later start's message. Start, NextLine and
    // Finish wrap QProcess with timeouts, so a hung probe fails the test instead of blocking it.
    // The cases cover one-by-one and simultaneous starts, a killed first instance and different
    // names. The last test checks where TSingleInstance::Folder puts its lock and socket: the
    // runtime folder, a per-user folder under TMPDIR, or none.
    void SetUp() override {
        ASSERT_TRUE(Runtime.isValid());
        // Mode 0700 makes the runtime folder closed to others, which the last test shows Folder
        // requires before it will use it.
        ASSERT_EQ(chmod(QFile::encodeName(Runtime.path()).constData(), 0700), 0);
        Env = QProcessEnvironment::systemEnvironment();
        // Only the child processes get this environment; the test process's own XDG_RUNTIME_DIR is
        // left as it was.
        Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime.path());
    }

    std::unique_ptr<QProcess> Start(const QString& name, const QByteArray& message) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(Env);
        // BRIKOLO_INSTANCE_PROBE is a macro holding the probe's path; the probe takes the instance
        // name and the message to pass on.
        p->start(QStringLiteral(BRIKOLO_INSTANCE_PROBE), {name, QString::fromUtf8(message)});
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value; a failed start still returns the process.
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    // The next line the process prints, without its end; empty after 20 s.
    static QByteArray NextLine(QProcess& p) {
        // Up to 200 rounds of 100 ms, 20 s in all, waiting until a whole line has arrived.
        for (int i = 0; i < 200 && !p.canReadLine(); ++i) p.waitForReadyRead(100);
        return p.readLine().trimmed();
    }

    static void Finish(QProcess& p) {
        // A process still running after 20 s is killed, and the second wait reaps it so its exit
        // status can be read.
        if (!p.waitForFinished(20000)) p.kill();
        p.waitForFinished(5000);
    }

    QTemporaryDir Runtime;
    QProcessEnvironment Env;
};

TEST_F(SingleInstance, TheFirstHearsEveryLaterStartWhichEnds) {
    auto first = Start(QStringLiteral("Brikolo"), "Brikolo");
    // The first start must have claimed the name before any later one begins, so which process is
    // first is fixed.
    ASSERT_EQ(NextLine(*first), "first");
    struct Case {
        const char* name;
        QByteArray sent, heard;
    };
    const Case cases[] = {
        {"the caption", "Brikolo", "Brikolo"},
        {"a Cyrillic caption", "Брикольо", "Брикольо"},
        {"an empty caption", "", ""},
        {"a caption of two lines arrives as one", "one\ntwo", "one two"},
        {"a long caption", QByteArray(3000, 'x'), QByteArray(3000, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each later start passes its message to the first, prints "second" and exits normally
        // with code 0.
        auto later = Start(QStringLiteral("Brikolo"), c.sent);
        Finish(*later);
        EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later->exitCode(), 0);
        EXPECT_EQ(later->readAllStandardOutput().trimmed(), "second");
        // trimmed() turns the expected line for the empty caption into "heard", matching what
        // NextLine returns after its own trim.
        EXPECT_EQ(NextLine(*first), ("heard " + c.heard).trimmed());
    }
    // After "heard end" the first instance is expected to end by itself with code 0.
    auto end = Start(QStringLiteral("Brikolo"), "end");
    Finish(*end);
    EXPECT_EQ(NextLine(*first), "heard end");
    Finish(*first);
    EXPECT_EQ(first->exitCode(), 0);
    // Once the first has ended, the next start is a first one again.
    auto next = Start(QStringLiteral("Brikolo"), "Brikolo");
    // The name is free again, so this start reports "first"; it is killed because nothing sends it
    // "end".
    EXPECT_EQ(NextLine(*next), "first");
    next->kill();
    Finish(*next);
}

TEST_F(SingleInstance, AKilledFirstInstanceLeavesTheNameFree) {
    auto first = Start(QStringLiteral("Brikolo"), "x");
    ASSERT_EQ(NextLine(*first), "first");
    first->kill();  // no clean-up: its socket file stays behind
    Finish(*first);
    // The stale socket file remains, so a new start must tell a leftover file apart from a live
    // first instance.
    EXPECT_TRUE(QFile::exists(Runtime.filePath(QStringLiteral("Brikolo.socket"))));
    auto again = Start(QStringLiteral("Brikolo"), "x");
    ASSERT_EQ(NextLine(*again), "first");
    auto later = Start(QStringLiteral("Brikolo"), "after the kill");
    Finish(*later);
    EXPECT_EQ(later->readAllStandardOutput().trimmed(), "second");
    // The new first instance hears later starts through the socket it set up in place of the stale
    // one.
    EXPECT_EQ(NextLine(*again), "heard after the kill");
    again->kill();
    Finish(*again);
}

TEST_F(SingleInstance, OfManyStartsAtOnceExactlyOneIsFirstAndHearsTheOthers) {
    constexpr int Count = 6;
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < Count; ++i)
        starts.push_back(Start(QStringLiteral("Brikolo"), QByteArray::number(i)));
    int firstIndex = -1;
    for (int i = 0; i < Count; ++i) {
        // Each process's line is read in start order; every one must be "first" or "second", and a
        // second "first" is reported.
        const QByteArray line = NextLine(*starts[static_cast<std::size_t>(i)]);
        if (line == "first") {
            EXPECT_EQ(firstIndex, -1) << "two first instances";
            firstIndex = i;
        } else {
            EXPECT_EQ(line, "second");
        }
    }
    ASSERT_NE(firstIndex, -1);
    QProcess& first = *starts[static_cast<std::size_t>(firstIndex)];
    std::vector<QByteArray> heard;
    // The first hears the other five in no fixed order, so both lists are compared sorted; with
    // indexes 0 to 5 and, say, 2 first, the expected lines are "heard 0", "heard 1", "heard 3",
    // "heard 4", "heard 5".
    for (int i = 0; i < Count - 1; ++i) heard.push_back(NextLine(first));
    std::sort(heard.begin(), heard.end());
    std::vector<QByteArray> expected;
    for (int i = 0; i < Count; ++i)
        if (i != firstIndex) expected.push_back("heard " + QByteArray::number(i));
    EXPECT_EQ(heard, expected);
    // Only the first is still running; it is killed, and Finish then reaps every process.
    first.kill();
    for (auto& p : starts) Finish(*p);
}

TEST_F(SingleInstance, OtherNamesDoNotMeet) {
    // Different names get separate locks, so both starts report "first".
    auto a = Start(QStringLiteral("Brikolo-1111"), "a");
    auto b = Start(QStringLiteral("Brikolo-2222"), "b");
    EXPECT_EQ(NextLine(*a), "first");
    EXPECT_EQ(NextLine(*b), "first");
    a->kill();
    b->kill();
    Finish(*a);
    Finish(*b);
}

// The folder: the runtime folder only when it is the user's own and closed
// to others, else one of the user's in the temporary folder; never a
// planted link or a folder others may write to.
TEST(SingleInstanceFolder, OnlyAFolderOfTheUsersOwn) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString open = scratch.filePath(QStringLiteral("open"));
    const QString closed = scratch.filePath(QStringLiteral("closed"));
    const QString tmp = scratch.filePath(QStringLiteral("tmp"));
    for (const QString& d : {open, closed, tmp}) ASSERT_TRUE(QDir().mkpath(d));
    // "open" is writable by everyone and "closed" by its owner only; only "closed" is expected to
    // be used as the runtime folder.
    chmod(QFile::encodeName(open).constData(), 0777);
    chmod(QFile::encodeName(closed).constData(), 0700);
    const QString link = scratch.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(closed, link));
    // The per-user fallback Folder is expected to return: brikolo-<effective uid> under TMPDIR.
    const QString own = tmp + QStringLiteral("/brikolo-%1").arg(geteuid());

    // Saved so the end of the test can restore them; qgetenv gives a null array for an unset
    // variable, which is how unset is told apart from empty.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp));
    struct Case {
        const char* name;
        QString runtime, expected;
    };
    // A link to the closed folder is refused even though the folder it leads to would be accepted.
    const Case cases[] = {
        {"the runtime folder", closed, closed},
        {"open to everyone", open, own},
        {"a link to a good folder", link, own},
        {"missing", scratch.filePath(QStringLiteral("none")), own},
        {"unset", QString(), own},
    };
    // Every case but the first expects the same per-user folder under TMPDIR.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.runtime));
        EXPECT_EQ(TSingleInstance::Folder(), c.expected);
    }
    struct stat st {};
    // lstat, not stat, so the check looks at the folder itself rather than at anything a link
    // there leads to; its mode must be 0700.
    ASSERT_EQ(lstat(QFile::encodeName(own).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A link planted where the user's folder would be is refused; the
    // program then runs as if alone and writes nothing through the link.
    const QString tmp2 = scratch.filePath(QStringLiteral("tmp2"));
    ASSERT_TRUE(QDir().mkpath(tmp2));
    const QString target = scratch.filePath(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(target));
    chmod(QFile::encodeName(target).constData(), 0700);
    // A link planted at the exact fallback name, leading to a folder that would otherwise be
    // accepted.
    ASSERT_TRUE(QFile::link(target, tmp2 + QStringLiteral("/brikolo-%1").arg(geteuid())));
    qputenv("TMPDIR", QFile::encodeName(tmp2));
    qunsetenv("XDG_RUNTIME_DIR");
    // With no usable folder, Folder returns an empty string.
    EXPECT_EQ(TSingleInstance::Folder(), QString());
    {
        TSingleInstance a(QStringLiteral("Brikolo")), b(QStringLiteral("Brikolo"));
        // Both claims succeed: with no folder each object acts as if alone, so two of the same
        // name both believe they are first.
        EXPECT_TRUE(a.Claim("a"));
        EXPECT_TRUE(b.Claim("b"));
    }
    // Nothing, neither lock nor socket, was made through the link in its target.
    EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // Restoring keeps later tests in this process from seeing this test's values.
    if (savedRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
}

}  // namespace
