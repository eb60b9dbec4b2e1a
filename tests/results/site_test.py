#!/usr/bin/env python3
"""The results site as a process: brikolo-results serve taking mail over SMTP
and LMTP, refusing hostile mail, surviving kill -9, finishing mails on
SIGTERM, the pipe command's exit codes, and two services on one PostgreSQL.

usage: site_test.py BRIKOLO-RESULTS RESULTS_MAKESCORES
"""

import os
import signal
import socket
import sys
import tempfile
import threading
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import siteutil  # noqa: E402
from siteutil import ADDRESS, Postgres, Service, export, mail_with_body, results_mail, \
    scores, zip_of  # noqa: E402


def entry(name, score, table=0, message="", town=""):
    return (table, name, message, "p@example.org", town, score, 3, 0)


class SiteTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="brikolo-site-")
        self.db = "sqlite:" + os.path.join(self.folder.name, "results.db")
        self.services = []

    def tearDown(self):
        for s in self.services:
            if s.proc.poll() is None:
                s.stop()
        self.folder.cleanup()

    def start(self, *extra, database=None):
        s = Service(database or self.db, *extra)
        self.services.append(s)
        return s

    def test_hostile_mail_table(self):
        s = self.start("--timeout", "2", "--hourly-limit", "0")
        self.assertEqual(s.send(results_mail([entry("Keeper", 500)]))[-1], 250)
        before = export(self.db)
        good = scores([entry("Good", 100)])
        bomb = zip_of([("scores.dat", b"\0" * 20_000_000)])
        hostile = {
            "bad hex": mail_with_body("XYZ" + zip_of([("scores.dat", good)]).hex()),
            "odd length": mail_with_body(zip_of([("scores.dat", good)]).hex() + "A"),
            "zip bomb": mail_with_body(bomb.hex()),
            "two files": mail_with_body(zip_of([("scores.dat", good), ("x", b"1")]).hex()),
            "path in zip": mail_with_body(zip_of([("../scores.dat", good)]).hex()),
            "tampered sum": results_mail([entry("Cheater", 900)], tamper=True),
            "stored zip with a folder": mail_with_body(
                zip_of([("a/scores.dat", good)], zipfile.ZIP_STORED).hex()),
        }
        for what, message in hostile.items():
            with self.subTest(what):
                codes = s.send(message)
                self.assertEqual(codes[:4], [250, 250, 250, 354], what)
                self.assertTrue(500 <= codes[-1] < 600, (what, codes))
        with self.subTest("50 MB body"):
            c = s.smtp()
            for step in ("EHLO t", "MAIL FROM:<p@example.org>", "RCPT TO:<%s>" % ADDRESS, "DATA"):
                c.command(step)
            line = b"A" * 998 + b"\r\n"
            for _ in range(50 * 1024 * 1024 // len(line)):
                c.sock.sendall(line)
            c.sock.sendall(b".\r\n")
            code, text = c.reply()
            self.assertEqual(code, 552, text)
            c.close()
        with self.subTest("a mail for another address"):
            self.assertEqual(s.send(results_mail([entry("Relay", 5)]),
                                    rcpt="someone@elsewhere.example")[-1], 550)
        with self.subTest("1000 recipients"):
            c = s.smtp()
            c.command("EHLO t")
            c.command("MAIL FROM:<p@example.org>")
            codes = []
            for i in range(1000):
                try:
                    code, _ = c.command("RCPT TO:<r%d@elsewhere.example>" % i)
                except OSError:
                    break
                codes.append(code)
                if code == 0:
                    break
            self.assertTrue(all(code in (550, 421, 0) for code in codes), codes[:20])
            self.assertIn(421, codes)
            self.assertLess(len(codes), 20, "the connection is closed after a few errors")
            c.close()
        with self.subTest("a slow sender, one byte a second"):
            c = s.smtp(timeout=30)
            started = time.monotonic()
            reply = (0, "")
            try:
                for ch in b"EHLO slowly-slowly\r\n":
                    c.sock.sendall(bytes([ch]))
                    time.sleep(1)
                    if time.monotonic() - started > 6:
                        break
                reply = c.reply()
            except OSError:
                pass
            self.assertIn(reply[0], (421, 0), reply)
            self.assertLess(time.monotonic() - started, 10)
            c.close()
        self.assertEqual(export(self.db), before, "nothing refused reached the database")
        status, _, body = s.get("/healthz")
        self.assertEqual((status, body), (200, b"ok\n"))
        metrics = s.get("/metrics")[2].decode()
        for reason in ("bad_hex", "odd_length", "zip_too_large", "zip_entries", "zip_name",
                       "bad_sums", "too_large"):
            self.assertIn('brikolo_results_mails_refused_total{reason="%s"} 1' % reason
                          if reason != "zip_name" else
                          'brikolo_results_mails_refused_total{reason="zip_name"} 2', metrics)
        self.assertIn("brikolo_results_entries_tampered_total 1", metrics)

        with self.subTest("SQL and HTML in names"):
            sql = "1'; DROP TABLE entries;--"  # a name holds 25 characters
            html = "<script>alert(1)</script>"
            self.assertEqual(s.send(results_mail([entry(sql, 700, message=html),
                                                  entry(html, 600, town="<b>")]))[-1], 250)
            page = s.get("/")[2].decode("utf-8")
            self.assertNotIn("<script>", page)
            self.assertIn("&lt;script&gt;alert(1)&lt;/script&gt;", page)
            self.assertIn("1&#39;; DROP TABLE entries;--", page)
            names = [e["name"] for e in s.json("/api/v1/tables/classic")["entries"]]
            self.assertEqual(names, [sql, html, "Keeper"])
            self.assertEqual(len(export(self.db)), 3)

    def test_pages_json_and_thresholds_follow_the_tables(self):
        s = self.start("--top", "3", "--hourly-limit", "0")
        status, headers, body = s.get("/vovuvizev.edi")
        self.assertEqual(body, b"[0]\r\nScore=0\r\n[1]\r\nScore=0\r\n")
        s.send(results_mail([entry("A", 10), entry("B", 20), entry("Big", 70, table=1),
                             entry("Own", 999, table=2)]))
        self.assertEqual(s.get("/vovuvizev.edi")[2], b"[0]\r\nScore=0\r\n[1]\r\nScore=0\r\n")
        s.send(results_mail([entry("C", 30), entry("D", 40)]))
        self.assertEqual(s.get("/vovuvizev.edi")[2], b"[0]\r\nScore=20\r\n[1]\r\nScore=0\r\n")
        table = s.json("/api/v1/tables/classic?offset=1&limit=2")
        self.assertEqual(table["total"], 4)
        self.assertEqual([(e["rank"], e["name"]) for e in table["entries"]], [(2, "C"), (3, "B")])
        status, headers, body = s.get("/big")
        self.assertEqual(status, 200)
        self.assertIn("default-src 'none'", headers["Content-Security-Policy"])
        self.assertIn(b"Big", body)
        self.assertNotIn(b"Own", body)
        status, _, body = s.get("/player/Big")
        self.assertEqual(status, 200)
        self.assertIn(b">70<", body)
        for bad in ("/api/v1/tables/classic?limit=0", "/api/v1/tables/classic?offset=-1",
                    "/api/v1/tables/classic?limit=1001", "/api/v1/tables/own"):
            self.assertIn(s.get(bad)[0], (400, 404), bad)
        self.assertEqual(s.get("/classic?page=2")[0], 404)
        self.assertEqual(s.get("/player/%FF%FE")[0], 404)
        # Moderation from the command line.
        entry_id = [e["id"] for e in export(self.db) if e["name"] == "D"][0]
        tool = siteutil.Tools.service
        os.system("%s hide %d --database %s >/dev/null" % (tool, entry_id, self.db))
        self.assertEqual(s.json("/api/v1/tables/classic")["entries"][0]["name"], "C")
        self.assertEqual(s.get("/vovuvizev.edi")[2], b"[0]\r\nScore=10\r\n[1]\r\nScore=0\r\n")
        os.system("%s show %d --database %s >/dev/null" % (tool, entry_id, self.db))
        self.assertEqual(s.json("/api/v1/tables/classic")["entries"][0]["name"], "D")

    def test_lmtp_and_the_hourly_limit(self):
        s = self.start("--hourly-limit", "2")
        c = siteutil.Smtp(s.ports["lmtp"])
        self.assertEqual(c.send(results_mail([entry("L", 5)]), hello="LHLO")[-1], 250)
        c.close()
        self.assertEqual(s.send(results_mail([entry("S", 6)]))[-1], 250)
        # A third mail from the same sender within the hour is put off.
        self.assertEqual(s.send(results_mail([entry("T", 7)]))[1], 450)
        self.assertEqual(s.send(results_mail([entry("V", 8)]), sender="v@example.org")[-1], 250)
        # A new sender from the same peer: the peer has sent two.
        self.assertEqual(s.send(results_mail([entry("U", 9)]), sender="u@example.org")[1], 450)
        self.assertEqual(sorted(e["name"] for e in export(self.db)), ["L", "S", "V"])

    def test_sigterm_finishes_the_mail_under_way(self):
        s = self.start()
        c = s.smtp()
        for step in ("EHLO t", "MAIL FROM:<p@example.org>", "RCPT TO:<%s>" % ADDRESS, "DATA"):
            c.command(step)
        idle = s.smtp()
        message = results_mail([entry("Late", 42)])
        c.sock.sendall(message[:100])
        s.proc.send_signal(signal.SIGTERM)
        self.assertEqual(idle.reply()[0], 421, "an idle connection is told to come back")
        time.sleep(0.5)
        c.sock.sendall(message[100:] + b".\r\n")
        self.assertEqual(c.reply()[0], 250)
        c.close()
        self.assertEqual(s.proc.wait(60), 0)
        self.assertEqual([e["name"] for e in export(self.db)], ["Late"])

    def test_kill_9_mid_intake_keeps_every_taken_mail_whole(self):
        s = self.start("--hourly-limit", "0")
        outcomes = {}
        lock = threading.Lock()
        stop = threading.Event()

        def sender(worker):
            for i in range(400):
                if stop.is_set():
                    return
                name = "w%d-%d" % (worker, i)
                bad = i % 3 == 2
                message = results_mail([entry(name + "a", 100 + i), entry(name + "b", 50 + i,
                                                                         table=1)], tamper=bad)
                try:
                    code = s.send(message)[-1]
                except OSError:
                    code = 0
                with lock:
                    outcomes[name] = (bad, code)

        threads = [threading.Thread(target=sender, args=(w,)) for w in range(4)]
        for t in threads:
            t.start()
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            with lock:
                if sum(1 for _, code in outcomes.values() if code == 250) >= 20:
                    break
            time.sleep(0.05)
        s.kill9()
        stop.set()
        for t in threads:
            t.join()
        kept = export(self.db)
        names = [e["name"] for e in kept]
        self.assertEqual(len(names), len(set(names)), "no entry twice")
        taken = 0
        for name, (bad, code) in outcomes.items():
            there = [n for n in (name + "a", name + "b") if n in names]
            if code == 250:
                taken += 1
                self.assertEqual(there, [name + "a", name + "b"], name)
            if bad or 500 <= code < 600:
                self.assertEqual(there, [], name)
            else:
                self.assertIn(len(there), (0, 2), "a mail is kept whole or not at all: " + name)
        self.assertGreaterEqual(taken, 20)
        # The counts the pages use agree with the rows after the restart.
        again = self.start()
        for table, key in (("classic", "a"), ("big", "b")):
            total = again.json("/api/v1/tables/%s?limit=1" % table)["total"]
            self.assertEqual(total, sum(1 for n in names if n.endswith(key)), table)


class PipeTest(unittest.TestCase):
    def run_ingest(self, db, message, *extra):
        import subprocess
        return subprocess.run([siteutil.Tools.service, "ingest", "--database", db, "--address",
                               ADDRESS] + list(extra), input=message,
                              capture_output=True).returncode

    def test_exit_codes_of_the_mail_servers_conventions(self):
        with tempfile.TemporaryDirectory() as folder:
            db = "sqlite:" + os.path.join(folder, "r.db")
            good = results_mail([entry("Piped", 77)])
            self.assertEqual(self.run_ingest(db, good, "--sender", "a@b.example"), 0)
            self.assertEqual(self.run_ingest(db, b"Subject: x\r\n\r\nnot hex\r\n"), 65)
            self.assertEqual(self.run_ingest(db, good, "--recipient", "x@y.example"), 65)
            self.assertEqual(self.run_ingest(db, good, "--sender", "a@b.example",
                                             "--hourly-limit", "1"), 75)
            with socket.socket() as probe:
                probe.bind(("127.0.0.1", 0))
                unused = probe.getsockname()[1]
            self.assertEqual(self.run_ingest("postgresql://x@127.0.0.1:%d/none" % unused, good),
                             75)
            self.assertEqual([e["name"] for e in export(db)], ["Piped"])


@unittest.skipUnless(Postgres.bindir(), "PostgreSQL is not installed")
class PostgresTest(unittest.TestCase):
    def test_two_services_on_one_database_lose_and_double_nothing(self):
        pg = Postgres()
        services = []
        try:
            services = [Service(pg.url, "--hourly-limit", "0"),
                        Service(pg.url, "--hourly-limit", "0")]
            codes = []

            def send(service, worker):
                for i in range(15):
                    # The same file reaches both services; each adds its own.
                    shared = entry("shared-%d" % i, 1000 + i)
                    own = entry("own-%d-%d" % (worker, i), 10 + i, table=1)
                    codes.append(service.send(results_mail([shared, own]))[-1])

            threads = [threading.Thread(target=send, args=(services[w % 2], w)) for w in range(4)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            self.assertEqual(set(codes), {250})
            names = [e["name"] for e in export(pg.url)]
            self.assertEqual(len(names), len(set(names)))
            self.assertEqual(len(names), 15 + 4 * 15)
            for s in services:
                self.assertEqual(s.json("/api/v1/tables/classic?limit=1")["total"], 15)
                self.assertEqual(s.json("/api/v1/tables/big?limit=1")["total"], 60)
            self.assertEqual(pg.psql("SELECT sum(n) FROM ranked_counts"), "75")
            self.assertEqual(pg.psql("SELECT count(*) FROM submissions"), str(len(codes)))
        finally:
            for s in services:
                s.stop()
            pg.stop()


if __name__ == "__main__":
    siteutil.Tools.service, siteutil.Tools.makescores = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
