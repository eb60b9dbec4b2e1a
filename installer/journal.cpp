/*
 * Each change a run makes is stored as a pair of closures in Steps, in the order the changes
 * happened: one closure takes the change back, the other settles it. Undo runs the take-back
 * closures newest first. Commit runs the settle closures oldest first. Both then empty the list,
 * so a second call of either does nothing.
 */
#include "installer/journal.h"

namespace brikolo::installer {

TInstallJournal::~TInstallJournal() {
    // A run that ended neither way keeps what it wrote, as after a kill;
    // what it replaced stays under its second name rather than being lost.
}

void TInstallJournal::FileWritten(const TFolderHandle& folder, const QString& name,
                                  const QString& kept) {
    // The closures hold copies of the shared folder handle, so that folder stays alive until the
    // step has run or been cleared.
    Steps.push_back({[folder, name, kept] {
                         if (kept.isEmpty())
                             folder->RemoveFile(name);
                         else
                             folder->PutBack(kept, name);
                     },
                     [folder, kept] {
                         if (!kept.isEmpty()) folder->RemoveFile(kept);
                     }});
}

void TInstallJournal::FolderMade(const TFolderHandle& parent, const QString& name) {
    Steps.push_back({[parent, name] { parent->RemoveFolder(name); }, nullptr});
}

void TInstallJournal::PathsMade(const QStringList& paths) {
    for (const QString& path : paths)
        Steps.push_back({[path] { RemoveEmptyFolder(path); }, nullptr});
}

void TInstallJournal::Undo() {
    for (auto step = Steps.rbegin(); step != Steps.rend(); ++step)
        if (step->Undo) step->Undo();
    Steps.clear();
}

void TInstallJournal::Commit() {
    for (const TStep& step : Steps)
        if (step.Commit) step.Commit();
    Steps.clear();
}

void RemoveEmptyFolder(const QString& path) {
    QString clean = path;
    while (clean.size() > 1 && clean.endsWith(QChar('/'))) clean.chop(1);
    const qsizetype slash = clean.lastIndexOf(QChar('/'));
    if (slash < 0 || clean.size() < 2) return;
    platform::TFolder parent;
    // A slash at position 0 means the folder sits right under the root: "/opt" opens "/" and
    // removes "opt" there.
    if (platform::TFolder::OpenResolved(slash == 0 ? QStringLiteral("/") : clean.left(slash),
                                        parent) == 0)
        parent.RemoveFolder(clean.mid(slash + 1));
}

}  // namespace brikolo::installer
