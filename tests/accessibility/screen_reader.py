#!/usr/bin/python3
# A screen reader's view of the viewer: starts it on a sample under the display and the
# session bus this process was given, finds it on the accessibility bus, and reads the
# document through the bus alone: its text against the file, the line at an offset against the
# character boxes, a character's box against the pixels on the screen, the selection set and
# read back, and the caret moved with keys (F7, then arrows) with its events.
#
#   screen_reader.py VIEWER SAMPLE [--text-only]
#
# The full run expects the essay sample (it looks for its lines and words); --text-only reads
# any sample's text and compares it with the file.
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402

import pyatspi  # noqa: E402

# Generous: a sanitizer build on a loaded two-core machine takes many seconds to start.
FIND_TIMEOUT_S = 90.0
EVENT_TIMEOUT_S = 20.0
POLL_S = 0.05
# A pixel darker than this (0..255 on every channel) is ink.
INK_LEVEL = 160
KEY_F7 = 0xFFC4
KEY_RIGHT = 0xFF53
KEY_DOWN = 0xFF54


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def pump(seconds):
    """Lets the bus deliver events for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(POLL_S)


def wait_for(what, predicate, timeout_s, process=None):
    """Polls predicate until it gives a value; fails at the timeout, or as soon as the viewer
    (process, when given) has ended: it will not appear any more."""
    end = time.monotonic() + timeout_s
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        value = predicate()
        if value:
            return value
        if process is not None and process.poll() is not None:
            fail("the viewer ended with %r while waiting for %s" % (process.returncode, what))
        time.sleep(POLL_S)
    fail("timed out after %.0f s waiting for %s" % (timeout_s, what))


def walk(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def find_document(app):
    for node in walk(app):
        try:
            if node.getRole() == pyatspi.ROLE_DOCUMENT_FRAME and "Text" in pyatspi.listInterfaces(node):
                return node
        except Exception:
            continue
    return None


def focus_window(title):
    """Gives the keyboard to the top-level window of that title, as a window manager would
    when the user clicks it (the virtual display has no window manager)."""
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x11.XRaiseWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        fail("cannot open the display %r" % os.environ.get("DISPLAY"))
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root),
                   ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count))
    found = None
    for i in range(count.value):
        name = ctypes.c_char_p()
        if x11.XFetchName(display, children[i], ctypes.byref(name)) and name.value:
            if name.value.decode("utf-8", "replace") == title:
                found = children[i]
    if children:
        x11.XFree(children)
    if found is None:
        x11.XCloseDisplay(display)
        fail("no window titled %r on the display" % title)
    revert_to_parent, current_time = 2, 0
    x11.XRaiseWindow(display, found)
    x11.XSetInputFocus(display, found, revert_to_parent, current_time)
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def screenshot():
    """The whole screen as (width, height, RGB bytes)."""
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], check=True,
                          capture_output=True, timeout=30).stdout
    # P6 <width> <height> <maxval>, then the pixels.
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    if fields[0] != b"P6":
        fail("the screenshot is not a PPM")
    return int(fields[1]), int(fields[2]), data[pos:]


def inked(shot, box):
    width, height, pixels = shot
    x0, y0, w, h = box
    for y in range(max(y0, 0), min(y0 + h, height)):
        for x in range(max(x0, 0), min(x0 + w, width)):
            i = (y * width + x) * 3
            if max(pixels[i], pixels[i + 1], pixels[i + 2]) < INK_LEVEL:
                return True
    return False


def main():
    viewer, sample = sys.argv[1], sys.argv[2]
    text_only = "--text-only" in sys.argv[3:]
    with open(sample, encoding="utf-8") as f:
        expected = f.read()
    # The viewer's text: paragraphs joined by line feeds, none after the last.
    expected = expected.replace("\r\n", "\n")
    if expected.endswith("\n"):
        expected = expected[:-1]

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
               QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen([viewer, sample], env=env)
    events = []

    def on_event(event):
        events.append((event.type, event.detail1, event.detail2))

    try:
        app = wait_for("the viewer on the accessibility bus",
                       lambda: find_application(process.pid), FIND_TIMEOUT_S, process)
        print("found the application: %r" % app.name, flush=True)
        doc = wait_for("the document", lambda: find_document(app), FIND_TIMEOUT_S, process)
        print("document: role %r, name %r" % (doc.getRoleName(), doc.name), flush=True)
        if os.path.basename(sample) not in doc.name:
            fail("the document's name %r does not hold the file's name" % doc.name)
        states = doc.getState()
        if not states.contains(pyatspi.STATE_READ_ONLY) and states.contains(pyatspi.STATE_EDITABLE):
            fail("the document is not read-only")
        text = doc.queryText()

        # The whole text, as the file holds it.
        whole = text.getText(0, -1)
        if text.characterCount != len(expected):
            fail("character count %d, the file has %d" % (text.characterCount, len(expected)))
        if whole != expected:
            at = next(i for i, (a, b) in enumerate(zip(whole, expected)) if a != b)
            fail("the text differs from the file at %d: %r" % (at, whole[at:at + 40]))
        print("read %d characters, the same as the file" % len(whole), flush=True)
        if text_only:
            print("PASS", flush=True)
            return

        # The line at an offset: a line of the screen, its characters in one row, the next
        # line's first character below them.
        offset = expected.index("Most of what we read") + 30
        line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        if not (start <= offset < end) or line != expected[start:end]:
            fail("the line at %d is %r (%d..%d)" % (offset, line, start, end))
        if len(line.rstrip()) >= len(expected[start:].split("\n")[0]):
            fail("the line at %d is the whole paragraph: no line breaking seen" % offset)
        first = text.getCharacterExtents(start, pyatspi.DESKTOP_COORDS)
        last = text.getCharacterExtents(end - 2, pyatspi.DESKTOP_COORDS)
        below = text.getCharacterExtents(end, pyatspi.DESKTOP_COORDS)
        if first[1] != last[1] or below[1] <= first[1] or first[0] >= last[0]:
            fail("the line's boxes do not make one row: %r %r %r" % (first, last, below))
        print("line at %d: %r" % (offset, line), flush=True)

        # A character's box holds the ink the viewer drew there; a blank's box holds none.
        letter = expected.index("Reading") + 1
        box = text.getCharacterExtents(letter, pyatspi.DESKTOP_COORDS)
        blank = text.getCharacterExtents(expected.index(" "), pyatspi.DESKTOP_COORDS)
        shot = screenshot()
        if box[2] <= 0 or not inked(shot, box):
            fail("no ink in the box %r of %r" % (box, expected[letter]))
        if inked(shot, blank):
            fail("ink in the blank's box %r" % (blank,))
        at_point = text.getOffsetAtPoint(box[0] + box[2] // 2, box[1] + box[3] // 2,
                                         pyatspi.DESKTOP_COORDS)
        if at_point != letter:
            fail("the character at the box's middle is %d, not %d" % (at_point, letter))
        print("box of %r: %r, inked; the point at its middle is offset %d"
              % (expected[letter], box, at_point), flush=True)

        # Out of range: the documented nothing.
        if text.getText(len(expected) + 5, len(expected) + 10) != "":
            fail("text beyond the end is not empty")
        if text.getOffsetAtPoint(-500, -500, pyatspi.DESKTOP_COORDS) != -1:
            fail("a point outside the window has an offset")

        # The selection, set and read back; the viewer says it changed.
        pyatspi.Registry.registerEventListener(on_event, "object:text-selection-changed",
                                               "object:text-caret-moved")
        pump(0.5)
        sel_start, sel_end = expected.index("Most"), expected.index("Most") + 12
        if not text.setSelection(0, sel_start, sel_end) and not text.addSelection(sel_start, sel_end):
            fail("the selection could not be set")
        got = text.getSelection(0)
        if (got[0], got[1]) != (sel_start, sel_end) or text.getNSelections() != 1:
            fail("the selection reads back as %r" % (got,))
        wait_for("the selection-changed event",
                 lambda: any(e[0].startswith("object:text-selection-changed") for e in events),
                 EVENT_TIMEOUT_S)
        print("selection set and read back: %r" % whole[sel_start:sel_end], flush=True)

        # Caret browsing with keys: F7 puts the caret on, Right moves it one character. The
        # keys go to the window with the keyboard focus, as a person's would.
        focus_window(doc.name)
        doc.queryComponent().grabFocus()
        wait_for("the document's focus", lambda: doc.getState().contains(pyatspi.STATE_FOCUSED),
                 EVENT_TIMEOUT_S)
        events.clear()
        pyatspi.Registry.generateKeyboardEvent(KEY_F7, None, pyatspi.KEY_SYM)
        caret = wait_for("the caret-moved event after F7",
                         lambda: next((e for e in events
                                       if e[0].startswith("object:text-caret-moved")), None),
                         EVENT_TIMEOUT_S)
        before = text.caretOffset
        events.clear()
        pyatspi.Registry.generateKeyboardEvent(KEY_RIGHT, None, pyatspi.KEY_SYM)
        moved = wait_for("the caret-moved event after Right",
                         lambda: next((e for e in events
                                       if e[0].startswith("object:text-caret-moved")), None),
                         EVENT_TIMEOUT_S)
        if moved[1] != before + 1 or text.caretOffset != before + 1:
            fail("Right moved the caret from %d to %r" % (before, moved))
        events.clear()
        pyatspi.Registry.generateKeyboardEvent(KEY_DOWN, None, pyatspi.KEY_SYM)
        down = wait_for("the caret-moved event after Down",
                        lambda: next((e for e in events
                                      if e[0].startswith("object:text-caret-moved")), None),
                        EVENT_TIMEOUT_S)
        line_now, _, _ = text.getTextAtOffset(down[1], pyatspi.TEXT_BOUNDARY_LINE_START)
        print("caret: on at %d (F7), %d after Right, %d after Down, on the line %r"
              % (caret[1], moved[1], down[1], line_now), flush=True)

        # The menus and the About box read with their names.
        menus = [n for n in walk(app) if n.getRole() == pyatspi.ROLE_MENU_ITEM or
                 n.getRole() == pyatspi.ROLE_MENU]
        names = [n.name for n in menus]
        print("menu items: %r" % names, flush=True)
        for want in ("File", "Edit", "View", "Help", "Caret Browsing", "About"):
            if want not in names:
                fail("no menu item named %r" % want)
        about = next(n for n in menus if n.name == "About")
        about.queryAction().doAction(0)
        dialog = wait_for("the About box",
                          lambda: next((n for n in walk(app) if n.getRole() == pyatspi.ROLE_DIALOG),
                                       None), FIND_TIMEOUT_S)
        labels = [n.name for n in walk(dialog) if n.name]
        print("About box %r: %r" % (dialog.name, labels), flush=True)
        if not dialog.name or not any(n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name
                                      for n in walk(dialog)):
            fail("the About box or its button has no name")
        button = next(n for n in walk(dialog) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        button.queryAction().doAction(0)
        if process.poll() is not None:
            fail("the viewer ended early with %r" % process.returncode)
        print("PASS", flush=True)
    finally:
        try:
            pyatspi.Registry.deregisterEventListener(on_event, "object:text-selection-changed",
                                                     "object:text-caret-moved")
        except Exception:
            pass
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


if __name__ == "__main__":
    main()
