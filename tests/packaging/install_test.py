#!/usr/bin/env python3
"""The game as a system installs it.

`cmake --install` puts the build into a temporary DESTDIR; the tree is checked
with the freedesktop tools; the game is started from that tree made read-only,
under a virtual screen, with a temporary HOME, and closed through its close
box; the Debian package is made of the same build and compared with the tree.

Usage: install_test.py BUILD_DIR SOURCE_DIR CLOSEWINDOW [unittest arguments]
"""

import fcntl
import gzip
import os
import pathlib
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import unittest

BUILD = SOURCE = CLOSEWINDOW = None

APP_ID = "org.brikolo.Brikolo"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
PREFIX = "usr"


# ---------------------------------------------------------------- helpers

def run(argv, **kwargs):
    kwargs.setdefault("stdout", subprocess.PIPE)
    kwargs.setdefault("stderr", subprocess.PIPE)
    kwargs.setdefault("text", True)
    return subprocess.run(argv, check=False, **kwargs)


def install(destdir):
    """Installs the build under /usr in destdir; returns destdir/usr."""
    env = dict(os.environ, DESTDIR=str(destdir))
    result = run(["cmake", "--install", str(BUILD), "--prefix", "/" + PREFIX, "--component",
                  "game"], env=env)
    if result.returncode != 0:
        raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)
    return pathlib.Path(destdir) / PREFIX


def listing(root):
    """Every file and folder under root: relative name -> "d" or "f" plus "x"
    for an executable file."""
    out = {}
    for path in sorted(pathlib.Path(root).rglob("*")):
        name = path.relative_to(root).as_posix()
        mode = path.lstat().st_mode
        if stat.S_ISDIR(mode):
            out[name] = "d"
        else:
            out[name] = "f" + ("x" if mode & stat.S_IXUSR else "")
    return out


def snapshot(root):
    """Every file under root with its bytes (folders as None)."""
    root = pathlib.Path(root)
    if not root.exists():
        return {}
    if root.is_file():
        return {".": root.read_bytes()}
    return {p.relative_to(root).as_posix(): (None if p.is_dir() else p.read_bytes())
            for p in sorted(root.rglob("*"))}


def read_ini(path, encoding="cp1251"):
    """A Windows INI file as {section: {key: value}}, names in lower case, the
    first of a repeated key kept, a section name ending at "]" or at the end
    of its line (as the game reads it)."""
    sections = {}
    current = None
    text = pathlib.Path(path).read_bytes().decode(encoding, errors="replace")
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("["):
            current = sections.setdefault(line[1:].split("]", 1)[0].strip().lower(), {})
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            current.setdefault(key.strip().lower(), value.strip())
    return sections


def language_text(name, section, key):
    path = SOURCE / "resources" / "Language" / name
    return read_ini(path, "cp1252")[section.lower()][key.lower()]


def png_size(path):
    data = pathlib.Path(path).read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


# ------------------------------------------------------- read-only folders

class ReadOnly:
    """Runs a command with some folders read-only for it alone: a bind mount
    in a mount namespace of its own, which root's right to write does not
    pass either (a user without that right gets a user namespace too)."""

    _how = None
    _why = ""
    SCRIPT = ('while [ "$1" != -- ]; do mount --bind "$1" "$1" && '
              'mount -o remount,bind,ro "$1" || exit 97; shift; done; shift; exec "$@"')

    @classmethod
    def how(cls):
        if cls._how is None:
            cls._how, cls._why = "none", ""
            probe = pathlib.Path(tempfile.mkdtemp(prefix="brikolo-ro-"))
            try:
                tried = []
                for prefix in (["unshare", "--mount", "--propagation", "private"],
                               ["unshare", "--map-root-user", "--mount", "--propagation",
                                "private"]):
                    result = run(prefix + ["sh", "-c", cls.SCRIPT, "sh", str(probe), "--",
                                           "sh", "-c", 'touch "$0/x" 2>/dev/null; [ ! -e "$0/x" ]',
                                           str(probe)])
                    if result.returncode == 0:
                        cls._how, cls.prefix = "mount", prefix
                        break
                    tried.append(" ".join(prefix[:2]) + ": " + (result.stderr.strip() or
                                                                 "rc %d" % result.returncode))
                if cls._how == "none":
                    cls._why = "no mount namespace here (" + "; ".join(tried) + ")"
            finally:
                shutil.rmtree(probe, ignore_errors=True)
        return cls._how

    @classmethod
    def argv(cls, folders, command):
        """The command line that runs command with folders read-only."""
        assert cls.how() == "mount"
        return cls.prefix + ["sh", "-c", cls.SCRIPT, "sh"] + \
            [str(f) for f in folders] + ["--"] + command

    @classmethod
    def skip_reason(cls):
        return None if cls.how() != "none" else cls._why


# --------------------------------------------------------- virtual screen

class Screen:
    """An Xvfb of its own on a free display."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            self.server.kill()
            raise AssertionError("Xvfb gave no display")
        self.display = ":" + number.decode()
        return self

    def __exit__(self, *exc):
        self.server.terminate()
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()


class GameRun:
    """One start of the installed game, ended through its close box."""

    def __init__(self, screen, program, scratch, home, xdg_data_home=None,
                 read_only=(), dialog_log=None):
        runtime = pathlib.Path(scratch) / "runtime"
        runtime.mkdir(mode=0o700, exist_ok=True)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(home),
            "DISPLAY": screen.display,
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",
            # The single-instance socket lives in the temporary folder.
            "TMPDIR": str(scratch),
            "XDG_RUNTIME_DIR": str(runtime),
        }
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                self.env[name] = os.environ[name]
        if xdg_data_home is not None:
            self.env["XDG_DATA_HOME"] = str(xdg_data_home)
        if dialog_log is not None:
            self.env["BRIKOLO_DIALOG_LOG"] = str(dialog_log)
        self.screen = screen
        command = [str(program)]
        # A desktop session has a message bus of its own.
        if shutil.which("dbus-run-session"):
            command = ["dbus-run-session", "--"] + command
        else:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
        self.argv = ReadOnly.argv(read_only, command)

    def start_and_close(self, title):
        """Starts the game, closes the window of that title once it shows,
        waits for the game to end; returns (exit code, stderr)."""
        # A group of its own: the message bus and the game go together.
        game = subprocess.Popen(self.argv, env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, start_new_session=True)

        def kill_all():
            try:
                os.killpg(game.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

        display = {"DISPLAY": self.screen.display}
        closer = run([str(CLOSEWINDOW), title, "60"], env=display)
        if closer.returncode != 0:
            kill_all()
            _, err = game.communicate()
            raise AssertionError("the window %r was not closed (%d): %s\ngame said:\n%s"
                                 % (title, closer.returncode, closer.stderr, err))
        try:
            _, err = game.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            shown = run([str(CLOSEWINDOW), "--list"], env=display).stdout.split("\n")
            kill_all()
            _, err = game.communicate()
            raise AssertionError("the game did not end after its window closed; shown: %s\n%s"
                                 % ([t for t in shown if t], err))
        kill_all()
        return game.returncode, err


def probe_language(caption, error):
    """A language file of our own, so that its texts show where it was read."""
    return ("[Main]\r\nLanguage=Probe\r\nCode=ENG\r\nThreeFirstLettersOfTheAlphabet=ABC\r\n"
            "[MainForm]\r\nCaption=%s\r\n[Messages]\r\nError=%s\r\n" % (caption, error)
            ).encode("cp1252")


class InstalledTree(unittest.TestCase):
    """Each test installs a tree of its own."""

    def setUp(self):
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix="brikolo-install-"))
        self.addCleanup(self.remove_scratch)
        self.root = install(self.scratch / "dest")
        self.program = self.root / "games" / "cubes"
        self.shared = self.root / "share" / "brikolo"

    def remove_scratch(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def expected_files(self):
        files = {"games/cubes": "fx", "lib/brikolo/brikolo-sound.so": "f"}
        for folder in ("Language", "Help"):
            for source in (SOURCE / "resources" / folder).iterdir():
                files["share/brikolo/%s/%s" % (folder, source.name)] = "f"
        files["share/applications/%s.desktop" % APP_ID] = "f"
        files["share/metainfo/%s.metainfo.xml" % APP_ID] = "f"
        for size in ICON_SIZES:
            files["share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID)] = "f"
        files["share/man/man6/cubes.6.gz"] = "f"
        files["share/doc/brikolo/copyright"] = "f"
        files["share/doc/brikolo/changelog.Debian.gz"] = "f"
        return files


class TreeTest(InstalledTree):

    def test_tree_holds_the_game_and_its_desktop_files_only(self):
        got = {name: kind for name, kind in listing(self.root).items() if kind != "d"}
        self.assertEqual(got, self.expected_files())
        for folder in ("Language", "Help"):
            for source in (SOURCE / "resources" / folder).iterdir():
                self.assertEqual((self.shared / folder / source.name).read_bytes(),
                                 source.read_bytes(), source.name)

    def test_desktop_entry_is_valid_and_names_the_game(self):
        entry = self.root / "share" / "applications" / (APP_ID + ".desktop")
        result = run(["desktop-file-validate", str(entry)])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        text = entry.read_text(encoding="utf-8")
        self.assertIn("\nCategories=Game;LogicGame;\n", text)
        self.assertIn("\nExec=/%s/games/cubes\n" % PREFIX, text)
        self.assertIn("\nIcon=%s\n" % APP_ID, text)
        self.assertRegex(text, r"\nComment=\S")

    def test_appstream_metadata_is_clean(self):
        metainfo = self.root / "share" / "metainfo" / (APP_ID + ".metainfo.xml")
        result = run(["appstreamcli", "validate", "--no-net", "--no-color", str(metainfo)])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        problems = [line for line in result.stdout.splitlines() if re.match(r"^[EW]:", line)]
        self.assertEqual(problems, [])
        # The desktop entry, the metadata and the icons as one tree.
        tree = run(["appstreamcli", "validate-tree", "--no-net", "--no-color",
                    str(self.scratch / "dest")])
        self.assertEqual(tree.returncode, 0, tree.stdout + tree.stderr)
        self.assertEqual([line for line in tree.stdout.splitlines()
                          if re.match(r"^[EW]:", line)], [])
        text = metainfo.read_text(encoding="utf-8")
        for needed in ("<name>", "<summary>", "<description>", "<screenshots>",
                       "<content_rating", "<releases>",
                       '<launchable type="desktop-id">%s.desktop</launchable>' % APP_ID,
                       "<control>pointing</control>", "<control>keyboard</control>"):
            self.assertIn(needed, text)

    def test_icons_are_pictures_of_their_size(self):
        for size in ICON_SIZES:
            icon = self.root / ("share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID))
            with self.subTest(size=size):
                self.assertEqual(png_size(icon), (size, size))

    def test_manual_page_reads_without_warnings(self):
        page = self.root / "share" / "man" / "man6" / "cubes.6.gz"
        with gzip.open(page, "rt", encoding="utf-8") as f:
            self.assertRegex(f.readline(), r'^\.TH CUBES 6 ')
        if shutil.which("man") is None:
            self.skipTest("man is not installed")
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        result = run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", str(page)],
                     env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")


class GameRunning(InstalledTree):
    """Starts the installed game from a tree it cannot write to."""

    def setUp(self):
        super().setUp()
        reason = ReadOnly.skip_reason()
        if reason:
            self.skipTest(reason)
        self.home = self.scratch / "home"
        self.home.mkdir()
        self.tree = self.scratch / "dest"

    def start(self, title, read_only, **kwargs):
        with Screen() as screen:
            code, err = GameRun(screen, self.program, self.scratch, self.home,
                                read_only=read_only, **kwargs).start_and_close(title)
        self.assertEqual(code, 0, err)
        return err


class ReadOnlyRunTest(GameRunning):

    def test_first_run_makes_the_data_folder_in_the_home(self):
        before = snapshot(self.tree)
        self.start("Brikolo", [self.tree])
        data = self.home / ".local" / "share" / "brikolo"
        settings = read_ini(data / "cubes.ini")
        for section in ("options", "newgame", "dirs", "formgame", "languageform", "aboutform",
                        "player"):
            self.assertIn(section, settings)
        self.assertEqual(settings["languageform"]["languagefile"], "english.lng")
        self.assertEqual(settings["dirs"]["lastsavedir"], str(data / "Save") + "/")
        self.assertTrue((data / "Save").is_dir())
        self.assertEqual((data / "scores.dat").read_bytes()[:6], b"\x01\x04VAR1")
        # The texts come from the prefix; nothing of them is made here.
        self.assertFalse((data / "Language").exists())
        self.assertFalse((data / "Help").exists())
        self.assertEqual(snapshot(self.tree), before, "the installed tree changed")

    def test_settings_from_the_xdg_folder_and_languages_from_the_prefix(self):
        (self.shared / "Language" / "probe.lng").write_bytes(
            probe_language("Brikolo from the prefix", "Probe error"))
        xdg = self.scratch / "xdg"
        data = xdg / "brikolo"
        data.mkdir(parents=True)
        (data / "cubes.ini").write_bytes(
            b"[Options]\r\nSound=0\r\nSkin=3\r\n[LanguageForm]\r\nLanguageFile=probe.lng\r\n")
        self.start("Brikolo from the prefix", [self.tree], xdg_data_home=xdg)
        settings = read_ini(data / "cubes.ini")
        self.assertEqual(settings["options"]["sound"], "0")
        self.assertEqual(settings["options"]["skin"], "3")
        self.assertEqual(settings["languageform"]["languagefile"], "probe.lng")
        self.assertTrue((data / "scores.dat").is_file())
        self.assertFalse((self.home / ".local" / "share" / "brikolo").exists())


class DataFolderFaultsTest(GameRunning):
    """Bad data folders: unwritable ones, and ones holding files the game did
    not write."""

    def test_unwritable_data_folder_gets_the_write_error_and_keeps_its_files(self):
        caption = language_text("english.lng", "Messages", "Error")
        message = language_text("english.lng", "Messages", "ErrorWritingTheFile")
        # The results first (written as the hall of fame closes), then the
        # settings file.
        expected = ["%s | %s" % (caption, message.replace("###", name))
                    for name in ("scores.dat", "cubes.ini")]
        cases = (
            # XDG_DATA_HOME read-only, no data folder in it yet.
            ("empty read-only folder", "folder", False),
            # The data folder of an earlier run, now read-only.
            ("earlier run read-only", "folder", True),
            # XDG_DATA_HOME names a file, so no folder can be made there.
            ("a file in the way", "file", False),
        )
        for name, kind, earlier_run in cases:
            with self.subTest(case=name):
                case_dir = self.scratch / re.sub(r"\W", "_", name)
                case_dir.mkdir()
                xdg = case_dir / "xdg"
                if kind == "file":
                    xdg.write_bytes(b"not a folder\n")
                else:
                    xdg.mkdir()
                if earlier_run:
                    self.start("Brikolo", [self.tree], xdg_data_home=xdg)
                    self.assertTrue((xdg / "brikolo" / "scores.dat").is_file())
                before = snapshot(xdg)
                log = case_dir / "boxes.log"
                read_only = [self.tree] + ([xdg] if kind == "folder" else [])
                self.start("Brikolo", read_only, xdg_data_home=xdg, dialog_log=log)
                self.assertEqual(log.read_text(encoding="utf-8").splitlines(), expected)
                self.assertEqual(snapshot(xdg), before)

    def test_files_of_a_newer_or_damaged_game_are_read_as_untrusted(self):
        newer = {
            "cubes.ini": (b"[Options]\r\nSaturationSkin=999\r\nSkin=99\r\nDelayChangeCubs=-7\r\n"
                          b"ShapeOfCubes=round\r\n[Future]\r\nKey=kept\r\n"),
            "scores.dat": b"\x01\x04VAR2" + bytes(range(256)) * 4,
            "players.dat": "Ирина|from a newer game|Kyiv|i@example|7|extra|fields\r\n"
                           .encode("cp1251"),
        }
        damaged = {
            "cubes.ini": bytes(range(256)) * 8 + b"\r\n[Options\r\n=\r\nSkin\r\n",
            "scores.dat": b"\x01\x04VAR1\x01\x02AB",
            "players.dat": b"\x00\xff|\r\n|||||\r\n" * 100,
        }
        for name, files in (("newer", newer), ("damaged", damaged)):
            with self.subTest(game=name):
                xdg = self.scratch / name
                data = xdg / "brikolo"
                data.mkdir(parents=True)
                for file_name, content in files.items():
                    (data / file_name).write_bytes(content)
                log = self.scratch / (name + ".log")
                self.start("Brikolo", [self.tree], xdg_data_home=xdg,
                           dialog_log=log)
                self.assertFalse(log.exists(), log.read_text() if log.exists() else "")
                # The hall of fame it could not read is kept aside, whole.
                self.assertEqual((data / "scores.dat.damaged").read_bytes(),
                                 files["scores.dat"])
                self.assertEqual((data / "scores.dat").read_bytes()[:6], b"\x01\x04VAR1")
                # The players file is read only when a player is entered.
                self.assertEqual((data / "players.dat").read_bytes(), files["players.dat"])
                settings = read_ini(data / "cubes.ini")
                saturation = int(settings["options"]["saturationskin"])
                self.assertTrue(0 <= saturation <= 255, saturation)
                self.assertTrue(0 <= int(settings["options"]["skin"]) <= 15)
                if name == "newer":
                    self.assertEqual(saturation, 255)
                    self.assertEqual(settings["future"]["key"], "kept")


class DebianPackageTest(InstalledTree):
    """The package is made once, by cpack from the same build."""

    # Warnings lintian may give, and why they stay.
    ACCEPTED_WARNINGS = {
        # Asks for the bug that requested the package in Debian's archive;
        # this package is not uploaded there.
        "initial-upload-closes-no-bugs",
        # CPack calls ldconfig after installing and removing any package with
        # a shared object under /usr/lib, here the sound module in the game's
        # private folder; the call does no harm, a trigger would do it later.
        "maintscript-calls-ldconfig",
    }

    @classmethod
    def setUpClass(cls):
        cls.deb = None
        for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps"):
            if shutil.which(tool) is None:
                raise unittest.SkipTest(tool + " is not installed")
        cls.package_dir = pathlib.Path(tempfile.mkdtemp(prefix="brikolo-deb-"))
        result = run(["cpack", "-G", "DEB", "--config", str(BUILD / "CPackConfig.cmake"),
                      "-B", str(cls.package_dir)], cwd=str(BUILD))
        cls.cpack_output = result.stdout + result.stderr
        cls.results_deb = None
        if result.returncode == 0:
            debs = sorted(cls.package_dir.glob("brikolo_*.deb"))
            cls.deb = debs[0] if len(debs) == 1 else None
            # The results site travels in a package of its own.
            sites = sorted(cls.package_dir.glob("brikolo-results_*.deb"))
            cls.results_deb = sites[0] if len(sites) == 1 else None

    @classmethod
    def tearDownClass(cls):
        if hasattr(cls, "package_dir"):
            shutil.rmtree(cls.package_dir, ignore_errors=True)

    def setUp(self):
        super().setUp()
        self.assertIsNotNone(self.deb, "cpack made no single package:\n" + self.cpack_output)

    def test_package_holds_the_install_tree(self):
        contents = run(["dpkg-deb", "-c", str(self.deb)])
        self.assertEqual(contents.returncode, 0, contents.stderr)
        packaged = {}
        for line in contents.stdout.splitlines():
            fields = line.split(None, 5)
            mode, owner, name = fields[0], fields[1], fields[5]
            name = name[2:] if name.startswith("./") else name
            name = name.rstrip("/")
            if not name:
                continue
            self.assertEqual(owner, "root/root", line)
            if name == PREFIX:
                continue
            self.assertTrue(name.startswith(PREFIX + "/"), line)
            kind = "d" if mode.startswith("d") else "f" + ("x" if mode[3] == "x" else "")
            self.assertIn(mode, ("drwxr-xr-x", "-rw-r--r--", "-rwxr-xr-x"), line)
            packaged[name[len(PREFIX) + 1:]] = kind
        self.assertEqual(packaged, listing(self.root))

        unpacked = self.scratch / "unpacked"
        self.assertEqual(run(["dpkg-deb", "-x", str(self.deb), str(unpacked)]).returncode, 0)
        for name, kind in listing(self.root).items():
            # Programs and the sound module go stripped into the package.
            if kind != "f" or (self.root / name).read_bytes()[:4] == b"\x7fELF":
                continue
            with self.subTest(file=name):
                self.assertEqual((unpacked / PREFIX / name).read_bytes(),
                                 (self.root / name).read_bytes())
        game = (unpacked / PREFIX / "games" / "cubes").read_bytes()
        self.assertEqual(game[:4], b"\x7fELF")

    def test_the_results_site_is_a_package_of_its_own(self):
        if self.results_deb is None:
            self.skipTest("the results site was not built")
        contents = run(["dpkg-deb", "-c", str(self.results_deb)]).stdout
        for name in ("./usr/bin/brikolo-results", "./usr/lib/systemd/system/brikolo-results.service"):
            self.assertIn(name, contents)
        self.assertNotIn("cubes", contents)
        unpacked = self.scratch / "results"
        run(["dpkg-deb", "-x", str(self.results_deb), str(unpacked)])
        unit = (unpacked / "usr/lib/systemd/system/brikolo-results.service").read_text()
        self.assertIn("ExecStart=/usr/bin/brikolo-results serve", unit)
        info = run(["dpkg-deb", "-I", str(self.results_deb)]).stdout
        fields = dict(re.findall(r"^ ([A-Z][\w-]*): (.*)$", info, re.M))
        self.assertEqual(fields.get("Package"), "brikolo-results")
        depends = fields.get("Depends", "")
        for library in ("libpq5", "libsqlite3-0", "libzip4"):
            self.assertIn(library, depends)
        self.assertNotIn("libqt6widgets6", depends)

    def test_control_names_qt_and_the_games_section(self):
        info = run(["dpkg-deb", "-I", str(self.deb)])
        self.assertEqual(info.returncode, 0, info.stderr)
        fields = dict(re.findall(r"^ ([A-Z][\w-]*): (.*)$", info.stdout, re.M))
        self.assertEqual(fields.get("Package"), "brikolo")
        self.assertEqual(fields.get("Section"), "games")
        depends = [d.strip() for d in fields.get("Depends", "").split(",")]
        for qt in ("libqt6core6", "libqt6gui6", "libqt6widgets6"):
            self.assertTrue(any(d.startswith(qt + " ") or d == qt for d in depends),
                            "%s not among %s" % (qt, depends))
        self.assertRegex(fields.get("Version", ""), r"^\d+\.\d+-\d+$")

    def test_control_depends_on_what_the_sound_module_links(self):
        unpacked = self.scratch / "unpacked"
        self.assertEqual(run(["dpkg-deb", "-x", str(self.deb), str(unpacked)]).returncode, 0)
        module = unpacked / PREFIX / "lib" / "brikolo" / "brikolo-sound.so"
        self.assertEqual(module.read_bytes()[:4], b"\x7fELF")
        info = run(["dpkg-deb", "-I", str(self.deb)])
        depends = re.search(r"^ Depends: (.*)$", info.stdout, re.M)
        self.assertIsNotNone(depends, info.stdout)
        named = {d.strip().split()[0] for d in depends.group(1).split(",")}
        # The libraries the module names itself, found where the loader finds
        # them.
        dynamic = run(["readelf", "-d", str(module)])
        self.assertEqual(dynamic.returncode, 0, dynamic.stderr)
        needed = re.findall(r"\(NEEDED\).*\[(.+)\]", dynamic.stdout)
        self.assertIn("libc.so.6", needed)
        where = dict(re.findall(r"^\s*(\S+) => (/\S+)", run(["ldd", str(module)]).stdout, re.M))
        for library in needed:
            with self.subTest(library=library):
                self.assertIn(library, where)
                # dpkg knows a file by the path its package gave it, which
                # with /lib a link to /usr/lib may be either.
                path = os.path.realpath(where[library])
                owners = [run(["dpkg", "-S", p]) for p in
                          (where[library], path, re.sub(r"^/usr/", "/", path))]
                owner = next((o.stdout for o in owners if o.returncode == 0), None)
                self.assertIsNotNone(owner, where[library])
                self.assertIn(owner.split(":")[0], named)

    def test_installed_package_plays_a_sound(self):
        """apt-get installs the package as a user of the machine would; the
        installed game, started from /usr/games, finds its sound module under
        /usr/lib/brikolo and a click of it is heard in a null sink."""
        if os.geteuid() != 0 or shutil.which("apt-get") is None:
            self.skipTest("installing the package takes root and apt-get")
        installed = run(["dpkg-query", "-W", "-f", "${Status}", "brikolo"])
        if "installed" in installed.stdout and "not-installed" not in installed.stdout:
            self.skipTest("a brikolo package is installed already; it is left as it is")
        sys.path.insert(0, str(SOURCE / "tests" / "support"))
        import soundsession
        import xsession
        try:
            xsession.require("Xvfb", "xdotool", "pulseaudio", "parec")
        except xsession.Unavailable as why:
            self.skipTest(str(why))
        # One installation at a time on a machine shared by several builds.
        lock = open(os.path.join(tempfile.gettempdir(), "brikolo-package-install.lock"), "w")
        fcntl.flock(lock, fcntl.LOCK_EX)
        self.addCleanup(lock.close)
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        apt = ["apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=300"]
        result = run(apt + ["install", "--no-install-recommends", str(self.deb)], env=env)
        self.addCleanup(run, apt + ["purge", "brikolo"], env=env)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertTrue(pathlib.Path("/usr/lib/brikolo/brikolo-sound.so").is_file())

        sounds = soundsession.game_sounds(SOURCE)
        home = self.scratch / "home"
        home.mkdir()
        with xsession.XSession() as x, \
                soundsession.NullSink(self.scratch / "pulse") as sink:
            game = soundsession.Game(["/usr/games/cubes"], x, self.scratch, sink.address, sounds,
                                     {"HOME": str(home), "XDG_DATA_HOME": str(home / "data")})
            try:
                game.new_game()
                names = game.click_cells(sink, soundsession.CELLS, 30)
                loaded = soundsession.mapped_files(game.proc.pid)
            finally:
                game.close()
        self.assertTrue(names, "no sound of the installed game was heard")
        self.assertIn("/usr/lib/brikolo/brikolo-sound.so", loaded)

    def test_lintian_finds_no_error(self):
        if shutil.which("lintian") is None:
            self.skipTest("lintian is not installed")
        result = run(["lintian", "--tag-display-limit", "0", str(self.deb)])
        sys.stderr.write(result.stdout)
        tags = [line.split()[2] for line in result.stdout.splitlines()
                if re.match(r"^[EW]: \S+: \S", line)]
        errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [], result.stdout + result.stderr)
        self.assertEqual(sorted(set(tags) - self.ACCEPTED_WARNINGS), [], result.stdout)
        self.assertNotIn("E:", result.stderr)


def main():
    global BUILD, SOURCE, CLOSEWINDOW
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    BUILD = pathlib.Path(sys.argv[1]).resolve()
    SOURCE = pathlib.Path(sys.argv[2]).resolve()
    CLOSEWINDOW = pathlib.Path(sys.argv[3]).resolve()
    program = unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2, exit=False)
    result = program.result
    if not result.wasSuccessful():
        sys.exit(1)
    # Told apart from a pass, so that ctest shows the test as skipped.
    if result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(77)


if __name__ == "__main__":
    main()
