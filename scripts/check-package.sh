#!/usr/bin/env bash
# Checks what a build installs and packages: installs the build into a temporary tree and looks
# for every file a desktop needs, validates the desktop entry and the AppStream metainfo, runs
# the thumbnailer's command line, renders the man pages, then makes the Debian package, checks
# its fields and contents, and installs and removes it with dpkg in a private root (never on
# this machine's own system). Run by the test suite; exits non-zero on the first fault.
#
#   bash scripts/check-package.sh BUILD_DIR
set -euo pipefail

build="$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sample="$root/samples/reading-on-screen.txt"
app_id=org.vellumix.Vellumix
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "check-package: $*" >&2; exit 1; }

# ---- The install tree ---------------------------------------------------------------------
tree="$work/tree"
DESTDIR="$tree" cmake --install "$build" --prefix /usr >"$work/install.log"
usr="$tree/usr"
expected=(
    bin/vellumix
    bin/vellumix-render
    share/applications/$app_id.desktop
    share/metainfo/$app_id.metainfo.xml
    share/thumbnailers/vellumix.thumbnailer
    share/man/man1/vellumix.1.gz
    share/man/man1/vellumix-render.1.gz
    share/icons/hicolor/32x32/apps/$app_id.png
    share/icons/hicolor/64x64/apps/$app_id.png
    share/icons/hicolor/128x128/apps/$app_id.png
    share/icons/hicolor/256x256/apps/$app_id.png
    share/icons/hicolor/scalable/apps/$app_id.svg
)
for file in "${expected[@]}"; do
    [[ -f "$usr/$file" ]] || fail "the install tree lacks $file"
done
for program in vellumix vellumix-render; do
    [[ -x "$usr/bin/$program" ]] || fail "$program is not executable"
    got="$(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/$program" --version)"
    [[ "$got" == "$program $version" ]] || fail "$program --version said '$got'"
done
installed_files="$(cd "$tree" && find . -type f | sed 's|^\./|/|' | sort)"
[[ "$(wc -l <<<"$installed_files")" -eq "${#expected[@]}" ]] ||
    fail "the install tree holds other files than expected: $installed_files"

# ---- Validators ---------------------------------------------------------------------------
desktop-file-validate "$usr/share/applications/$app_id.desktop" ||
    fail "desktop-file-validate refused the desktop entry"
appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli refused the metainfo"; }
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo does not name release $version"

# The icons: each PNG as large as its folder says, the SVG a drawing of its own.
for size in 32 64 128 256; do
    got="$(identify -format '%wx%h' "$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")"
    [[ "$got" == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $got"
done
svg="$usr/share/icons/hicolor/scalable/apps/$app_id.svg"
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" && grep -q '<rect ' "$svg" ||
    fail "the scalable icon is no SVG drawing"

# The thumbnailer: the file manager's fields, and its command run as the file manager runs it.
thumbnailer="$usr/share/thumbnailers/vellumix.thumbnailer"
[[ "$(grep -v '^#' "$thumbnailer" | head -n 1)" == "[Thumbnailer Entry]" ]] ||
    fail "the thumbnailer does not begin with its group"
exec_line="$(sed -n 's/^Exec=//p' "$thumbnailer")"
for code in %s %o %i; do
    [[ "$exec_line" == *"$code"* ]] || fail "the thumbnailer's Exec lacks $code"
done
[[ "$(sed -n 's/^MimeType=//p' "$thumbnailer")" == \
   "$(sed -n 's/^MimeType=//p' "$usr/share/applications/$app_id.desktop")" ]] ||
    fail "the thumbnailer and the desktop entry name different types"
command="${exec_line//%s/128}"
command="${command//%o/$work/thumbnail.png}"
command="${command//%i/$sample}"
read -r -a words <<<"$command"
words[0]="$usr/bin/${words[0]}"
env -u DISPLAY -u WAYLAND_DISPLAY "${words[@]}" || fail "the thumbnailer's command failed"
got="$(identify -format '%h' "$work/thumbnail.png")"
[[ "$got" == 128 ]] || fail "the thumbnail is $got pixels high"

# The man pages render without a warning.
for page in vellumix vellumix-render; do
    warnings="$(zcat "$usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)"
    [[ -z "$warnings" ]] || fail "$page.1: $warnings"
done

# ---- The Debian package -------------------------------------------------------------------
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$(find "$work/package" -maxdepth 1 -name 'vellumix_*.deb' | head -n 1)"
[[ -n "$deb" ]] || fail "cpack made no package"
field() { dpkg-deb --field "$deb" "$1"; }
[[ "$(field Package)" == vellumix ]] || fail "the package is named $(field Package)"
[[ "$(field Version)" == "$version" ]] || fail "the package's version is $(field Version)"
depends="$(field Depends)"
for needed in libqt6widgets6 libfreetype6 libfontconfig1 libpng16-16 qt6-qpa-plugins fonts-liberation2; do
    [[ "$depends" == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done
packaged_files="$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./|/|; /[^/]$/p' | sort)"
[[ "$packaged_files" == "$installed_files" ]] ||
    fail "the package holds other files than the install tree: $(diff <(echo "$packaged_files") <(echo "$installed_files") || true)"

# Installed and removed by dpkg in a root of its own, with a database of its own.
fake="$work/dpkg-root"
mkdir -p "$fake/var/lib/dpkg/info" "$fake/var/lib/dpkg/updates"
touch "$fake/var/lib/dpkg/status"
dpkg_private=(dpkg --root="$fake" --admindir="$fake/var/lib/dpkg" --force-not-root
              --force-depends --force-script-chrootless --log=/dev/null)
"${dpkg_private[@]}" --install "$deb" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; fail "dpkg could not install the package"; }
for file in "${expected[@]}"; do
    [[ -f "$fake/usr/$file" ]] || fail "dpkg did not install /usr/$file"
done
[[ "$("${dpkg_private[@]}" --status vellumix | sed -n 's/^Status: //p')" == "install ok installed" ]] ||
    fail "dpkg does not list the package as installed"
"${dpkg_private[@]}" --purge vellumix >>"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; fail "dpkg could not remove the package"; }
left="$(find "$fake/usr" -type f 2>/dev/null || true)"
[[ -z "$left" ]] || fail "removing the package left files behind: $left"

echo "check-package: install tree, validators, thumbnailer, man pages and package $(basename "$deb") are sound"
