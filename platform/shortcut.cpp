#include "platform/shortcut.h"

#include <QDir>
#include <QFileInfo>

#include "platform/savefile.h"

namespace platform {

QString DesktopExecArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString arg = argument;
    arg.replace(QChar('%'), QStringLiteral("%%"));
    bool quote = arg.isEmpty();
    for (const QChar c : arg)
        if (reserved.contains(c)) quote = true;
    if (!quote) return arg;
    QString out = QStringLiteral("\"");
    for (const QChar c : arg) {
        if (c == QChar('"') || c == QChar('`') || c == QChar('$') || c == QChar('\\'))
            out += QChar('\\');
        out += c;
    }
    return out + QChar('"');
}

QString DesktopExecLine(const QString& target, const QStringList& arguments) {
    QStringList parts{DesktopExecArgument(target)};
    for (const QString& a : arguments) parts << DesktopExecArgument(a);
    return parts.join(QChar(' '));
}

QString DesktopEscape(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QChar('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QChar('\n'))
            out += QStringLiteral("\\n");
        else if (c == QChar('\r'))
            out += QStringLiteral("\\r");
        else if (c == QChar('\t'))
            out += QStringLiteral("\\t");
        else if (c == QChar(' ') && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

QByteArray DesktopEntryText(const ShellLink& link) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + DesktopEscape(link.name) + QChar('\n');
    if (!link.description.isEmpty())
        text += QStringLiteral("Comment=") + DesktopEscape(link.description) + QChar('\n');
    text += QStringLiteral("Exec=") + DesktopEscape(DesktopExecLine(link.target, link.arguments)) +
            QChar('\n');
    if (!link.workingFolder.isEmpty())
        text += QStringLiteral("Path=") + DesktopEscape(link.workingFolder) + QChar('\n');
    if (!link.iconPath.isEmpty())
        text += QStringLiteral("Icon=") + DesktopEscape(link.iconPath) + QChar('\n');
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

bool SaveShellLink(const ShellLink& link, const QString& file) {
    if (!WriteWholeFile(file, DesktopEntryText(link))) return false;
    // Desktop environments start only entries their owner may run.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    return true;
}

}  // namespace platform
