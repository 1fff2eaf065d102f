#!/usr/bin/env python3
"""Writes src/lang/catalogues.inc, the app's built-in translations, from the catalogues in po/.

Each language of po/LINGUAS becomes a table of (English, translation) pairs sorted by the English
text, as the app looks them up. Fuzzy and untranslated entries are left out, so the app shows the
English text for them. A translation whose {1}..{9} differ from its English text's is an error on
every path that reads a catalogue (the built-in tables, the browser's CODE.cat files, the artwork):
the app would show a wrong number or none. So is a NUL byte in a catalogue, which would cut a text
short in the app and split one in two in a .cat file. With --check, only says whether the file is
current.
"""

import argparse
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PLACEHOLDER = re.compile(r"\{[1-9]\}")


def linguas(po_dir):
    """The codes po/LINGUAS names, in its order."""
    with open(os.path.join(po_dir, "LINGUAS"), encoding="utf-8") as f:
        return [w for line in f for w in line.split("#")[0].split()]


def unquote(text, where):
    if not (text.startswith('"') and text.endswith('"')):
        sys.exit("make_catalogues: %s: not a quoted string: %s" % (where, text))
    body = text[1:-1]
    out = []
    i = 0
    escapes = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\"}
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            nxt = body[i + 1]
            if nxt not in escapes:
                sys.exit("make_catalogues: %s: unknown escape \\%s" % (where, nxt))
            out.append(escapes[nxt])
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def read_po(path):
    """The translated, non-fuzzy entries of a .po file as {English: translation}."""
    entries = {}
    fuzzy = False
    field = None
    current = {}

    def finish():
        nonlocal fuzzy, current
        msgid = current.get("msgid")
        msgstr = current.get("msgstr")
        if msgid and msgstr and not fuzzy and "msgctxt" not in current:
            if sorted(PLACEHOLDER.findall(msgid)) != sorted(PLACEHOLDER.findall(msgstr)):
                sys.exit("make_catalogues: %s: %r has other placeholders than %r"
                         % (path, msgstr, msgid))
            entries[msgid] = msgstr
        fuzzy = False
        current = {}

    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            where = "%s:%d" % (path, number)
            if "\0" in raw:
                sys.exit("make_catalogues: %s: a NUL byte" % where)
            if not line:
                if current:
                    finish()
                field = None
                continue
            if line.startswith("#,") and "fuzzy" in line:
                if current.get("msgstr") is not None:
                    finish()
                fuzzy = True
                continue
            if line.startswith("#"):
                continue
            m = re.match(r"(msgctxt|msgid|msgstr)\s+(\".*\")$", line)
            if m:
                if m.group(1) in ("msgctxt", "msgid") and "msgstr" in current:
                    keep_fuzzy = fuzzy
                    finish()
                    fuzzy = keep_fuzzy
                field = m.group(1)
                current[field] = unquote(m.group(2), where)
                continue
            if line.startswith('"') and field:
                current[field] += unquote(line, where)
                continue
            sys.exit("make_catalogues: %s: cannot read: %s" % (where, line))
    if current:
        finish()
    return entries


def cpp_string(text):
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\r":
            out.append("\\r")
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def utf8_order(text):
    # The app compares std::string_view bytes.
    return text.encode("utf-8")


def render(po_dir):
    codes = linguas(po_dir)
    lines = ["// Made by assets/tools/make_catalogues.py from the catalogues in po/; do not edit.",
             "// Each table is sorted by its English texts.", ""]
    tables = []
    for code in codes:
        entries = read_po(os.path.join(po_dir, code + ".po"))
        name = code.lower() + "_entries"
        if entries:
            lines.append("inline constexpr Entry %s[] = {" % name)
            for english in sorted(entries, key=utf8_order):
                lines.append("    {%s, %s}," % (cpp_string(english), cpp_string(entries[english])))
            lines.append("};")
            lines.append("")
            tables.append("    {\"%s\", std::begin(%s), std::end(%s)}," % (code, name, name))
        else:
            tables.append("    {\"%s\", nullptr, nullptr}," % code)
    lines.append("inline constexpr Catalogue catalogues[] = {")
    lines.extend(tables)
    lines.append("};")
    return "\n".join(lines) + "\n"


def write_files(po_dir, out_dir):
    """Each language's catalogue as CODE.cat, for a build that reads them: each English text and
    its translation, every one ended by a NUL byte, sorted by the English."""
    codes = linguas(po_dir)
    os.makedirs(out_dir, exist_ok=True)
    for code in codes:
        entries = read_po(os.path.join(po_dir, code + ".po"))
        with open(os.path.join(out_dir, code + ".cat"), "wb") as f:
            for english in sorted(entries, key=utf8_order):
                f.write(english.encode("utf-8") + b"\0" + entries[english].encode("utf-8") + b"\0")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--po", default=os.path.join(ROOT, "po"))
    parser.add_argument("--files", help="write the catalogues as CODE.cat files into this folder")
    parser.add_argument("--out", default=os.path.join(ROOT, "src", "lang", "catalogues.inc"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    if args.files:
        write_files(args.po, args.files)
        return
    text = render(args.po)
    if args.check:
        try:
            with open(args.out, encoding="utf-8") as f:
                if f.read() == text:
                    return
        except FileNotFoundError:
            pass
        sys.exit("make_catalogues: %s is not current, run assets/tools/make_catalogues.py"
                 % args.out)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
