#pragma once
// What a running program has loaded, for checking what its start costs.
#include <QString>

namespace platform {

// Copies the list of files mapped into this process (/proc/self/maps) to
// `path`; false when it cannot be read or written.
bool SaveMappedFiles(const QString& path);

}  // namespace platform
