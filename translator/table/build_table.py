#!/usr/bin/env python3
"""Writes the built-in language table from its readable sources.

Sources (UTF-8, one file per language code, in this folder): "<code>.txt" with one
"KEY<TAB>text" line per table row. en.txt fixes the rows and their order; every other
language gives texts for those rows in the same order (a row it lacks, or gives with an
empty text, stays empty, so the translator shows its fallback text).

Output: UTF-16LE, one U+FEFF, CR LF after every line, a header "LNG" + the codes, then
one line per row with a cell per code.
"""
import sys
from pathlib import Path

CODES = ["en", "ar", "bg", "cs", "da", "de", "el", "es", "et", "fi", "fr", "he", "hu", "it",
         "ja", "ko", "nl", "no", "pl", "pp", "pt", "ro", "ru", "sv", "tr", "x1", "cz"]


def read_rows(path):
    rows = []
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
        if line == "":
            continue
        if line.count("\t") != 1 or "\r" in line:
            sys.exit(f"{path}:{number}: expected KEY<TAB>text")
        rows.append(tuple(line.split("\t")))
    return rows


def main(source_dir, output):
    source_dir = Path(source_dir)
    english = read_rows(source_dir / "en.txt")
    keys = [k for k, _ in english]
    columns = {"en": [t for _, t in english]}
    for code in CODES[1:]:
        path = source_dir / f"{code}.txt"
        texts = [""] * len(keys)
        if path.exists():
            rows = read_rows(path)
            if [k for k, _ in rows] != keys:
                sys.exit(f"{path}: rows differ from en.txt (same keys, same order required)")
            texts = [t for _, t in rows]
        columns[code] = texts
    lines = ["\t".join(["LNG"] + CODES)]
    for i, key in enumerate(keys):
        lines.append("\t".join([key] + [columns[c][i] for c in CODES]))
    text = "\ufeff" + "".join(line + "\r\n" for line in lines)
    Path(output).write_bytes(text.encode("utf-16-le"))


if __name__ == "__main__":
    main(*sys.argv[1:])
