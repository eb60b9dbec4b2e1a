#include "installer/install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QPainter>
#include <QRandomGenerator>
#include <cerrno>
#include <vector>

#include "installer/archive.h"
#include "platform/folders.h"
#include "platform/registry.h"

namespace {
QStringList Fields(const QString& text) {
    QString t = text;
    t.replace(QChar('\\'), QChar('/'));
    return t.split(QChar('/'));
}

QString NoSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QChar('/'))) path.chop(1);
    return path;
}
}  // namespace

QString EntryPath(const QString& folder, const QString& entry) {
    if (folder.isEmpty() || entry.size() < 2) return {};
    if (entry[0] != QChar('\\') && entry[0] != QChar('/')) return {};
    const QStringList fields = Fields(entry.mid(1));
    for (const QString& f : fields)
        if (!IsBareFileName(f)) return {};
    return NoSlash(folder) + QChar('/') + fields.join(QChar('/'));
}

bool NoLinksBetween(const QString& folder, const QString& path) {
    const QString base = NoSlash(folder);
    if (QFileInfo(base).isSymLink()) return false;
    if (!path.startsWith(base + QChar('/'))) return false;
    const QStringList fields = path.mid(base.size() + 1).split(QChar('/'));
    QString at = base;
    for (qsizetype i = 0; i + 1 < fields.size(); ++i) {
        at += QChar('/') + fields[i];
        if (QFileInfo(at).isSymLink()) return false;
    }
    return true;
}

QStringList GroupLevels(const QString& group) {
    QStringList levels;
    for (const QString& f : Fields(group))
        if (IsBareFileName(f)) levels << f;
    return levels;
}

QString GroupFolder(const QString& programs, const QString& group) {
    QString path = NoSlash(programs);
    for (const QString& level : GroupLevels(group)) path += QChar('/') + level;
    return path;
}

QString LookUpProgramsFolder() {
    QString programs = platform::ProgramsFolder();
    if (programs.isEmpty())
        programs = platform::Registry::ReadString(
            platform::kCurrentUser,
            QStringLiteral(
                "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Explorer\\Shell Folders"),
            QStringLiteral("Programs"));
    if (programs.isEmpty())
        programs = platform::Registry::ReadString(
            platform::kCurrentUser,
            QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"),
            QStringLiteral("Programs"));
    return programs;
}

QString ExeRelativePath(const QString& exeName) {
    return Fields(exeName).join(QChar('/'));
}

QString ExeFolderPart(const QString& exeName) {
    QStringList fields = Fields(exeName);
    fields.removeLast();
    return fields.join(QChar('/'));
}

bool MakeExecutable(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::stat(p.constData(), &st) != 0) return false;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::chmod(p.constData(), (st.st_mode | 0111) & ~mask & 07777) == 0;
}

int CopyFileReplacing(const QString& from, const QString& to, bool executable) {
    const QByteArray src = QFile::encodeName(from);
    const int in = ::open(src.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    char head[4] = {};
    const bool elf = ::pread(in, head, 4, 0) == 4 && head[0] == 0x7F && head[1] == 'E' &&
                     head[2] == 'L' && head[3] == 'F';
    const QFileInfo target(to);
    const QByteArray dst = QFile::encodeName(to);
    QByteArray tmp;
    int out = -1;
    for (int attempt = 0; attempt < 16 && out < 0; ++attempt) {
        tmp = QFile::encodeName(
            target.absolutePath() + QStringLiteral("/.") + target.fileName() +
            QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0')));
        out = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     (executable || elf) ? 0777 : 0666);
        if (out < 0 && errno != EEXIST) break;
    }
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return code;
    }
    int code = 0;
    std::vector<char> buffer(65536);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            code = errno;
            break;
        }
        if (got == 0) break;
        ssize_t done = 0;
        while (done < got) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                code = errno;
                break;
            }
            done += put;
        }
        if (code) break;
    }
    ::close(in);
    if (::close(out) != 0 && code == 0) code = errno;
    if (code == 0 && ::rename(tmp.constData(), dst.constData()) != 0) code = errno;
    if (code != 0) ::unlink(tmp.constData());
    return code;
}

void EmptyFolder(const QString& folder) {
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& e : entries) {
        const QString path = e.absoluteFilePath();
        if (e.isDir() && !e.isSymLink()) {
            EmptyFolder(path);
            QDir().rmdir(path);
        } else {
            ::unlink(QFile::encodeName(path).constData());
        }
    }
}

bool IsRemovableProductFolder(const QString& folder) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) return false;
    const QString clean = QDir::cleanPath(folder);
    if (clean != NoSlash(folder) || clean == QStringLiteral("/")) return false;
    const QString home = QDir::cleanPath(QDir::homePath());
    if (clean == home || home.startsWith(clean + QChar('/'))) return false;
    return !QFileInfo(clean).isSymLink();
}

QString CommandLineArgument(const QString& path) {
    static const QString special = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`[]{}!");
    bool quote = path.isEmpty();
    for (const QChar c : path)
        if (special.contains(c)) quote = true;
    if (!quote) return path;
    QString out = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c == QChar('"') || c == QChar('\\') || c == QChar('$') || c == QChar('`'))
            out += QChar('\\');
        out += c;
    }
    return out + QChar('"');
}

void TellUser(const QString& title, const QString& text) {
    const QString log = qEnvironmentVariable(kDialogLogVariable);
    if (!log.isEmpty()) {
        QFile f(log);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write((title + QStringLiteral(" | ") + text + QChar('\n')).toUtf8());
        return;
    }
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}

QString ErrorText(const QString& prefix, int code) {
    QString p = prefix;
    if (p.endsWith(QChar(':'))) p.chop(1);
    return p + QStringLiteral(": ") + QString::number(code);
}

void StyleGroupBox(QGroupBox* box, const QColor& background) {
    box->setStyleSheet(
        QStringLiteral(
            "QGroupBox { border: 2px groove palette(mid); border-radius: 0px; margin-top: 6px; }"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: "
            "6px;"
            " padding: 0px 2px; background-color: %1; }")
            .arg(background.name()));
}

// ---------------------------------------------------------------- TGauge

TGauge::TGauge(QWidget* parent) : QWidget(parent) {}

void TGauge::SetMinValue(int v) {
    min_ = v;
    update();
}
void TGauge::SetMaxValue(int v) {
    max_ = v;
    update();
}
void TGauge::SetProgress(int v) {
    progress_ = v;
    update();
}

int TGauge::PercentDone() const {
    if (max_ <= min_) return progress_ >= max_ ? 100 : 0;
    const int p = std::clamp(progress_, min_, max_);
    return static_cast<int>((static_cast<qint64>(p) - min_) * 100 /
                            (static_cast<qint64>(max_) - min_));
}

void TGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect outer = rect();
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(outer.topLeft(), outer.topRight());
    p.drawLine(outer.topLeft(), outer.bottomLeft());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(outer.bottomLeft(), outer.bottomRight());
    p.drawLine(outer.topRight(), outer.bottomRight());
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    const int percent = PercentDone();
    const int filled = inner.width() * percent / 100;
    const QRect done(inner.left(), inner.top(), filled, inner.height());
    const QRect rest(inner.left() + filled, inner.top(), inner.width() - filled, inner.height());
    p.fillRect(inner, Qt::white);
    p.fillRect(done, ForeColor);
    const QString text = QString::number(percent) + QChar('%');
    p.setFont(font());
    p.setClipRect(rest);
    p.setPen(ForeColor);
    p.drawText(inner, Qt::AlignCenter, text);
    p.setClipRect(done);
    p.setPen(Qt::white);
    p.drawText(inner, Qt::AlignCenter, text);
}
