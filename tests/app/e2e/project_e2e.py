#!/usr/bin/env python3
"""The project panel under a real X server, read from the status dump (the panel's buttons and
its tree's rows): Affichage > Gestionnaire de projet, "Ouvrir..." in the panel, the fixture's
".kproj" path typed into the open dialog; the tree shows the project, and a double click on a
file node opens that file under the project folder.

Usage: project_e2e.py <korvex binary>. Exits 77 (skipped; a failure in CI) when Xvfb or
xdotool is missing.
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editing_e2e import Program, enabled  # noqa: E402
from mainwindow_e2e import start_xvfb, tools_missing, wait_for, windows  # noqa: E402


def open_project_and_a_node(korvex, root, files):
    project = os.path.join(files, "projet")
    os.makedirs(os.path.join(project, "src"))
    with open(os.path.join(project, "src", "main.c"), "wb") as f:
        f.write(b"int main(void) { return 0; }\n")
    readme = os.path.join(project, "lisezmoi.txt")
    with open(readme, "wb") as f:
        f.write(b"Bonjour\n")
    kproj = os.path.join(project, "demo.kproj")
    with open(kproj, "wb") as f:
        f.write(("Nom=demo\r\nRepertoire=%s\r\nVarEnv=%s\r\n\\:src\r\n.\\main.c\r\n"
                 "\\lisezmoi.txt\r\n" % (project, os.path.join(project, "demo.env")))
                .encode("utf-8"))

    program = Program(korvex, os.path.join(root, "program"), files, [], "nouveauDoc=0\r\n")
    try:
        status = program.wait(lambda s: "enabled" in s, "the start")
        states = enabled(status)
        assert states.get("actProjetOuvrir") and not states.get("actProjetEnregistrer"), states
        program.menu("affichage", "actGestionnaireProjet")
        status = program.wait(lambda s: "project.button.actProjetOuvrir" in s,
                              "the project panel's buttons")
        before = windows(program.env, program.process)
        program.click(status["project.button.actProjetOuvrir"])
        dialog = wait_for(lambda: list(windows(program.env, program.process) - before),
                          "the open dialog")[0]
        program.xdotool("windowfocus", "--sync", dialog)
        program.xdotool("type", "--delay", "20", kproj)
        program.xdotool("key", "--clearmodifiers", "Return")
        status = program.wait(lambda s: "project.node.lisezmoi.txt" in s
                              and enabled(s).get("actProjetEnregistrer"), "the project's tree")
        assert "project.node.demo" in status and "project.node.src" in status, status
        # The folder is not unfolded: its file has no row yet.
        assert "project.node.main.c" not in status, status

        program.click(status["project.node.lisezmoi.txt"])
        program.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        status = program.wait(lambda s: s.get("documents") == "1", "the file opened")
        assert status.get("active") == readme, status
        assert program.process.poll() is None, "the program ended"
    finally:
        program.quit()


def main():
    if len(sys.argv) < 2:
        print("usage: project_e2e.py <korvex>")
        return 2
    korvex = os.path.abspath(sys.argv[1])
    missing = tools_missing("Xvfb", "xdotool")
    if missing is not None:
        return missing

    with tempfile.TemporaryDirectory(prefix="korvex-e2e-") as root:
        files = os.path.join(root, "files")
        os.makedirs(files)
        xvfb, display = start_xvfb()
        os.environ["DISPLAY"] = display
        try:
            open_project_and_a_node(korvex, root, files)
        finally:
            xvfb.kill()
            xvfb.wait()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
