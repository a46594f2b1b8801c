#!/usr/bin/env bash
# The layer check: reads the quoted includes of every C++ source file and fails when one runs
# from a lower layer to a higher one, when a folder other than the platform and the hosts
# includes the platform's internal headers, or when Qt, FreeType or fontconfig is included
# outside the one folder each belongs to. The layers are listed in ARCHITECTURE.md.
#   scripts/check-layers.sh [ROOT]   check the tree at ROOT (default: this repository)
#   scripts/check-layers.sh --self-test   check the check on a small tree with known faults
set -euo pipefail
VX_REPO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)" exec python3 - "$@" <<'PY'
import os, re, sys, tempfile

# Bottom to top. A file may include files of its own layer and of the layers below it.
LAYERS = [
    "platform/types",     # win_types.h, cp1252.h: the vocabulary every part shares
    "platform/internal",  # the host seam and the platform's internal headers
    "platform/kernel",
    "platform/gdi",
    "platform/user",
    "base",
    "unicode",            # decoding, normalisation, line breaks: pure functions of text
    "textsrc",
    "store",
    "render",
    "engine",
    "view",
    "resources",
    "shell",
    "hosts/headless",
    "hosts/qt",
    "app",
    "bench",
    "fuzz",
    "tests",
]
RANK = {name: i for i, name in enumerate(LAYERS)}
# The hosts stand on the platform alone: they know nothing of the program above it.
HOSTS = {"hosts/headless", "hosts/qt"}
HOST_MAY_INCLUDE = {"platform/types", "platform/internal", "platform/kernel", "platform/gdi",
                    "platform/user"}
PLATFORM = HOST_MAY_INCLUDE
# Who may include the platform's internal include path (besides the platform itself).
INTERNAL_READERS = HOSTS | {"tests"}
# A platform part's own headers (platform/gdi/font_instance.h, ...) are for that part; tests
# open them to check the part, the glyph benchmark to render its anchor from the same face, and
# the font fuzz target to make sure the face it mutates is the one drawn.
PRIVATE_READERS = {"tests", "bench", "fuzz"}
# Benchmarks may include a sealed library for their anchors: FreeType's own rendering beside the
# engine's, the Qt programs the start-up is timed against. The font fuzz target holds the scan
# converter to FreeType's raster on the face it mutates.
SEALED = [  # (pattern of an angle-bracket include, the layers that may include it)
    # Qt: the start-up benchmark's Qt programs and the Unicode benchmark's plain text widget.
    (re.compile(r"^Q[A-Za-z]+$|^Qt[A-Za-z]*/"), {"hosts/qt", "app", "tests", "bench"}),
    (re.compile(r"^ft2build\.h$|^freetype/|^fontconfig/"), {"platform/gdi", "tests", "bench", "fuzz"}),
    (re.compile(r"^utf8proc\.h$|^linebreak(def)?\.h$|^wordbreak(def)?\.h$"), {"unicode"}),
    (re.compile(r"^fribidi(/|\.h$)|^glib(/|\.h$)|^thai/"), {"unicode"}),
    (re.compile(r"^hb(-[a-z]+)?\.h$|^harfbuzz/"), {"platform/gdi", "tests", "bench"}),
]
SOURCE_DIRS = ["platform", "base", "unicode", "textsrc", "store", "render", "engine", "view",
               "resources", "shell", "hosts", "app", "bench", "fuzz", "tests"]
INCLUDE_PATHS = ["", "platform/include", "platform/internal/include", "tests"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def layer_of(path):
    """The layer of a repository-relative path, and whether it is a part's own header."""
    if path in ("platform/include/platform/win_types.h", "platform/include/platform/cp1252.h"):
        return "platform/types", False
    public = {"kernel.h": "platform/kernel", "gdi.h": "platform/gdi", "user.h": "platform/user",
              "win.h": "platform/user", "accessible.h": "platform/user"}
    if path.startswith("platform/include/platform/"):
        return public.get(path.rsplit("/", 1)[1]), False
    if path.startswith("platform/internal/"):
        return "platform/internal", False
    for part in ("platform/kernel", "platform/gdi", "platform/user"):
        if path.startswith(part + "/"):
            return part, path.endswith(".h")
    for host in HOSTS:
        if path.startswith(host + "/"):
            return host, False
    top = path.split("/", 1)[0]
    return (top if top in RANK else None), False


def resolve(root, including, name):
    here = os.path.dirname(including)
    for base in [here] + INCLUDE_PATHS:
        candidate = os.path.normpath(os.path.join(base, name))
        # A header the build makes from a template (app/command_line/version.h from its .h.in)
        # sits in the build tree, in the same folder as its template would.
        if any(os.path.isfile(os.path.join(root, candidate + suffix)) for suffix in ("", ".in")):
            return candidate
    return None


def check(root):
    problems = []
    for top in SOURCE_DIRS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for file in sorted(files):
                if not file.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(folder, file), root)
                layer, _ = layer_of(path)
                if layer is None:
                    problems.append(f"{path}: in no layer")
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    lines = f.read().splitlines()
                for number, line in enumerate(lines, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    where = f"{path}:{number}: {layer} includes {m.group(2)}"
                    if m.group(1) == "<":
                        for pattern, allowed in SEALED:
                            if pattern.search(m.group(2)) and layer not in allowed:
                                problems.append(f"{where}, sealed in {', '.join(sorted(allowed))}")
                        continue
                    target = resolve(root, path, m.group(2))
                    if target is None:
                        problems.append(f"{where}: no such file")
                        continue
                    used, private = layer_of(target)
                    if used is None:
                        problems.append(f"{where}: {target} is in no layer")
                    elif layer in HOSTS and used != layer and used not in HOST_MAY_INCLUDE:
                        problems.append(f"{where} ({used}): a host includes the platform only")
                    elif RANK[used] > RANK[layer] or (RANK[used] == RANK[layer] and used != layer):
                        problems.append(f"{where} ({used}): upward")
                    elif used == "platform/internal" and layer not in PLATFORM | INTERNAL_READERS:
                        problems.append(f"{where}: the platform's internal headers are private")
                    elif private and used != layer and layer not in PRIVATE_READERS:
                        problems.append(f"{where}: {target} is private to {used}")
    return problems


def self_test():
    faults = {
        "engine/e.h": '#include "view/v.h"\n',                  # upward
        "view/v.h": '#include "platform/internal/host.h"\n',    # private path
        "hosts/qt/w.cpp": '#include "shell/s.h"\n#include <QWidget>\n',  # host above platform
        "shell/s.h": '#include <QWidget>\n#include "platform/gdi/g.h"\n',  # sealed; private
        "store/t.h": '#include "missing.h"\n',                 # no such file
    }
    clean = {
        "platform/include/platform/win_types.h": "",
        "platform/internal/include/platform/internal/host.h":
            '#include "platform/win_types.h"\n',
        "platform/gdi/g.h": '#include "platform/internal/host.h"\n#include <ft2build.h>\n',
        "view/w.h": '#include "engine/e.h"\n#include "base/b.h"\n',
        "base/b.h": "",
        "base/made.h.in": "",
        "base/c.cpp": '#include "base/made.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for name, text in {**faults, **clean}.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        found = check(root)
    expected = ["engine/e.h:1", "view/v.h:1", "hosts/qt/w.cpp:1", "shell/s.h:1", "shell/s.h:2",
                "store/t.h:1"]
    missed = [e for e in expected if not any(p.startswith(e + ":") for p in found)]
    extra = [p for p in found if not any(p.startswith(e + ":") for e in expected)]
    for line in missed:
        print(f"self-test: not reported: {line}")
    for line in extra:
        print(f"self-test: reported wrongly: {line}")
    return 1 if missed or extra else 0


def main(args):
    if args[:1] == ["--self-test"]:
        return self_test()
    root = args[0] if args else os.environ["VX_REPO_ROOT"]
    problems = check(os.path.abspath(root))
    for line in problems:
        print(line)
    if problems:
        print(f"{len(problems)} include(s) break the layers (ARCHITECTURE.md)")
        return 1
    return 0


sys.exit(main(sys.argv[1:]))
PY
