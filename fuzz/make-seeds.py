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


def cut_markup(data: bytes, verse: bytes, count: int, close: bytes, body: bytes = b"") -> bytes:
    """The head of an OSIS or USFX file up to the count-th verse marker, closed again; with
    body, the header up to its first revisionDesc and the text from body's first match on."""
    starts = [m.start() for m in re.finditer(verse, data)]
    end = starts[count] if len(starts) > count else len(data)
    if body:
        at = data.find(body)
        head = data[: data.find(b"</revisionDesc>") + len(b"</revisionDesc>")]
        return head + b"</header>\n" + data[at:end] + close
    return data[:end] + close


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
    write("osis", "oeb.osis.xml", cut_markup((CORPUS / "osis" / "eng-us-oeb.osis.xml").read_bytes(),
                                            rb"<verse sID=", 12, b"</p></div></osisText></osis>\n",
                                            b'<div type="book"'))
    write("osis", "latvian.osis.xml", cut_markup((CORPUS / "osis" / "lav-latvian.osis.xml").read_bytes(),
                                                rb"<verse osisID=", 5, b"</chapter></div></osisText></osis>\n"))
    write("usfx", "cherokee.usfx.xml", cut_markup((CORPUS / "usfx" / "chr-cherokee.usfx.xml").read_bytes(),
                                                 rb"<v id=", 6, b"</book></usfx>\n"))
    for name in ("08-Ruth.usfm", "19-Psalms.usfm"):
        write("usfm", name.replace(" ", "_"), head_lines((CORPUS / "usfm" / "oeb-us" / name).read_bytes(), 40))
    return 0


if __name__ == "__main__":
    sys.exit(main())
