#!/usr/bin/env python3
"""The whole road with real parts: the game (its main window under Xvfb)
ends a game with a record and presses Send against brikolo-results serve;
the entry appears on the page and in the JSON, and the thresholds file then
served makes a weaker result "not enough points". Once on SQLite, once on a
PostgreSQL server of the test's own. Then headless Chromium loads a full
page (Cyrillic names, long messages, 100 rows): its rows are read through
the DOM and a screenshot is kept (BRIKOLO_SITE_SHOTS=<folder>).

usage: game_test.py BRIKOLO-RESULTS RESULTS_MAKESCORES RESULTS_GAME_SEND
Exit code 77 (skipped) without Xvfb.
"""

import html.parser
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import siteutil  # noqa: E402
import xsession  # noqa: E402
from siteutil import ADDRESS, Postgres, Service, export, results_mail  # noqa: E402

GAME = None


class Rows(html.parser.HTMLParser):
    """The cells of each row of the hall-of-fame table, by class."""

    def __init__(self):
        super().__init__()
        self.rows, self.cell = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append({})
        elif tag == "td" and self.rows:
            self.cell = dict(attrs).get("class")
            self.rows[-1][self.cell] = ""

    def handle_endtag(self, tag):
        if tag == "td":
            self.cell = None

    def handle_data(self, data):
        if self.cell and self.rows:
            self.rows[-1][self.cell] += data


def table_rows(page):
    parser = Rows()
    parser.feed(page)
    return [r for r in parser.rows if r]


def chromium(*args):
    profile = tempfile.mkdtemp(prefix="brikolo-chromium-")
    try:
        return subprocess.run(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--user-data-dir=" + profile] + list(args),
            capture_output=True, timeout=180, text=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


class WholeRoad(unittest.TestCase):
    def road(self, database):
        # Top 1: the record sent first is the score to beat.
        site = Service(database, "--top", "1")
        folder = tempfile.mkdtemp(prefix="brikolo-road-")
        try:
            report = os.path.join(folder, "report.json")
            with xsession.XSession() as x:
                env = x.env(dict(os.environ, BRIKOLO_GAME_DIR=folder, QT_QPA_PLATFORM="xcb",
                                 BRIKOLO_SITE_HTTP="http://127.0.0.1:%d" % site.ports["http"],
                                 BRIKOLO_SITE_SMTP="127.0.0.1:%d" % site.ports["smtp"],
                                 BRIKOLO_SITE_ADDRESS=ADDRESS,
                                 BRIKOLO_SITE_REPORT=report,
                                 PULSE_SERVER="unix:" + os.path.join(folder, "no-server"),
                                 XDG_RUNTIME_DIR=folder,
                                 # The X platform leaves D-Bus buffers to the end.
                                 ASAN_OPTIONS="detect_leaks=0"))
                game = subprocess.run([GAME], env=env, capture_output=True, text=True,
                                      timeout=600)
            self.assertEqual(game.returncode, 0, game.stdout[-3000:] + game.stderr[-3000:])
            with open(report, encoding="utf-8") as f:
                played = json.load(f)
            record = played["record"]
            # The page and the JSON hold the record under the player's name.
            rows = table_rows(site.get("/classic")[2].decode("utf-8"))
            self.assertEqual([(r["name"], int(r["score"])) for r in rows],
                             [(played["name"], record)])
            api = site.json("/api/v1/tables/classic")
            self.assertEqual([(e["rank"], e["name"], e["score"]) for e in api["entries"]],
                             [(1, played["name"], record)])
            self.assertEqual(site.get("/vovuvizev.edi")[2],
                             ("[0]\r\nScore=%d\r\n[1]\r\nScore=0\r\n" % record).encode())
            self.assertIn("Вы набрали недостаточное количество очков.", played["second"])
            # The weaker game was never sent.
            self.assertEqual([e["score"] for e in export(database)], [record])
        finally:
            site.stop()
            shutil.rmtree(folder, ignore_errors=True)

    def test_sqlite(self):
        with tempfile.TemporaryDirectory() as folder:
            self.road("sqlite:" + os.path.join(folder, "results.db"))

    @unittest.skipUnless(Postgres.bindir(), "PostgreSQL is not installed")
    def test_postgresql(self):
        pg = Postgres()
        try:
            self.road(pg.url)
        finally:
            pg.stop()


@unittest.skipUnless(shutil.which("chromium"), "Chromium is not installed")
class Browser(unittest.TestCase):
    def test_a_full_page_in_chromium(self):
        with tempfile.TemporaryDirectory() as folder:
            db = "sqlite:" + os.path.join(folder, "results.db")
            site = Service(db, "--hourly-limit", "0")
            try:
                towns = ["Москва", "Київ", "Санкт-Петербург", "Paris", "Berlin"]
                expected = []
                for m in range(11):
                    entries = []
                    for i in range(10):
                        n = m * 10 + i
                        name = ["Пётр Иванович Сидоров", "Ёлка <b>", "Анна-Мария",
                                "O'Brien & Sons"][n % 4] + " %d" % n
                        message = ("Длинное послание всем игрокам мира, номер %d — ура!" % n)[:50]
                        entries.append((0, name, message, "", towns[n % 5], 100000 - n * 7, 8, 0))
                        expected.append((name[:25], message, towns[n % 5], 100000 - n * 7))
                    self.assertEqual(site.send(results_mail(entries))[-1], 250)
                url = site.url("/classic")
                dom = chromium("--dump-dom", url)
                self.assertEqual(dom.returncode, 0, dom.stderr[-2000:])
                rows = table_rows(dom.stdout)
                self.assertEqual(len(rows), 100, "pages of 100")
                expected.sort(key=lambda e: -e[3])
                for rank, (row, (name, message, town, score)) in enumerate(zip(rows, expected), 1):
                    self.assertEqual((int(row["rank"]), row["name"], row["message"], row["town"],
                                      int(row["score"])), (rank, name, message, town, score))
                self.assertIn('rel="next"', dom.stdout)
                # The second page holds the 101st to the 110th.
                second = table_rows(chromium("--dump-dom", url + "?page=2").stdout)
                self.assertEqual([int(r["rank"]) for r in second], list(range(101, 111)))
                shots = os.environ.get("BRIKOLO_SITE_SHOTS") or folder
                os.makedirs(shots, exist_ok=True)
                shot = os.path.join(shots, "hall-of-fame.png")
                taken = chromium("--screenshot=" + shot, "--window-size=1280,2400",
                                 "--hide-scrollbars", url)
                self.assertEqual(taken.returncode, 0, taken.stderr[-2000:])
                self.assertGreater(os.path.getsize(shot), 10000)
            finally:
                site.stop()


if __name__ == "__main__":
    siteutil.Tools.service, siteutil.Tools.makescores, GAME = sys.argv[1:4]
    try:
        xsession.require("Xvfb")
    except xsession.Unavailable as e:
        print("skipped:", e)
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
