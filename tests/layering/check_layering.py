#!/usr/bin/env python3
"""Checks that every folder includes only the folders it may depend on.

    app/ cli/  ->  host/ texts/ conversion/  ->  sources/ jet/  ->  base/

host/ and conversion/ stand side by side and never include each other, and so do sources/ and
jet/; cli/ never includes app/; nothing below app/ includes a widget header. Includes written
with quotes and with angle brackets are both read (the build refuses most faults already: each
library sees only the include roots of what it links). Exits 1 and lists every include that
breaks the map.
"""
import pathlib
import re
import sys

ALLOWED = {
    "base": {"base"},
    "sources": {"sources", "base"},
    "jet": {"jet", "base"},
    "conversion": {"conversion", "jet", "sources", "base"},
    "host": {"host", "base"},
    "texts": {"texts", "base"},
    "app": {"app", "host", "texts", "conversion", "jet", "sources", "base"},
    "cli": {"cli", "host", "texts", "conversion", "jet", "sources", "base"},
}
WIDGET_HEADERS = re.compile(r"^(QtWidgets/|QtGui/|Q(Widget|Dialog|Application|MainWindow|MessageBox|"
                            r"Label|PushButton|ListWidget|LineEdit|Clipboard|Painter|Font|"
                            r"GuiApplication|KeyEvent|MouseEvent)\b|ui_)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def main(root: pathlib.Path) -> int:
    faults = []
    for folder, allowed in ALLOWED.items():
        for path in sorted((root / folder).rglob("*")) if (root / folder).is_dir() else []:
            if path.suffix not in {".h", ".cpp"}:
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                _, name = match.groups()
                where = f"{path.relative_to(root)}:{number}"
                if "/" in name:
                    top = name.split("/", 1)[0]
                    if top in ALLOWED and top not in allowed:
                        faults.append(f"{where}: {folder}/ may not include {name}")
                if folder not in {"app"} and WIDGET_HEADERS.match(name):
                    faults.append(f"{where}: {folder}/ may not use widgets ({name})")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) break the folder map" if faults else "the folder map holds")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()))
