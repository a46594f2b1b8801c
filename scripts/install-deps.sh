#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Vellumix need, when any is
# missing: as root directly, otherwise through sudo. Does nothing when all are present.
#
#   bash scripts/install-deps.sh
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config            # compiler and build
    clang libclang-rt-14-dev                    # the fuzz build (libFuzzer's runtime)
    libgtest-dev libgmock-dev libbenchmark-dev  # tests and benchmarks
    libfreetype-dev libfontconfig-dev           # the TrueType rasteriser and face lookup
    libpng-dev                                  # surfaces and glyph sheets as PNG
    qt6-base-dev qt6-qpa-plugins                # the real window host (and its offscreen platform)
    fonts-liberation2 fonts-dejavu-core         # the default face and more faces
    fonts-dejavu-extra fonts-noto-mono          # faces with styles simulated in the tests
    fonts-urw-base35                            # scalable faces that are not TrueType
    fonts-droid-fallback                        # a face for Chinese and Japanese
    libutf8proc-dev libunibreak-dev             # Unicode normalisation, properties, line breaks
    libfribidi-dev libglib2.0-dev               # direction (bidi) and the script of characters
    libthai-dev                                 # the words of Thai, for its line breaks
    libharfbuzz-dev libharfbuzz-bin             # shaping, and its command the tests check against
    fonts-lohit-deva fonts-tlwg-garuda-ttf      # faces that shape Devanagari and Thai
    xvfb xauth imagemagick                      # a virtual display and screenshots
    dbus at-spi2-core python3-pyatspi           # the accessibility bus and a client of it
    gir1.2-atspi-2.0 libx11-6                   # the client's bindings; focus on the display
    desktop-file-utils appstream                # validating the desktop entry and metainfo
    dpkg-dev groff-base                         # the package's dependencies, the man pages
)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

if [[ "$(id -u)" -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo to install them" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
