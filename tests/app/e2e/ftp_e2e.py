#!/usr/bin/env python3
"""The FTP panel under a real X server against a loopback FTP server started here: a site saved
in korvex.ini, Affichage > FTP... shows the panel, the connect button's site menu connects to
the server, and a double click on a remote file downloads it into the download folder and
opens it (read from the status dump).

Usage: ftp_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb, xdotool or
pyftpdlib is missing.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editing_e2e import Program, center, enabled  # noqa: E402
from mainwindow_e2e import start_xvfb, tools_missing, wait_for  # noqa: E402

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "panels", "ftp",
                      "ftpserver.py")


# The program's built-in key of the password field (no setting replaces it here).
PASSWORD_KEY = "Kv7mQ2xR9p#L"


def encipher(text, key=PASSWORD_KEY):
    """The program's letter cipher: letters only, case kept."""
    def upper(c):
        return c - 32 if ord("a") <= c <= ord("z") else c
    out = []
    for i, ch in enumerate(text):
        s, d = upper(ord(ch)), upper(ord(key[i % len(key)]))
        if not ord("A") <= s <= ord("Z"):
            out.append(ch)
            continue
        e = (s + d - 130) % 26 + 1
        out.append(chr(64 + e if ord(ch) < 96 else 96 + e))
    return "".join(out)


def python_with_pyftpdlib():
    for candidate in ("/usr/bin/python3", sys.executable):
        if subprocess.run([candidate, "-c", "import pyftpdlib"],
                          capture_output=True).returncode == 0:
            return candidate
    return None


def start_server(python, root):
    server = subprocess.Popen([python, SERVER, root, "bob", "secret"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    return server, int(server.stdout.readline())


def connect_and_open(korvex, root, files, port):
    settings = "[FTP]\r\nessai=127.0.0.1;%d;bob;%s;BIN\r\n" % (port, encipher("secret"))
    program = Program(korvex, os.path.join(root, "program"), files, [],
                      "nouveauDoc=0\r\n" + settings)
    try:
        program.wait(lambda s: "enabled" in s, "the start")
        program.menu("affichage", "actFTP")
        status = program.wait(lambda s: "ftp.connect" in s, "the FTP panel")
        assert status.get("ftp.state") == "1", status
        # The drop-down arrow sits at the connect button's right end.
        x, y, w, h = (int(v) for v in status["ftp.connect"].split(","))
        program.xdotool("mousemove", "--sync", str(x + w - 4), str(y + h // 2))
        program.xdotool("click", "1")
        status = program.wait(lambda s: "item.siteFTP0" in s, "the site menu")
        program.click(status["item.siteFTP0"])

        def connected():
            program.xdotool("key", "shift")  # a key released makes the program dump its state
            s = program.status()
            return s and s.get("ftp.state") == "2" and "ftp.row.lisezmoi.txt" in s and s
        status = wait_for(connected, "the connection and the listing")
        assert status.get("ftp.mode") == "B", status
        assert not enabled(status).get("actConnexionFTP"), status.get("enabled")

        program.click(status["ftp.row.lisezmoi.txt"])
        program.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        status = program.wait(lambda s: s.get("documents") == "1", "the file downloaded and open")
        downloaded = os.path.join(program.env["XDG_CONFIG_HOME"], "korvex", "telechargements",
                                  "lisezmoi.txt")
        assert status.get("active") == downloaded, status
        with open(downloaded, "rb") as f:
            assert f.read() == b"Bonjour du serveur\n"
        assert program.process.poll() is None, "the program ended"
    finally:
        program.quit()


def main():
    if len(sys.argv) < 2:
        print("usage: ftp_e2e.py <korvex>")
        return 2
    korvex = os.path.abspath(sys.argv[1])
    missing = tools_missing("Xvfb", "xdotool")
    if missing is not None:
        return missing
    python = python_with_pyftpdlib()
    if python is None:
        print("pyftpdlib missing: scripts/install-deps.sh")
        return 77

    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        files = os.path.join(root, "files")
        served = os.path.join(root, "served")
        os.makedirs(files)
        os.makedirs(os.path.join(served, "dossier"))
        with open(os.path.join(served, "lisezmoi.txt"), "wb") as f:
            f.write(b"Bonjour du serveur\n")
        server, port = start_server(python, served)
        xvfb, display = start_xvfb()
        os.environ["DISPLAY"] = display
        try:
            connect_and_open(korvex, root, files, port)
        finally:
            xvfb.kill()
            xvfb.wait()
            server.kill()
            server.wait()
    print("ftp_e2e: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
