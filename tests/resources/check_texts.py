#!/usr/bin/env python3
"""Checks the shipped language files and help pages.

Usage: check_texts.py SOURCE_DIR [BIN_DIR]

SOURCE_DIR is the top of the source tree; BIN_DIR, when given, is the folder of
the built programs, whose Language and Help folders must match the sources.
"""

import html.parser
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

# Every section and key the language loader reads.
LOADER_KEYS = {
    "Main": [
        "Language", "Code", "ThreeFirstLettersOfTheAlphabet", "Version", "Translation",
        "CommentaryOfTranslation",
    ] + ["Flag%02d" % i for i in range(1, 16)],
    "MainForm": ["Caption", "Score", "LevelGame", "ElementsGame", "LengthOfLine", "Bombs",
                 "Bonus"],
    "Menu": [
        "Game", "NewGame", "SaveGame", "LoadGame", "Vavev", "Glory", "FinishGame", "Pause",
        "Exit", "Service", "MixFields", "BossGoes", "MixColors", "BuyBomb", "AdjustingGame",
        "Language", "QuestionMark", "Help", "OurSite", "About",
    ],
    "Vavev": [
        "Classical", "Letters", "Happy", "Crazy", "Numbers", "Balls", "Fanny", "Terrible",
        "NewYears", "Rainbow", "Exotic", "Ornaments", "Abstract1", "Abstract2",
        "PlayingCubes", "Zodiacs",
    ],
    "Dialogs": ["OpenGame", "OpenGameFilter", "SaveGame", "SaveGameFilter"],
    "Buttons": ["OK", "Cancel", "Help", "Yes", "No", "Send", "Clear"],
    "MsgForm": ["AnymoreRemind"],
    "OptionsForm": [
        "Caption", "GeneralPage", "StyleGamePage", "GroupGame", "GroupAnimation",
        "GroupItsGame", "ShowNewField", "ShowNewCub", "MixField", "SaturationCubs",
        "ChangeCubsDelay", "ChangeCubsScroll", "DeleteCubsDelay", "DeleteCubsScroll",
        "NewLineDelay", "NewLineScroll", "AmountCubs", "LenLine", "DirectionNewLine",
        "FullScreenMode", "AutomaticSearchMove", "Sound", "ShowGameMessage", "AnimationScore",
        "Immediately", "Increment", "Overhand", "FromBelow", "Left", "Right", "Random",
        "Standard", "Non-standard", "OnlyVertical", "OnlyHoriontal", "FirstVertical",
        "FirstHorizontal", "DiagonalToRightDown", "DiagonalToRightUp", "DiagonalToLeftUp",
        "DiagonalToLeftDown", "OnThisPlace", "GroupStyleGame",
    ],
    "NewGameForm": ["Caption", "ClassicalGame", "BigGame", "ItsGame"],
    "NewPlayerForm": ["Caption", "PalyerName", "PlayerMsg", "PlayerLocate", "PlayerE-Mail",
                      "EnterAllFields"],
    "GloryForm": ["Caption", "HintSend", "HintClear"],
    "AboutForm": ["Caption", "Author", "Version"],
    "LanguageForm": ["Caption", "Translator"],
    "Messages": [
        "Quest", "Warning", "Info", "Error", "GamePause", "UseMixFunction",
        "FinishCurrentPlay", "CleanTheResults", "Task", "MovesMoreNo", "MovesMoreNo_BombNo",
        "MovesMoreNo_BombYes", "BesideYouAlreadyItIsEnoughBombs",
        "BesideYouItIsNotEnoughSpectacles", "FileAlreadyExists", "ErrorWritingTheFile",
        "ErrorOpeningTheFile", "InvalidHeaderFile", "InvalidStructureFile", "LeftTake", "Take",
        "Scores", "Facilities", "AmountElement", "LengthCutLines",
        "DirectionOfTheAppearanceNewElements", "NotToManageToSendResults", "ResultsAreEd",
        "ResultsWereAlreadyEd", "NotPossibleToSiteWithTheData", "YouHaveTakenLittleScores",
        "Vavev", "OneCube", "TwoCubs", "FiveCubs", "OneBomb", "TwoBomb", "FiveBomb",
        "GameTime", "GameLevel", "NoBonus", "Bonus", "Noname", "Compiling", "Beta",
        "BonusBomb", "BonusScore",
    ],
}

# The shipped files: code page, language code and alphabet.
SHIPPED = {
    "russian.lng": ("cp1251", "RUS", "АБВ"),
    "ukrainian.lng": ("cp1251", "UKR", "АБВ"),
    "english.lng": ("cp1252", "ENG", "ABC"),
    "francaise.lng": ("cp1252", "FRA", "ABC"),
}

VERSION_TEXT = "1.23 compiling (004D)"

# Help topics the program opens.
HELP_TOPICS = [
    "IDH_RULES_OF_THE_PLAY", "IDH_ADJUSTING_GENERAL", "IDH_ADJUSTING_STYLE_GAME",
    "IDH_LANGUAGE", "IDH_NO_MOVES", "IDH_ENTER_NEW_PLAYER", "IDH_GLORY",
]

# Help pages: the program's own help (built-in language) and the English one.
HELP_PAGES = ["cubes.html", "cubes.english.html"]

failures = []


def fail(where, what):
    failures.append("%s: %s" % (where, what))


def parse_ini(where, text):
    """Sections as ordered dicts of key -> value, the way the profile functions read them."""
    sections = {}
    current = None
    for number, line in enumerate(text.split("\r\n"), 1):
        stripped = line.strip()
        if not stripped or stripped.startswith(";"):
            continue
        if stripped.startswith("["):
            if not stripped.endswith("]"):
                fail(where, "line %d: broken section header" % number)
                continue
            current = stripped[1:-1]
            if current in sections:
                fail(where, "section [%s] appears twice" % current)
            sections.setdefault(current, {})
            continue
        if current is None:
            fail(where, "line %d: text before the first section" % number)
            continue
        if "=" not in line:
            fail(where, "line %d: no '=' in [%s]" % (number, current))
            continue
        key, value = line.split("=", 1)
        if key != key.strip():
            fail(where, "line %d: blanks around the key %r" % (number, key))
        key = key.strip()
        if key in sections[current]:
            fail(where, "[%s] %s appears twice" % (current, key))
            continue
        if value != value.strip(" \t"):
            fail(where, "[%s] %s: leading or trailing blanks would be lost" % (current, key))
        sections[current][key] = value
    return sections


def read_lng(path, codepage):
    data = path.read_bytes()
    where = path.name
    # Line ends: CR LF everywhere, the last line ended too.
    if re.search(rb"(?<!\r)\n", data) or re.search(rb"\r(?!\n)", data):
        fail(where, "line ends are not all CR LF")
    if not data.endswith(b"\r\n"):
        fail(where, "last line has no CR LF")
    if data.startswith(b"\xef\xbb\xbf"):
        fail(where, "starts with a UTF-8 byte order mark")
    try:
        text = data.decode(codepage, errors="strict")
    except UnicodeDecodeError as error:
        fail(where, "does not decode as %s: %s" % (codepage, error))
        return {}
    return parse_ini(where, text)


def builtin_engine_texts(source):
    """Key and built-in Russian text of every message the engine compiles in."""
    header = (source / "engine" / "messages.h").read_text(encoding="utf-8")
    texts = {}
    for match in re.finditer(r'TText\s+\w+\s*\{\s*"(\w+)"\s*,((?:\s*"(?:[^"\\]|\\.)*")+)\s*\}',
                             header):
        texts[match.group(1)] = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', match.group(2)))
    return texts


def check_languages(source):
    folder = source / "resources" / "Language"
    found = sorted(p.name for p in folder.glob("*.lng"))
    if found != sorted(SHIPPED):
        fail("Language", "files are %s, expected %s" % (found, sorted(SHIPPED)))
    files = {}
    for name, (codepage, code, alphabet) in SHIPPED.items():
        path = folder / name
        if path.is_file():
            files[name] = read_lng(path, codepage)
    russian = files.get("russian.lng")
    if russian is None:
        fail("russian.lng", "missing")
        return

    for section, keys in LOADER_KEYS.items():
        for key in keys:
            if key not in russian.get(section, {}):
                fail("russian.lng", "[%s] %s is missing" % (section, key))

    for key, text in builtin_engine_texts(source).items():
        if russian.get("Messages", {}).get(key) != text:
            fail("russian.lng", "[Messages] %s differs from the built-in text %r" % (key, text))

    for name, sections in files.items():
        codepage, code, alphabet = SHIPPED[name]
        main = sections.get("Main", {})
        if not main.get("Language"):
            fail(name, "[Main] Language is empty: the file would not be listed")
        if main.get("Code") != code:
            fail(name, "[Main] Code is %r, expected %r" % (main.get("Code"), code))
        if main.get("ThreeFirstLettersOfTheAlphabet") != alphabet:
            fail(name, "[Main] ThreeFirstLettersOfTheAlphabet is not %r" % alphabet)
        if main.get("Version") != VERSION_TEXT:
            fail(name, "[Main] Version is %r, expected %r" % (main.get("Version"), VERSION_TEXT))
        for i in range(1, 16):
            row = main.get("Flag%02d" % i)
            if row is None or not re.fullmatch(r"[0-9A-F]{20}", row):
                fail(name, "[Main] Flag%02d is not 20 upper-case hexadecimal digits: %r" % (i, row))
        if sum(1 for key in main if re.fullmatch(r"Flag\d+", key)) != 15:
            fail(name, "[Main] does not hold exactly 15 flag rows")

        for section, keys in russian.items():
            theirs = sections.get(section)
            if theirs is None:
                fail(name, "section [%s] is missing" % section)
                continue
            for key, value in keys.items():
                if key not in theirs:
                    fail(name, "[%s] %s is missing" % (section, key))
                    continue
                if section == "Main":
                    continue
                text = theirs[key]
                if text.count("###") != value.count("###"):
                    fail(name, "[%s] %s has %d '###', the Russian text %d"
                         % (section, key, text.count("###"), value.count("###")))
                if text.count("|") != value.count("|"):
                    fail(name, "[%s] %s has %d '|', the Russian text %d"
                         % (section, key, text.count("|"), value.count("|")))
                if value and not text:
                    fail(name, "[%s] %s is empty" % (section, key))
            for key in theirs:
                if key not in keys and key != "ProgramName":
                    fail(name, "[%s] %s is not a key the program reads" % (section, key))
        for section in sections:
            if section not in russian:
                fail(name, "section [%s] is not one the program reads" % section)

        # Filters keep the "name|pattern" shape with the saved-game pattern.
        for key in ("OpenGameFilter", "SaveGameFilter"):
            value = sections.get("Dialogs", {}).get(key, "")
            if not re.fullmatch(r"[^|]+\|\*\.sav", value):
                fail(name, "[Dialogs] %s is not 'description|*.sav': %r" % (key, value))


class TagBalance(html.parser.HTMLParser):
    """Collects anchors, links and forbidden content of an HTML page."""

    VOID = {"meta", "link", "br", "hr", "img", "col", "wbr", "input", "area", "base", "source"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.anchors = set()
        self.links = []
        self.problems = []
        self.stack = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "script":
            self.problems.append("holds a script")
        if tag in ("img", "iframe", "object", "embed", "link", "source"):
            self.problems.append("loads a resource (<%s>)" % tag)
        for name in ("id", "name"):
            if attrs.get(name):
                if name == "id" and attrs[name] in self.anchors and attrs.get("name") != attrs[name]:
                    self.problems.append("anchor %s defined twice" % attrs[name])
                self.anchors.add(attrs[name])
        for name, value in attrs.items():
            if name.startswith("on"):
                self.problems.append("event handler attribute %s" % name)
            if value and re.match(r"\s*(javascript|data):", value, re.I):
                self.problems.append("%s=%r" % (name, value))
        if tag == "a" and attrs.get("href"):
            self.links.append(attrs["href"])
        if tag not in self.VOID:
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in self.VOID:
            self.stack.pop()

    def handle_endtag(self, tag):
        if tag in self.VOID:
            self.problems.append("</%s> closes an empty element" % tag)
        elif not self.stack or self.stack[-1] != tag:
            self.problems.append("</%s> does not close <%s>"
                                 % (tag, self.stack[-1] if self.stack else "nothing"))
        else:
            self.stack.pop()


def check_help(source):
    folder = source / "resources" / "Help"
    for page in HELP_PAGES:
        path = folder / page
        where = "Help/" + page
        if not path.is_file():
            fail(where, "missing")
            continue
        raw = path.read_bytes()
        try:
            text = raw.decode("utf-8", errors="strict")
        except UnicodeDecodeError as error:
            fail(where, "is not UTF-8: %s" % error)
            continue
        if not re.search(r'<meta\s+charset="utf-8"\s*/?>', text, re.I):
            fail(where, "does not declare its encoding")
        # Well formed: the page parses as XML (the document type aside) ...
        try:
            ET.fromstring(re.sub(r"^<!DOCTYPE html>\s*", "", text, flags=re.I))
        except ET.ParseError as error:
            fail(where, "is not well formed: %s" % error)
        # ... and every tag is closed in order, as an HTML reader sees it.
        parser = TagBalance()
        parser.feed(text)
        parser.close()
        for problem in parser.problems:
            fail(where, problem)
        if parser.stack:
            fail(where, "unclosed tags: %s" % parser.stack)
        for topic in HELP_TOPICS:
            if topic not in parser.anchors:
                fail(where, "no anchor %s" % topic)
        for link in parser.links:
            if link.startswith("#"):
                if link[1:] not in parser.anchors:
                    fail(where, "link to a missing anchor %s" % link)
            elif re.match(r"[a-z]+:|//", link, re.I):
                if not link.startswith("mailto:"):
                    fail(where, "link leaves the help: %s" % link)
            else:
                target = link.split("#")[0]
                if target not in HELP_PAGES:
                    fail(where, "link to an unknown page %s" % link)
        if re.search(r"url\s*\(", text, re.I):
            fail(where, "the stylesheet loads a resource")

    # Every topic the program's sources ask for has an anchor too.
    used = set()
    for module in ("shell", "halloffame", "engine", "presentation"):
        for path in (source / module).rglob("*") if (source / module).is_dir() else []:
            if path.suffix in (".cpp", ".h"):
                used.update(re.findall(r"IDH_[A-Z_]+", path.read_text(encoding="utf-8",
                                                                      errors="replace")))
    for topic in sorted(used - set(HELP_TOPICS)):
        fail("Help", "the program opens %s, which the help does not list" % topic)


def check_copies(source, bin_dir):
    for folder in ("Language", "Help"):
        for path in sorted((source / "resources" / folder).iterdir()):
            copy = bin_dir / folder / path.name
            if not copy.is_file():
                fail("bin/" + folder, "%s was not copied beside the programs" % path.name)
            elif copy.read_bytes() != path.read_bytes():
                fail("bin/" + folder, "%s differs from its source" % path.name)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    source = pathlib.Path(sys.argv[1])
    check_languages(source)
    check_help(source)
    if len(sys.argv) == 3:
        check_copies(source, pathlib.Path(sys.argv[2]))
    for failure in failures:
        print("FAIL", failure)
    if failures:
        return 1
    print("language files and help pages are sound")
    return 0


if __name__ == "__main__":
    sys.exit(main())
