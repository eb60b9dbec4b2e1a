/*
 * Saves and loads games through the engine and reports file errors through the shell, putting the
 * file name in place of "###" in the message.
 */
#include "shell/savedgame.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <fstream>

#include "engine/messages.h"
#include "platform/savefile.h"

namespace brikolo {

namespace {

void ShowFileError(IGameShell& shell, const msg::TText& text, const QString& path) {
    const std::string name = QFileInfo(path).fileName().toStdString();
    shell.ShowMessageBox(TMsgKind::Error,
                         ReplaceAll(shell.Text(text.Key, text.Builtin), "###", name), mbOK);
}

}  // namespace

// When the engine yields no bytes, the result is false with no message. A failed write shows an
// error.
bool SaveGameFile(TEngine& engine, IGameShell& shell, const QString& path) {
    const std::optional<std::string> bytes = engine.SaveGameBytes();
    if (!bytes) return false;
    if (platform::WriteWholeFile(path, QByteArray::fromStdString(*bytes))) return true;
    ShowFileError(shell, msg::ErrorWritingTheFile, path);
    return false;
}

// Nothing happens while a move is in progress. Only a failure to open is reported here; the rest
// of the loading is left to the engine.
void LoadGameFile(TEngine& engine, IGameShell& shell, const QString& path) {
    if (engine.MoveInProgress()) return;
    // Read as a stream: the reader takes only the records it needs, however
    // large the file is.
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!in) {
        ShowFileError(shell, msg::ErrorOpeningTheFile, path);
        return;
    }
    engine.LoadGameBytes(in, QFileInfo(path).fileName().toStdString());
}

}  // namespace brikolo
