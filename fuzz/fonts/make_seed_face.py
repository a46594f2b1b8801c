#!/usr/bin/env python3
# Makes the small TrueType face the font fuzz target mutates: a subset of DejaVu Sans (Debian's
# fonts-dejavu-core) with its hinting kept, renamed "Vellumix Fuzz Sans" so that fontconfig can
# tell it from the installed face. A build-time tool only: the face it writes is committed.
#
#   python3 fuzz/fonts/make_seed_face.py   (needs Debian's python3-fonttools)
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "vellumix-fuzz-sans.ttf")
FAMILY = "Vellumix Fuzz Sans"
# Letters of every shape class (round, straight, descender, ascender), those of the engine's
# width sample, a few digits and punctuation: few enough to keep the face small (the fuzzer
# mutates every byte of it).
TEXT = "Hamburgefonstiv MTWBy 0123 .,!?'"
# Copyright and names (0 to 6, 16, 17), in English (the licence is the file beside the face);
# the layout tables the engine never reads go.
NAME_IDS = [0, 1, 2, 3, 4, 5, 6, 16, 17]
DROPPED = ["GPOS", "GSUB", "GDEF", "MATH", "FFTM"]
# Name records: family, subfamily, unique id, full name, PostScript name.
NAMES = {1: FAMILY, 2: "Book", 3: FAMILY + " Book", 4: FAMILY + " Book", 6: "VellumixFuzzSans-Book",
         16: FAMILY, 17: "Book"}


def main():
    options = subset.Options()
    options.hinting = True
    options.name_IDs = NAME_IDS
    options.drop_tables += DROPPED
    options.notdef_outline = True
    face = TTFont(SOURCE)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=TEXT)
    subsetter.subset(face)
    for record in face["name"].names:
        if record.nameID in NAMES:
            record.string = NAMES[record.nameID]
    face.save(OUTPUT)
    print(f"{OUTPUT}: {os.path.getsize(OUTPUT)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
