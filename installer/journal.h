#pragma once
// What one installation run has written, so that a cancel or a failure takes
// back exactly that, last first, and puts back what the run replaced. Files
// that a run replaces keep a second name until the run has ended either way.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/fileops.h"

namespace brikolo::installer {

using TFolderHandle = std::shared_ptr<const platform::TFolder>;

class TInstallJournal {
  public:
    TInstallJournal() = default;
    ~TInstallJournal();
    TInstallJournal(const TInstallJournal&) = delete;
    TInstallJournal& operator=(const TInstallJournal&) = delete;

    // The run wrote `name` in `folder`; `kept` is the second name of the file
    // it replaced there, empty when there was none.
    void FileWritten(const TFolderHandle& folder, const QString& name, const QString& kept);
    // The run made the folder `name` in `parent`.
    void FolderMade(const TFolderHandle& parent, const QString& name);
    // The run made these folders by their paths, outermost first.
    void PathsMade(const QStringList& paths);

    // Takes back what the run wrote, last first: files it made go, files it
    // replaced come back, folders it made go when they are empty.
    void Undo();
    // Keeps what the run wrote; the files it replaced go.
    void Commit();
    bool IsEmpty() const { return Steps.empty(); }

  private:
    struct TStep {
        std::function<void()> Undo;
        std::function<void()> Commit;
    };
    std::vector<TStep> Steps;
};

// Removes the folder `path` when it is empty; links are never followed at
// its own name.
void RemoveEmptyFolder(const QString& path);

}  // namespace brikolo::installer
