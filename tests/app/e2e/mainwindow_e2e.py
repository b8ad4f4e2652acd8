#!/usr/bin/env python3
"""The program under a real X server: a caret line from the command line, the hand-over of a
later start, a clean close and the dock layout at the next start.

Usage: mainwindow_e2e.py <korvex binary>. Starts its own Xvfb on a free display; exits 77
(skipped; a failure in CI) when Xvfb or xdotool is missing. Everything the program writes goes to a temporary
HOME with its XDG folders inside.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def tools_missing(*tools):
    """None when every tool is on the PATH. Otherwise the exit status: skipped (77) on a
    developer's machine, failed in CI (CI=true), where scripts/install-deps.sh installs them all."""
    missing = [tool for tool in tools if not shutil.which(tool)]
    if not missing:
        return None
    ci = os.environ.get("CI", "").lower() in ("true", "1", "yes")
    print(" ".join(missing) + " missing (scripts/install-deps.sh installs them): "
          + ("failed in CI" if ci else "skipped"))
    return 1 if ci else SKIP


def wait_for(predicate, what, timeout=30.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def read_status(path):
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return None
    status = {"document": []}
    for line in lines:
        key, _, value = line.partition("=")
        if key == "document":
            status["document"].append(value)
        else:
            status[key] = value
    return status


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def main_window(env, program):
    """The program's main window, once it shows."""
    return wait_for(lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--pid", str(program.pid), "--name", "Korvex"],
        env=env, capture_output=True, text=True).stdout.split(), "the main window")[0]


def windows(env, program):
    """Every window of the program that shows (menus and dialogs included)."""
    return set(subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--pid", str(program.pid), ""],
        env=env, capture_output=True, text=True).stdout.split())


def program_env(root, settings=""):
    """The environment of a program run inside root: HOME and the XDG folders there, the status
    file, and a settings file without the welcome window or the update check, plus settings.
    Returns the environment and the settings folder."""
    env = dict(os.environ)
    for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
        folder = os.path.join(root, name.lower())
        os.makedirs(folder, mode=0o700)
        env[name] = folder
    env.pop("QT_QPA_PLATFORM", None)
    env["KORVEX_STATUS_FILE"] = os.path.join(root, "status.txt")
    config = os.path.join(env["XDG_CONFIG_HOME"], "korvex")
    os.makedirs(config)
    with open(os.path.join(config, "korvex.ini"), "w") as f:
        f.write("[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\n" + settings)
    return env, config


def run_under_xvfb(scenarios, *tools, settings=None):
    """The main of an end-to-end script: checks Xvfb, xdotool and tools, then runs each
    scenario(korvex, root, files) under an X server of its own, root a temporary folder and files
    a folder inside it. Given settings, a scenario gets the environment program_env makes of
    them (the display set in it) in place of root. Returns the exit status."""
    if len(sys.argv) < 2:
        print("usage: %s <korvex>" % os.path.basename(sys.argv[0]))
        return 2
    korvex = os.path.abspath(sys.argv[1])
    missing = tools_missing("Xvfb", "xdotool", *tools)
    if missing is not None:
        return missing
    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        env = program_env(root, settings)[0] if settings is not None else None
        files = os.path.join(root, "files")
        os.makedirs(files)
        xvfb, display = start_xvfb()
        (env if env is not None else os.environ)["DISPLAY"] = display
        try:
            for scenario in scenarios:
                scenario(korvex, env if env is not None else root, files)
        finally:
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        xvfb.kill()
        raise AssertionError("Xvfb gave no display")
    return xvfb, ":" + number.decode().strip()


def main():
    if len(sys.argv) < 2:
        print("usage: mainwindow_e2e.py <korvex>")
        return 2
    korvex = os.path.abspath(sys.argv[1])
    missing = tools_missing("Xvfb", "xdotool")
    if missing is not None:
        return missing

    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        env, config = program_env(root, "demarrerPleinEcran=0\r\n")
        status = env["KORVEX_STATUS_FILE"]

        files = os.path.join(root, "files")
        os.makedirs(files)
        a = os.path.join(files, "a.txt")
        b = os.path.join(files, "b.txt")
        for path in (a, b):
            with open(path, "w", newline="") as f:
                f.write("".join("line %d\r\n" % i for i in range(1, 101)))

        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        first = None
        try:
            first = subprocess.Popen([korvex, "-l:25", "a.txt"], cwd=files, env=env)
            opened = wait_for(lambda: (s := read_status(status)) and s.get("active") == a and s,
                              "a.txt open")
            assert opened["line"] == "25", opened
            assert opened["column"] == "1", opened

            second = subprocess.run([korvex, "b.txt"], cwd=files, env=env, timeout=30)
            assert second.returncode == 0, second.returncode
            handed = wait_for(lambda: (s := read_status(status)) and s.get("active") == b and s,
                              "b.txt handed over")
            assert handed["document"] == [a, b], handed
            assert first.poll() is None, "the first instance still runs"

            window = wait_for(lambda: subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(first.pid), "--name", "Korvex"],
                env=env, capture_output=True, text=True).stdout.split(), "the main window")[0]
            shot = os.environ.get("KORVEX_E2E_SHOT")
            if shot:
                subprocess.run(["import", "-display", display, "-window", "root", shot],
                               env=env, capture_output=True)
            # The file explorer's dock closed by its title bar's close button.
            x, y, w, _ = (int(v) for v in handed["dock.TfExplorateurFic"].split(","))
            subprocess.run(["xdotool", "mousemove", "--sync", str(x + w - 8), str(y + 8),
                            "click", "1"], env=env)
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+q"], env=env)
            assert first.wait(timeout=30) == 0
            layout = os.path.join(config, "Bureau.dsk")
            assert os.path.getsize(layout) > 0, "the dock layout is written"
            settings = open(os.path.join(config, "korvex.ini"), encoding="utf-8").read()
            assert "FenetresPleinEcran" in settings, settings

            # The next start shows the layout of the last close, and writes it back unchanged.
            before = open(layout, "rb").read()
            os.remove(status)
            again = subprocess.Popen([korvex, "-np"], cwd=files, env=env)
            restored = wait_for(lambda: read_status(status), "the next start")
            assert "dock.TfExplorateurFic" not in restored, restored
            assert "dock.TfMessagesAppli" in restored, restored
            assert restored["documents"] == "1", restored  # the untitled document
            window = wait_for(lambda: subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(again.pid), "--name", "Korvex"],
                env=env, capture_output=True, text=True).stdout.split(), "the main window")[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+q"], env=env)
            assert again.wait(timeout=30) == 0
            assert open(layout, "rb").read() == before, "the layout came back unchanged"
        finally:
            if first and first.poll() is None:
                first.kill()
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
