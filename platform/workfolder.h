#pragma once
// A private folder for the work files of one run, in the temporary folder.
// Its name carries the process id and the folder stays locked while the run
// lives, so a later run can tell the folders that a killed run left behind
// and remove them.
#include <QString>

#include "platform/fileops.h"

namespace platform {

class TWorkFolder {
  public:
    TWorkFolder() = default;
    ~TWorkFolder();
    TWorkFolder(const TWorkFolder&) = delete;
    TWorkFolder& operator=(const TWorkFolder&) = delete;

    // Makes "<parent>/<prefix>-<process id>-XXXXXX", readable by its owner
    // alone. `prefix` is one plain name.
    FileError Create(const QString& parent, const QString& prefix);
    bool IsValid() const { return Lock >= 0; }
    // No trailing separator.
    const QString& Path() const { return FolderPath; }
    // Removes the folder with everything in it (never through a link) and
    // releases it. The folder stays when this is not called.
    FileError Remove();

    // Removes the folders "<parent>/<prefix>-<pid>-XXXXXX" of this user whose
    // process is gone and which nobody holds. Returns how many went.
    static int RemoveStale(const QString& parent, const QString& prefix);

  private:
    void Release();
    QString FolderPath;
    int Lock = -1;
};

}  // namespace platform
