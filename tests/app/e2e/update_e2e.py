#!/usr/bin/env python3
"""The update check at start-up under a real X server, against a local HTTP server this script
starts (Python's http.server on 127.0.0.1, a free port): a newer published version shows the
"Nouvelle version" box; with a server that accepts and never answers, the main window shows
while the check still waits, the check ends in its time-out and nothing is shown.

Usage: update_e2e.py <korvex binary>. Exits 77 (skipped) when Xvfb or xdotool is missing, and
fails in CI.
"""

import http.server
import os
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mainwindow_e2e import (main_window, program_env, read_status, start_xvfb,  # noqa: E402
                            tools_missing, wait_for)


class Site:
    """/nouvelle/vkorvex.txt publishes a version newer than any build; /silencieux/ accepts and
    never answers. Notes what each request went through."""

    def __init__(self):
        self.events = []
        events = self.events

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                events.append(("open", self.path))
                if self.path.startswith("/silencieux/"):
                    while self.rfile.read(1):
                        pass
                    events.append(("closed", self.path))
                    return
                body = b"99.0.0.1\r\n"
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                events.append(("answered", self.path))

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.server.server_address[1], path)


def start(korvex, root, name, site_url):
    """The program over a settings file with the check on and the site given."""
    env, config = program_env(os.path.join(root, name))
    with open(os.path.join(config, "korvex.ini"), "w") as f:
        f.write("[GENERAL]\r\naccueil=0\r\nnouveauDoc=0\r\ndemarrerPleinEcran=0\r\n"
                "verifMAJ=1\r\nadresseMAJ=" + site_url + "\r\n")
    return env


def named(env, program, title):
    return subprocess.run(
        ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(program.pid), "--name",
         title],
        env=env, capture_output=True, text=True).stdout.split()


def main():
    if len(sys.argv) < 2:
        print("usage: update_e2e.py <korvex>")
        return 2
    korvex = os.path.abspath(sys.argv[1])
    missing = tools_missing("Xvfb", "xdotool")
    if missing is not None:
        return missing

    site = Site()
    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        xvfb, display = start_xvfb()
        programs = []
        try:
            # A newer version published: the box shows, with no owner window.
            env = start(korvex, root, "newer", site.url("/nouvelle"))
            env["DISPLAY"] = display
            program = subprocess.Popen([korvex, "-np"], env=env)
            programs.append(program)
            box = wait_for(lambda: named(env, program, "Nouvelle version"), "the box")[0]
            assert ("answered", "/nouvelle/vkorvex.txt") in site.events, site.events
            subprocess.run(["xdotool", "windowfocus", "--sync", box], env=env)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], env=env)
            wait_for(lambda: not named(env, program, "Nouvelle version"), "the box closed")
            window = main_window(env, program)
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+q"], env=env)
            assert program.wait(timeout=30) == 0

            # A silent server: the window is up and painted while the check still waits.
            env = start(korvex, root, "silent", site.url("/silencieux"))
            env["DISPLAY"] = display
            program = subprocess.Popen([korvex, "-np"], env=env)
            programs.append(program)
            wait_for(lambda: read_status(env["KORVEX_STATUS_FILE"]), "the first show")
            window = main_window(env, program)
            wait_for(lambda: ("open", "/silencieux/vkorvex.txt") in site.events, "the request")
            assert ("closed", "/silencieux/vkorvex.txt") not in site.events, \
                "the window came up only once the check had given up"
            # The check gives up in its time-out; nothing is shown.
            wait_for(lambda: ("closed", "/silencieux/vkorvex.txt") in site.events,
                     "the time-out", timeout=60)
            assert program.poll() is None
            assert not named(env, program, "Nouvelle version")
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+q"], env=env)
            assert program.wait(timeout=30) == 0
        finally:
            for program in programs:
                if program.poll() is None:
                    program.kill()
            xvfb.kill()
            xvfb.wait()
            site.server.shutdown()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
