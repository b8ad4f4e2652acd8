#!/usr/bin/env python3
"""Lists the functions longer than a number of lines, longest first.

Usage: long-functions.py LIMIT FOLDER...  (e.g. `scripts/long-functions.py 150 engine/memo`)

A function is taken to start at a line at column 0 that is not a declaration, a preprocessor
line or a type, and whose body opens on it or on a following line; it ends at the next line
starting with '}'. That is how the code is laid out (clang-format), so a function inside a
namespace counts too, and a lambda counts with the function around it. Its length runs from
that line to the closing brace.
"""

import pathlib
import sys


def functions(path):
    lines = path.read_text(errors="replace").splitlines()
    start = None
    for i, line in enumerate(lines):
        if start is None:
            if not line or line[0].isspace() or line[0] in "#/}" or "(" not in line:
                continue
            if line.rstrip().endswith(";") or line.startswith(("namespace", "struct", "class", "enum")):
                continue
            j = i
            while j < len(lines) and not lines[j].rstrip().endswith((";", "{")) and lines[j] != "{":
                j += 1
            if j < len(lines) and not lines[j].rstrip().endswith(";"):
                start, name = i, line.strip()
        elif line.startswith("}"):
            yield i - start + 1, start + 1, name
            start = None


def main():
    limit = int(sys.argv[1])
    found = []
    for folder in sys.argv[2:]:
        for path in sorted(pathlib.Path(folder).rglob("*.cpp")):
            found += [(n, path, at, name) for n, at, name in functions(path) if n > limit]
    for n, path, at, name in sorted(found, key=lambda f: -f[0]):
        print(f"{n:5d}  {path}:{at}  {name[:100]}")


if __name__ == "__main__":
    main()
