#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Korvex need.
# Idempotent: apt-get runs only when something on the list is missing.
#   install-deps.sh          the build, test and run packages
#   install-deps.sh fuzz     adds the libFuzzer and sanitizer run time of clang
#   install-deps.sh bench    adds the highlighters the benchmarks compare with
set -euo pipefail

PACKAGES=(
    cmake ninja-build ccache g++ make pkg-config clang-format python3
    # clang's front end checks that every file compiles on its own includes (make test).
    clang
    # A fast linker: links take a fraction of the default linker's time (lld is the fallback).
    mold
    qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
    libpcre2-dev libcurl4-openssl-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # The test font (DejaVu Sans Mono), and a second monospaced face the text-grid pixel tests
    # measure and draw with (Liberation Mono).
    fonts-dejavu-core fonts-liberation2
    # Qt's own French texts (its file dialogs, font and colour choosers, page setup).
    qt6-translations-l10n
    # rsvg-convert: the program's icon is drawn as SVG; its PNG sizes are rendered from it.
    librsvg2-bin
    # An RTF reader for the export tests (about 20 MB to download; the test skips without it).
    pandoc
    # pdfinfo and pdftoppm: the printing tests print to PDF and read the pages back.
    poppler-utils
    # The end-to-end tests run the program under their own X server, drive it and read the
    # screen with import (ImageMagick); without them they skip, and fail in CI.
    xvfb xdotool x11-utils imagemagick
    # xclip: the clipboard history's end-to-end test copies from another X client.
    xclip
    # Qt WebEngine: the HTML preview's browser (pages with current CSS and scripts, http and
    # https). About 150 MB installed; the program loads it only once the preview is shown.
    qt6-webengine-dev
    # desktop-file-validate: the desktop-entry tests check every entry written (skipped without).
    desktop-file-utils
    # openssl: the download tests make a certificate for their local HTTPS server.
    openssl
    # The outside programs the editing commands run: PHP macros, HTML Tidy, and node for the
    # Emmet expander (data/plugins/emmet, installed below from its lock file).
    php-cli tidy nodejs
    # The FTP panel's tests start a loopback FTP server; its passwords go to the desktop's
    # secret store (Secret Service) through QtKeychain, which a test reaches in a session bus
    # and keyring of its own.
    python3-pyftpdlib qtkeychain-qt6-dev dbus-daemon gnome-keyring
)

if [[ "${1:-}" == "fuzz" ]]; then
    PACKAGES+=(libclang-rt-14-dev)
fi
# The benchmarks compare our analysis with two command-line highlighters, the editor
# control with a reference editor component, the spell checker with hunspell, and the opening
# of a document window with Geany; the update check is timed beside curl, the CSV columns
# beside column (bsdextrautils), the comparison window beside diff and git diff, the fuzzy
# search beside python3-levenshtein, the JSON layout beside jq and characters to hexadecimal
# beside xxd.
if [[ "${1:-}" == "bench" ]]; then
    PACKAGES+=(highlight source-highlight libqscintilla2-qt6-dev hunspell hunspell-fr geany curl
        bsdextrautils git python3-levenshtein jq xxd)
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

# Debian's npm, unless a node distribution brought its own.
if ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
fi

# The Emmet expander: the npm package pinned by its lock file, never fetched at run time.
install_emmet() {
    local dir want have
    dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/data/plugins/emmet"
    want=$(sed -n 's/.*"emmet": "\(.*\)".*/\1/p' "$dir/package.json")
    have=$(sed -n 's/^  "version": "\(.*\)",$/\1/p' "$dir/node_modules/emmet/package.json" 2>/dev/null || true)
    if [[ ! -f "$dir/node_modules/emmet/dist/emmet.cjs" || "$want" != "$have" ]]; then
        (cd "$dir" && npm ci --no-audit --no-fund --ignore-scripts)
    fi
}

if ((${#missing[@]} == 0)); then
    install_emmet
    exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
    SUDO="sudo"
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
install_emmet
