#!/usr/bin/env python3
"""Writes the fuzzing dictionary and the seed corpus of the converter targets.

    make_corpus.py <source tree> <output folder> [reference piece files...]

The dictionary (<output>/mml.dict) holds every keyword spelling of the keyword
tables of all four builds, the document tags, the copy and merge tokens and
the signs of the channel text. The seeds (<output>/seeds/) are the documents
and channel bodies written in the converter tests, wrapped into whole
documents, plus any reference-piece files named on the command line. The first
byte of a seed picks the call (0 convert, 2 track count, 3 note length), as the
fuzz target reads it.
"""
import hashlib
import os
import re
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ROW = re.compile(r'\{\s*"((?:[^"\\]|\\.)*)"\s*,\s*\d+\s*,')


def unescape(text):
    """C++ string literal body to bytes (the escapes the sources use)."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out += c.encode("latin-1", "replace")
            i += 1
            continue
        i += 1
        e = text[i] if i < len(text) else ""
        if e == "x":
            j = i + 1
            while j < len(text) and j < i + 3 and text[j] in "0123456789abcdefABCDEF":
                j += 1
            out.append(int(text[i + 1:j], 16) & 0xFF)
            i = j
            continue
        if e in "01234567":
            j = i
            while j < len(text) and j < i + 3 and text[j] in "01234567":
                j += 1
            out.append(int(text[i:j], 8) & 0xFF)
            i = j
            continue
        out += {"n": b"\n", "r": b"\r", "t": b"\t", "0": b"\0"}.get(e, e.encode("latin-1", "replace"))
        i += 1
    return bytes(out)


def dict_entry(data):
    return '"' + "".join(chr(b) if 0x20 <= b < 0x7F and b not in (0x22, 0x5C) else "\\x%02X" % b
                         for b in data) + '"'


def keywords(tree):
    words = set()
    for name in ("converter/keyword_table.cpp", "converter/flavours/keyword_rows.h"):
        with open(os.path.join(tree, name), encoding="latin-1") as f:
            for m in ROW.finditer(f.read()):
                w = unescape(m.group(1))
                if w:
                    words.add(w)
    return words


MARKS = [b"<smf>", b"</smf>", b"<midi>", b"</midi>", b"<mthd>", b"</mthd>", b"<mtrk>", b"</mtrk>",
         b"#include", b"#define", b"\"MThd\"", b"/*", b"*/", b"//", b"\r\n",
         b"SPACE", b"^^", b"COPY_PHRASE", b"COPY_TRACK", b"COPY_CHANNEL", b"PORT", b"NOTE", b"CODE",
         b"|:", b":|", b"|", b"^", b"=", b"&", b"$", b"%", b"\\", b"~", b"_", b"[", b"]", b"(", b")",
         b"{", b"}", b"<", b">", b"++", b"--", b"#", b".", b",", b"'", b"\"", b"\x81\x40",
         b"$00$00$00$06", b"$01$E0", b"\xff\x2f\x00"]


def write_dict(tree, path):
    entries = sorted(keywords(tree)) + MARKS + [b"<%d>=" % k for k in range(0, 97, 7)] + [b"<16>=", b"<96>="]
    seen = set()
    with open(path, "w", encoding="ascii") as f:
        for e in entries:
            if e in seen:
                continue
            seen.add(e)
            f.write(dict_entry(e) + "\n")
    return len(seen)


HEAD = b"<smf>\r\n<mthd>\"MThd\" $00$00$00$06 $00$01 $00$01 $01$E0 </mthd>\r\n<mtrk>\r\n"
TAIL = b"\r\n</mtrk>\r\n</smf>\r\n"
CHANNEL_BODY = re.compile(rb"<\s*\d+\s*>\s*=")


def crlf(data):
    return re.sub(rb"(?<!\r)\n", b"\r\n", data)


def harvest(tree):
    """Documents and channel bodies written as literals in the converter tests."""
    seeds = set()
    folder = os.path.join(tree, "tests/converter")
    for root, _, files in os.walk(folder):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            with open(os.path.join(root, name), encoding="latin-1") as f:
                source = f.read()
            # Adjacent literals form one text.
            for block in re.finditer(r'(?:"(?:[^"\\\n]|\\.)*"\s*)+', source):
                data = b"".join(unescape(m.group(1)) for m in LITERAL.finditer(block.group(0)))
                if len(data) < 2:
                    continue
                if b"<smf>" in data:
                    seeds.add(b"\x00" + crlf(data))
                    seeds.add(b"\x02" + crlf(data))
                elif CHANNEL_BODY.search(data):
                    seeds.add(b"\x00" + HEAD + crlf(data) + TAIL)
                elif len(data) < 200 and re.search(rb"[a-gA-G][0-9]", data):
                    seeds.add(b"\x03" + data)  # a note-length fragment
    return seeds


def main():
    tree, out = sys.argv[1], sys.argv[2]
    seeds_dir = os.path.join(out, "seeds")
    os.makedirs(seeds_dir, exist_ok=True)
    count = write_dict(tree, os.path.join(out, "mml.dict"))
    seeds = harvest(tree)
    for piece in sys.argv[3:]:
        with open(piece, "rb") as f:
            seeds.add(b"\x00" + f.read())
    for s in seeds:
        with open(os.path.join(seeds_dir, hashlib.sha1(s).hexdigest()), "wb") as f:
            f.write(s)
    print("dictionary: %d entries, seeds: %d" % (count, len(seeds)))


if __name__ == "__main__":
    main()
