"""Helpers of the results site's process tests: results mails made as the game
makes them, the service started as a process, a plain SMTP client that shows
every reply, and a PostgreSQL server of the test's own."""

import io
import json
import os
import pwd
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request
import zipfile

ADDRESS = "results@site.example"


class Tools:
    service = None  # brikolo-results
    makescores = None  # results_makescores


def scores(entries, tamper=False):
    """entries: (table, name, message, email, town, score, level, cheat)."""
    lines = "".join("|".join(str(f) for f in e) + "\n" for e in entries)
    return subprocess.run([Tools.makescores] + (["--tamper"] if tamper else []),
                          input=lines.encode("utf-8"), capture_output=True, check=True).stdout


def zip_of(files, method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as z:
        for name, data in files:
            z.writestr(name, data)
    return out.getvalue()


def mail_with_body(body, sender="player@example.org"):
    head = ("From: <%s>\r\nTo: <%s>\r\nSubject: Brikolo\r\n"
            "Content-Type: text/plain; charset=us-ascii\r\n\r\n" % (sender, ADDRESS))
    lines = [body[i:i + 76] for i in range(0, len(body), 76)]
    return (head + "".join(l + "\r\n" for l in lines)).encode("ascii")


def results_mail(entries, tamper=False):
    return mail_with_body(zip_of([("scores.dat", scores(entries, tamper))]).hex().upper())


class Smtp:
    """A plain client: every reply is kept, nothing is retried."""

    def __init__(self, port, timeout=30):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.file = self.sock.makefile("rb")
        self.greeting = self.reply()

    def reply(self):
        lines = []
        while True:
            line = self.file.readline()
            if not line:
                return (0, "closed")
            lines.append(line.decode("latin-1").rstrip("\r\n"))
            if len(line) < 4 or line[3:4] != b"-":
                break
        return (int(lines[-1][:3]), "\n".join(lines))

    def command(self, text):
        self.sock.sendall(text.encode("latin-1") + b"\r\n")
        return self.reply()

    def send(self, message, sender="player@example.org", rcpt=ADDRESS, hello="EHLO"):
        """The codes of each step; stops at the first refusal."""
        codes = [self.command("%s tester" % hello)[0]]
        for step in ("MAIL FROM:<%s>" % sender, "RCPT TO:<%s>" % rcpt, "DATA"):
            code, _ = self.command(step)
            codes.append(code)
            if code >= 400:
                return codes
        data = message.replace(b"\r\n.", b"\r\n..")
        if not data.endswith(b"\r\n"):
            data += b"\r\n"
        self.sock.sendall(data + b".\r\n")
        codes.append(self.reply()[0])
        return codes

    def close(self):
        try:
            self.file.close()
            self.sock.close()
        except OSError:
            pass


class Service:
    def __init__(self, database, *extra, address=ADDRESS):
        self.database = database
        self.log = tempfile.NamedTemporaryFile(prefix="brikolo-results-", suffix=".log",
                                               delete=False)
        self.proc = subprocess.Popen(
            [Tools.service, "serve", "--database", database, "--http", "127.0.0.1:0",
             "--smtp", "127.0.0.1:0", "--lmtp", "127.0.0.1:0", "--address", address] +
            list(extra),
            stdout=subprocess.PIPE, stderr=self.log, text=True)
        self.ports = {}
        deadline = time.monotonic() + 120
        while len(self.ports) < 3 and time.monotonic() < deadline:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the service ended: " + self.stderr())
            kind, _, where = line.strip().partition(" ")
            if kind in ("smtp", "lmtp", "http"):
                self.ports[kind] = int(where.rsplit(":", 1)[1])

    def stderr(self):
        with open(self.log.name, encoding="utf-8", errors="replace") as f:
            return f.read()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.ports["http"], path)

    def get(self, path):
        try:
            with urllib.request.urlopen(self.url(path), timeout=30) as r:
                return r.status, dict(r.headers), r.read()
        except urllib.error.HTTPError as e:
            return e.code, dict(e.headers), e.read()

    def json(self, path):
        status, _, body = self.get(path)
        assert status == 200, (status, body)
        return json.loads(body)

    def smtp(self, timeout=30):
        return Smtp(self.ports["smtp"], timeout)

    def send(self, message, **kw):
        s = self.smtp()
        try:
            return s.send(message, **kw)
        finally:
            s.command("QUIT")
            s.close()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(90)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc.stdout.close()
        os.unlink(self.log.name)
        return self.proc.returncode

    def kill9(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        self.proc.stdout.close()


def export(database):
    out = subprocess.run([Tools.service, "export", "--database", database],
                         capture_output=True, check=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines()]


class Postgres:
    """A server of the test's own in a temporary folder, as a user that is
    not root (PostgreSQL refuses root)."""

    @staticmethod
    def bindir():
        base = "/usr/lib/postgresql"
        if not os.path.isdir(base):
            return None
        for version in sorted(os.listdir(base), reverse=True):
            path = os.path.join(base, version, "bin")
            if os.path.exists(os.path.join(path, "initdb")):
                return path
        return None

    def __init__(self):
        self.bin = self.bindir()
        self.folder = tempfile.mkdtemp(prefix="brikolo-pg-")
        os.chmod(self.folder, 0o755)
        self.data = os.path.join(self.folder, "data")
        self.prefix = []
        self.user = pwd.getpwuid(os.getuid()).pw_name
        if os.getuid() == 0:
            self.user = "nobody"
            entry = pwd.getpwnam(self.user)
            os.chown(self.folder, entry.pw_uid, entry.pw_gid)
            self.prefix = ["runuser", "-u", self.user, "--"]
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
        env = dict(os.environ, HOME=self.folder)
        env.pop("ASAN_OPTIONS", None)
        self.env = env
        self.run("initdb", "-D", self.data, "-A", "trust", "-U", "brikolo", "-E", "UTF8",
                 "--no-locale")
        self.run("pg_ctl", "-D", self.data, "-l", os.path.join(self.folder, "log"), "-w",
                 "-t", "120", "-o",
                 "-h 127.0.0.1 -p %d -k %s -F" % (self.port, self.folder), "start")
        self.url = "postgresql://brikolo@127.0.0.1:%d/postgres" % self.port

    def run(self, tool, *args):
        subprocess.run(self.prefix + [os.path.join(self.bin, tool)] + list(args), check=True,
                       env=self.env, cwd=self.folder, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE)

    def psql(self, sql):
        return subprocess.run(
            self.prefix + [os.path.join(self.bin, "psql"), "-At", "-h", "127.0.0.1", "-p",
                           str(self.port), "-U", "brikolo", "-d", "postgres", "-c", sql],
            check=True, env=self.env, cwd=self.folder, capture_output=True,
            text=True).stdout.strip()

    def stop(self):
        try:
            self.run("pg_ctl", "-D", self.data, "-m", "fast", "-w", "stop")
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)
