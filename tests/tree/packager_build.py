#!/usr/bin/env python3
"""A packager configures the tree as it comes (`cmake -DCMAKE_BUILD_TYPE=Release`, default
options): warnings must not stop that build, since another compiler or optimisation level
brings warnings of its own. Warnings stay errors in the build `make` configures.

Usage: packager_build.py <source tree> <cmake>. Configures only, in a temporary folder.
"""

import json
import os
import subprocess
import sys
import tempfile


def compile_flags(source, cmake, *options):
    """The compile commands of a fresh configuration, joined into one text."""
    with tempfile.TemporaryDirectory(prefix="korvex-packager-") as build:
        subprocess.run([cmake, "-S", source, "-B", build, "-G", "Ninja", *options],
                       check=True, capture_output=True)
        with open(os.path.join(build, "compile_commands.json")) as f:
            return " ".join(entry["command"] for entry in json.load(f))


def main():
    source, cmake = sys.argv[1], sys.argv[2]
    release = compile_flags(source, cmake, "-DCMAKE_BUILD_TYPE=Release")
    assert "-Wall" in release, "warnings are still shown"
    assert "-Werror" not in release, "a packager's Release build treats warnings as errors"
    with open(os.path.join(source, "Makefile")) as f:
        assert "-DKORVEX_WERROR=ON" in f.read(), "make's build keeps warnings as errors"
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
