#!/usr/bin/env python3
"""The results site under load, run by hand (bench/results.sh builds and runs
it); never a timed test. Prints the figures of README's performance table:

- intake: Postfix's smtp-source sends 10,000 results mails over 20
  connections to Postfix's smtp-sink (which takes and discards them: what
  SMTP costs on this machine) and then to brikolo-results serve (SQLite);
  the ratio of the two rates, goal >= 0.5;
- the first page and the JSON of the classic table under 50 concurrent
  clients at 100,000 and 1,000,000 entries, on SQLite and on PostgreSQL:
  p50 and p99, goal p99 <= 20 ms;
- two services on one PostgreSQL taking distinct and shared mails at once:
  no entry lost, none doubled.

usage: results_bench.py BIN_DIR [--sizes 100000,1000000] [--requests N]
"""

import argparse
import re
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "results"))
import siteutil  # noqa: E402
from siteutil import Postgres, Service  # noqa: E402

ADDRESS = siteutil.ADDRESS


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_port(port, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), 1).close()
            return
        except OSError:
            time.sleep(0.1)
    raise RuntimeError("nothing listens on %d" % port)


def smtp_source(port, mail_file, mails=10000, sessions=20):
    started = time.monotonic()
    subprocess.run(["smtp-source", "-m", str(mails), "-s", str(sessions), "-f",
                    "bench@example.org", "-t", ADDRESS, "-F", mail_file,
                    "127.0.0.1:%d" % port], check=True, stdout=subprocess.DEVNULL)
    return mails / (time.monotonic() - started)


def intake(tool, folder):
    mail = os.path.join(folder, "mail.txt")
    subprocess.run([tool, "mail", mail], check=True)
    # smtp-source ends every line of the file with CR LF itself.
    with open(mail, "rb") as f:
        text = f.read().replace(b"\r\n", b"\n")
    with open(mail, "wb") as f:
        f.write(text)
    port = free_port()
    # As root, smtp-sink wants a user to become.
    user = ["-u", "nobody"] if os.getuid() == 0 else []
    sink = subprocess.Popen(["smtp-sink"] + user + ["-c", "127.0.0.1:%d" % port, "256"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_port(port)
        sink_rate = smtp_source(port, mail)
    finally:
        sink.terminate()
        sink.wait()
    db = "sqlite:" + os.path.join(folder, "intake.db")
    site = Service(db, "--hourly-limit", "0")
    try:
        site_rate = smtp_source(site.ports["smtp"], mail)
        metrics = site.get("/metrics")[2].decode()
        taken = int(re.search(r"^brikolo_results_mails_taken_total (\d+)$", metrics, re.M)[1])
    finally:
        site.stop()
    print("intake: smtp-sink %.0f mails/s, brikolo-results (SQLite) %.0f mails/s, "
          "ratio %.2f (goal >= 0.5); %d of 10000 taken" %
          (sink_rate, site_rate, site_rate / sink_rate, taken))


def http_load(tool, site, requests, label):
    for what, path in (("page", "/"), ("JSON", "/api/v1/tables/classic?offset=0&limit=100")):
        out = subprocess.run([tool, "http", "127.0.0.1", str(site.ports["http"]), "50",
                              str(requests), path], check=True, capture_output=True,
                             text=True).stdout.strip()
        print("%s, %s: %s" % (label, what, out))


def pages(tool, database, sizes, requests, label):
    have = 0
    for size in sizes:
        started = time.monotonic()
        subprocess.run([tool, "fill", database, str(size - have)], check=True,
                       stdout=subprocess.DEVNULL)
        have = size
        print("%s: filled to %d entries in %.0f s" % (label, size, time.monotonic() - started))
        site = Service(database, "--threads", "4")
        try:
            http_load(tool, site, requests, "%s, %d entries" % (label, size))
        finally:
            site.stop()


def two_services(tool, pg):
    a = Service(pg.url, "--hourly-limit", "0")
    b = Service(pg.url, "--hourly-limit", "0")
    try:
        runs = []
        for site, prefix in ((a, "shared-"), (b, "shared-"), (a, "a-"), (b, "b-")):
            runs.append(subprocess.Popen([tool, "smtp", "127.0.0.1", str(site.ports["smtp"]), "5",
                                          "1000", prefix], stdout=subprocess.PIPE, text=True))
        outputs = [r.communicate()[0].strip() for r in runs]
        entries = int(pg.psql("SELECT count(*) FROM entries"))
        distinct = int(pg.psql("SELECT count(DISTINCT (tbl, name)) FROM entries"))
        counted = int(pg.psql("SELECT sum(n) FROM ranked_counts"))
        print("two services on one PostgreSQL: %s" % "; ".join(outputs))
        print("  entries %d (expected %d), distinct %d, ranked count %d: %s" %
              (entries, 2 * 3000, distinct, counted,
               "no entry lost or doubled" if entries == distinct == counted == 6000 else "WRONG"))
    finally:
        a.stop()
        b.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--sizes", default="100000,1000000")
    parser.add_argument("--requests", type=int, default=20000)
    args = parser.parse_args()
    siteutil.Tools.service = os.path.join(args.bin, "brikolo-results")
    tool = os.path.join(args.bin, "results_load")
    sizes = [int(s) for s in args.sizes.split(",")]
    folder = tempfile.mkdtemp(prefix="brikolo-bench-")
    try:
        if shutil.which("smtp-source") and shutil.which("smtp-sink"):
            intake(tool, folder)
        else:
            print("intake: smtp-source and smtp-sink (postfix) are not installed")
        pages(tool, "sqlite:" + os.path.join(folder, "pages.db"), sizes, args.requests, "SQLite")
        if Postgres.bindir():
            pg = Postgres()
            try:
                pages(tool, pg.url, sizes, args.requests, "PostgreSQL")
                pg.psql("TRUNCATE entries, submissions; UPDATE ranked_counts SET n = 0")
                two_services(tool, pg)
            finally:
                pg.stop()
        else:
            print("PostgreSQL is not installed")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
