/*
 * Turns the setup and uninstall command lines into command records, and runs both programs with no
 * window. RunUnattendedSetup starts the package with StartSetup and fills the wizard's choices
 * from the options or their defaults. It then hands that state, with a quiet view, to
 * TInstallation, and every return after the start passes through EndSetup and ExitCode.
 * RunUnattendedUninstall finds the uninstaller in the named product folder and starts a TRemoval
 * with a private work folder. It removes the product only when the removal's data name that same
 * folder. Failures and notes go to stderr through Say, each prefixed by the program's name.
 */
#include "installer/unattended.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

#include "installer/install.h"
#include "installer/installation.h"
#include "installer/removal.h"
#include "installer/startup.h"
#include "installer/texts.h"
#include "platform/fileops.h"
#include "platform/folders.h"
#include "platform/stopsignal.h"
#include "platform/workfolder.h"

namespace brikolo::installer {

namespace {

void Say(const char* program, const QString& text) {
    // One line per failure: a reason on a line of its own joins its failure.
    QString line = text;
    // Every newline, not just the first, becomes ": ", so "Cannot copy a.dll\nAccess denied"
    // prints as "setup: Cannot copy a.dll: Access denied".
    line.replace(QChar('\n'), QStringLiteral(": "));
    std::fprintf(stderr, "%s: %s\n", program, line.toLocal8Bit().constData());
}

// The installation's view with no window. Action, item and progress texts are dropped, each
// reported failure goes to stderr as a setup line, and Hold blocks in WaitForStopSignal.
class TQuietInstallView : public IInstallView {
  public:
    void ShowAction(const QString&) override {}
    void ShowItem(const QString&) override {}
    void ShowProgress(int, int) override {}
    void ReportFailure(const QString& line) override { Say("setup", line); }
    void OpenGroupFolder(const QString&) override {}
    void LetEventsThrough() override {}
    void Hold() override { platform::WaitForStopSignal(); }
};

// The removal's view with no window: every callback does nothing, so RunUnattendedUninstall reads
// failures and kept items from TRemoval after Remove returns.
class TQuietRemovalView : public IRemovalView {
  public:
    void ShowAction(const QString&) override {}
    void ShowItem(const QString&) override {}
    void ShowProgress(int, int) override {}
    void LetEventsThrough() override {}
};

// "--key=value" into `value`; true when `argument` is that option.
bool Option(const QString& argument, const char* key, std::optional<QString>& value) {
    // For key "folder" the prefix is "--folder=". So "--folder=/opt" sets value to "/opt", and
    // "--folder=" sets an empty string that still counts as given. A repeated option keeps its
    // last value.
    const QString prefix = QStringLiteral("--") + QString::fromUtf8(key) + QChar('=');
    if (!argument.startsWith(prefix)) return false;
    value = argument.mid(prefix.size());
    return true;
}

bool IsHelp(const QString& argument) {
    return argument == QStringLiteral("--help") || argument == QStringLiteral("-h");
}

// Matches without regard to case, either the list entry with any ".ini" ending dropped or the name
// LanguageName gives for that index. So "english.ini" answers to "English". The first match wins,
// and -1 means none matched.
int LanguageIndex(const TSetupState& state, const QString& wanted) {
    for (int i = 0; i < state.LanguageList.size(); ++i) {
        QString entry = state.LanguageList[i];
        if (entry.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive)) entry.chop(4);
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0 ||
            LanguageName(state, i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

}  // namespace

// Each argument is --help or -h, --unattended, or one of the five --key=value options; anything
// else is an error. Only the first unknown argument is recorded, and later arguments are still
// read, so a later --help still sets Help.
TSetupCommand ParseSetupCommand(const QStringList& arguments) {
    TSetupCommand command;
    for (const QString& a : arguments) {
        if (IsHelp(a))
            command.Help = true;
        else if (a == QStringLiteral("--unattended"))
            command.Unattended = true;
        else if (!Option(a, "language", command.Language) && !Option(a, "name", command.Name) &&
                 !Option(a, "company", command.Company) && !Option(a, "folder", command.Folder) &&
                 !Option(a, "group", command.Group) && command.Error.isEmpty())
            command.Error = QStringLiteral("not an option: %1").arg(a);
    }
    // A value option without --unattended is an error unless help was asked for or an earlier
    // error is already recorded; "--name=Ann" alone gives "the options are for --unattended".
    const bool unattendedOnly =
        command.Language || command.Name || command.Company || command.Folder || command.Group;
    if (command.Error.isEmpty() && unattendedOnly && !command.Unattended && !command.Help)
        command.Error = QStringLiteral("the options are for --unattended");
    return command;
}

// An argument starting with "--" other than the two known ones is an error, and the first one is
// kept. Every other argument is collected as a candidate product folder.
TUninstallCommand ParseUninstallCommand(const QStringList& arguments) {
    TUninstallCommand command;
    QStringList folders;
    for (const QString& a : arguments) {
        if (IsHelp(a))
            command.Help = true;
        else if (a == QStringLiteral("--unattended"))
            command.Unattended = true;
        else if (a.startsWith(QStringLiteral("--")) && command.Error.isEmpty())
            command.Error = QStringLiteral("not an option: %1").arg(a);
        else
            folders << a;
    }
    // With --unattended exactly one folder must be given, and without it none may be. Help and an
    // earlier error skip these checks.
    if (command.Error.isEmpty() && !command.Help) {
        if (command.Unattended && folders.size() != 1)
            command.Error = QStringLiteral("--unattended takes the product folder");
        else if (!command.Unattended && !folders.isEmpty())
            command.Error = QStringLiteral("a product folder goes with --unattended");
    }
    // The first folder is stored even when an error was recorded.
    if (!folders.isEmpty()) command.ProductFolder = folders.first();
    return command;
}

QString SetupUsage() {
    return QStringLiteral(
        "Usage: setup [--unattended [OPTION]...]\n"
        "Installs the program this setup carries. Without options it shows its wizard.\n"
        "\n"
        "  --unattended       install with no window, with the wizard's defaults;\n"
        "                     every failure is one line on the error output\n"
        "  --language=NAME    the language of the texts: english, russian, ukrainian\n"
        "                     (the last language of the package when not given)\n"
        "  --name=TEXT        the user's name to record\n"
        "  --company=TEXT     the user's company to record\n"
        "  --folder=DIR       the folder that receives the product's folder\n"
        "  --group=NAME       the program group of the menu (the product's name)\n"
        "  --help             this text\n"
        "\n"
        "Exit codes: 0 installed, 1 cancelled, 2 failed.\n");
}

QString UninstallUsage() {
    return QStringLiteral(
        "Usage: uninstall [--unattended PRODUCT_FOLDER]\n"
        "Removes the program its installation data name. Without options it shows its window.\n"
        "\n"
        "  --unattended PRODUCT_FOLDER   remove the program installed in PRODUCT_FOLDER, with\n"
        "                                no window; every failure is one line on the error output\n"
        "  --help                        this text\n"
        "\n"
        "Exit codes: 0 removed, 1 cancelled, 2 failed.\n");
}

int RunUnattendedSetup(const TSetupCommand& command, const QString& archivePath,
                       const QString& shownPath) {
    TSetupState state;
    const TStartup startup = StartSetup(state, archivePath, shownPath);
    // Every return after StartSetup goes through end, so EndSetup runs on each path, the failed
    // start included, and the exit code comes from ExitCode.
    auto end = [&](TSetupOutcome outcome) {
        EndSetup(state);
        return ExitCode(outcome);
    };
    if (startup.Status != TStartupStatus::Ok) {
        Say("setup", startup.Message);
        return end(TSetupOutcome::Failed);
    }
    // Without --language the last entry of the package's language list is used, as the usage text
    // says.
    int language = static_cast<int>(state.LanguageList.size()) - 1;
    if (command.Language) {
        language = LanguageIndex(state, *command.Language);
        if (language < 0) {
            Say("setup",
                QStringLiteral("the package has no language \"%1\"").arg(*command.Language));
            return end(TSetupOutcome::Failed);
        }
    }
    ChooseLanguage(state, language);
    // Name and company fall back to the prefilled values. The folder is resolved against the
    // current directory only when given; otherwise the InstallParent already in the state stays.
    state.UserName = command.Name ? *command.Name : PrefilledUserName(state);
    state.UserCompany = command.Company ? *command.Company : PrefilledUserCompany(state);
    if (command.Folder) state.InstallParent = InstallFolder(*command.Folder, QDir::currentPath());
    // The group defaults to the product's foreign name, not ShownProductName, and must pass
    // IsGroupName before the installation runs.
    state.ProgramGroup = command.Group ? *command.Group : state.ProductForeignName;
    state.ProgramsFolder = LookUpProgramsFolder();
    if (!IsGroupName(state.ProgramGroup)) {
        Say("setup",
            LanguageText(state.LanguageFile, QStringLiteral("Message"), QStringLiteral("BadGroup"),
                         TBuiltInText::BadGroup, TFallback::Russian));
        return end(TSetupOutcome::Failed);
    }
    // No one to ask: a folder that holds files already is said, and used.
    const QString product = state.InstallParent + state.ProductForeignName;
    if (QFileInfo(product).isDir() && !QDir(product).isEmpty(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot))
        Say("setup", ReplaceMarker(LanguageText(state.LanguageFile, QStringLiteral("Message"),
                                                QStringLiteral("FolderNotEmpty"),
                                                TBuiltInText::FolderNotEmpty, TFallback::Russian),
                                   QStringLiteral("###"), product));

    TQuietInstallView view;
    TInstallation installation(state, view);
    // Installed and Incomplete map straight to outcomes. Abandoned prints its reason and counts as
    // failed, and Cancelled falls through to the cancelled code.
    switch (installation.Run()) {
        case TInstallResult::Installed:
            return end(TSetupOutcome::Installed);
        case TInstallResult::Incomplete:
            return end(TSetupOutcome::Incomplete);
        case TInstallResult::Abandoned:
            Say("setup", installation.AbandonMessage());
            return end(TSetupOutcome::Failed);
        case TInstallResult::Cancelled:
            break;
    }
    return end(TSetupOutcome::Cancelled);
}

int RunUnattendedUninstall(const TUninstallCommand& command) {
    // A relative folder is taken from the current directory and cleaned: with /opt current, "app/"
    // becomes "/opt/app". The uninstaller is looked for under UninstallerName inside it.
    const QString product =
        QDir::cleanPath(QDir::current().absoluteFilePath(command.ProductFolder));
    const QString program = product + QChar('/') + UninstallerName;
    RemoveStaleWorkFolders();
    // No launcher copies this uninstaller away: its work files go to a
    // private folder rather than beside it.
    platform::TWorkFolder work;
    // Failing to create the work folder returns 2 at once, before any TRemoval exists, with the
    // temp folder named in the line.
    if (const platform::FileError error =
            work.Create(platform::TempFolder(), QStringLiteral("uninstall"));
        error != 0) {
        Say("uninstall",
            FailureLine(BuiltInText(TBuiltInText::ErrorPrefix), error, platform::TempFolder()));
        return 2;
    }
    TRemoval removal;
    int code = 2;
    // The program file serves both as the source of the appended data and as its shown name, and
    // the work files go to the private folder.
    if (removal.Start(program, program, work.Path()) != TRemovalStart::Ok) {
        Say("uninstall", removal.StartMessage());
    } else if (platform::ResolvedPath(removal.ProductFolder) != platform::ResolvedPath(product)) {
        Say("uninstall", BuiltInText(TBuiltInText::OtherProductFolder, product));
    } else if (platform::StopRequested()) {
        code = 1;  // stopped before anything was removed
    } else {
        // Once begun, the removal runs to its end: half an installation
        // would help nobody.
        TQuietRemovalView view;
        const bool complete = removal.Remove(view);
        // Failures print one per line. What was kept adds one more line: KeptText followed by the
        // kept paths joined with ", ".
        for (const QString& line : removal.Failures()) Say("uninstall", line);
        if (!removal.Kept().isEmpty())
            Say("uninstall",
                removal.KeptText() + QChar(' ') + removal.Kept().join(QStringLiteral(", ")));
        // Kept items alone do not fail the run: only Remove's result chooses between 0 and 2.
        code = complete ? 0 : 2;
    }
    // Work files and the work folder are removed on every path that reached TRemoval, whatever the
    // code.
    removal.DeleteWorkFiles();
    work.Remove();
    return code;
}

}  // namespace brikolo::installer
