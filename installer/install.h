#pragma once
// What the copy page and the uninstaller share: the names of the installed
// pieces, product-relative list entries, the program group, copying and
// emptying folders, and the progress gauge.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

inline const QString kUninstallKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
inline const QString kUninstallerName = QStringLiteral("uninstall");
inline const QString kLauncherName = QStringLiteral("Kelvo");
// The uninstall shortcut's icon, saved beside the installed uninstaller.
inline const QString kUninstallerIconName = QStringLiteral("uninstall.png");

// The full path of a product-relative list entry ("\Language\russian.lng")
// under `folder`, or empty when the entry could leave the folder: it must
// begin with a separator and every field must be a plain name (no "..", no
// ".", no empty field). Backslashes and slashes both separate.
QString EntryPath(const QString& folder, const QString& entry);

// True when no folder between `folder` and `path` (both inclusive of the
// folders, not of `path` itself) is a symbolic link, so that working on
// `path` stays inside `folder`.
bool NoLinksBetween(const QString& folder, const QString& path);

// The levels of a program group name: fields split at backslashes and
// slashes; empty fields, "." and ".." are dropped so that the group stays
// inside the Programs folder.
QStringList GroupLevels(const QString& group);
// `programs` + the group's levels.
QString GroupFolder(const QString& programs, const QString& group);

// The user's Programs folder: the platform's answer, else the registry's
// shell-folder values.
QString LookUpProgramsFolder();

// The folder part of ExeName (all its fields but the last), "/"-separated,
// empty for a bare name.
QString ExeFolderPart(const QString& exeName);
QString ExeRelativePath(const QString& exeName);

// Copies `from` to `to`, replacing `to` through a temporary file and a
// rename. Returns 0 or the system's error code. Programs (an ELF image, or
// `executable`) get execute permission.
int CopyFileReplacing(const QString& from, const QString& to, bool executable = false);
bool MakeExecutable(const QString& path);

// Deletes everything inside `folder`: real folders are emptied and removed,
// everything else (links included, never followed) is deleted. Failures are
// ignored.
void EmptyFolder(const QString& folder);

// True when emptying `folder` cannot reach the user's home or the root: an
// absolute path, not a link, neither "/" nor the home folder nor above it.
bool IsRemovableProductFolder(const QString& folder);

// A path for a command line: as it stands, or in double quotes (with ",
// \, $ and ` escaped) when it holds anything a shell would take apart.
QString CommandLineArgument(const QString& path);

// Plain message box without owner. When BRIKOLO_DIALOG_LOG names a file the
// box is not shown; "title | text" is appended to that file instead.
inline constexpr const char* kDialogLogVariable = "BRIKOLO_DIALOG_LOG";
void TellUser(const QString& title, const QString& text);

// "<prefix>: <code>", without doubling a colon the prefix already ends with.
QString ErrorText(const QString& prefix, int code);

class QGroupBox;
// A group box drawn in the dialog manner: an etched frame with the title
// standing on its top line.
void StyleGroupBox(QGroupBox* box, const QColor& background);

// Horizontal progress bar showing its percentage, the filled part navy.
class TGauge : public QWidget {
  public:
    explicit TGauge(QWidget* parent);
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    int Progress() const { return progress_; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    void SetProgress(int v);
    int PercentDone() const;
    QColor ForeColor = QColor(0, 0, 128);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    int min_ = 1;
    int max_ = 100;
    int progress_ = 1;
};
