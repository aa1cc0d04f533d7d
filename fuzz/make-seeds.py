#!/usr/bin/env python3
"""Cuts the small seed files of the fuzz targets from the bibles in ../shared/corpus.

Run it once when the corpus changes; the seeds it writes are kept in fuzz/seeds/.
Each seed is a few verses with the features of its source (byte-order mark, line ends,
code page, markup inside verses), small enough for the fuzzer to mutate quickly.
"""
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE.parent.parent / "shared" / "corpus"
SEEDS = HERE / "seeds"


def head_lines(data: bytes, count: int) -> bytes:
    lines = data.split(b"\n")
    return b"\n".join(lines[:count]) + b"\n"


def write(folder: str, name: str, data: bytes) -> None:
    target = SEEDS / folder / name
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(data)


def cut_xml(data: bytes) -> bytes:
    text = data
    ends = [m.end() for m in re.finditer(rb"</VERS>", text)][:3]
    if not ends:
        return text[:2000]
    prefix = text[: ends[-1]]
    # Verses that show markup the walk has to handle, wherever they are in the file.
    interesting = []
    for pattern in (rb"<VERS[^>]*/>", rb"<VERS[^>]*>(?:(?!</VERS>).)*?<(?:NOTE|DIV|XREF|BR|gr|STYLE)\b.*?</VERS>"):
        m = re.search(pattern, text[ends[-1]:], re.S)
        if m and len(m.group(0)) < 1500:
            interesting.append(m.group(0))
    tail = b"\n    </CHAPTER>\n  </BIBLEBOOK>\n"
    if interesting:
        tail += b'  <BIBLEBOOK bnumber="2">\n    <CAPTION>x</CAPTION>\n    <CHAPTER cnumber="1">\n'
        tail += b"\n".join(interesting) + b"\n    </CHAPTER>\n  </BIBLEBOOK>\n"
    return prefix + tail + b"</XMLBIBLE>\n"


def main() -> int:
    if not CORPUS.is_dir():
        print(f"no corpus at {CORPUS}", file=sys.stderr)
        return 1
    for folder in sorted((CORPUS / "unbound").iterdir()):
        for verse_file in folder.glob("*_utf8.txt"):
            write("unbound", verse_file.name, head_lines(verse_file.read_bytes(), 12))
        names = folder / "book_names.txt"
        if names.exists():
            write("book-names", folder.name + "_book_names.txt", names.read_bytes())
            # The user's names as a save leaves them: the code, a tab, the name.
            write("user-booknames", folder.name + "_UserBooknames.txt", head_lines(names.read_bytes(), 20))
    for bible_file in sorted((CORPUS / "bibledb").glob("b_*.txt")):
        write("bibledb", bible_file.name, head_lines(bible_file.read_bytes(), 6))
    for xml_file in sorted((CORPUS / "zefania").glob("*.xml")):
        key = re.sub(r"[^A-Za-z0-9]+", "_", xml_file.stem).strip("_")[:40]
        write("xml", key + ".xml", cut_xml(xml_file.read_bytes()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
