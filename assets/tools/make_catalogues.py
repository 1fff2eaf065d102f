#!/usr/bin/env python3
"""Writes src/lang/catalogues.inc, the app's built-in translations, from the catalogues in po/.

Each language of po/LINGUAS becomes a table of (English, translation) pairs sorted by the English
text, as the app looks them up. Fuzzy and untranslated entries are left out, so the app shows the
English text for them. The first pair is the empty text and the catalogue's Plural-Forms, which the
app evaluates; a counted text (msgid_plural) is keyed by its singular and holds its forms separated
by the byte 0x1F. A translation whose {1}..{9} differ from its English text's is an error: the app
would show a wrong number or none; only a form that the Plural-Forms use for the count 1 alone may
leave some out ("Eine Wiederholung."). With --check, only says whether the file is current.
"""

import argparse
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PLACEHOLDER = re.compile(r"\{[1-9]\}")
FORM_SEPARATOR = "\x1f"
# The counts whose forms are compared: past 1000 the rules of every language repeat.
COUNTS = range(0, 1001)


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


def read_po(path, header=None, plurals=None):
    """The translated, non-fuzzy entries of a .po file as {English: translation}; a counted text's
    forms are joined by FORM_SEPARATOR, and plurals (if given a dict) gets its English plural. The
    header's Plural-Forms line goes into header (a dict) as "plural_forms"."""
    entries = {}
    fuzzy = False
    field = None
    current = {}

    def finish():
        nonlocal fuzzy, current
        msgid = current.get("msgid")
        forms = [current[k] for k in sorted((k for k in current if k.startswith("msgstr[")),
                                            key=lambda k: int(k[7:-1]))]
        msgstr = FORM_SEPARATOR.join(forms) if "msgid_plural" in current else current.get("msgstr")
        complete = all(forms) if "msgid_plural" in current else bool(msgstr)
        if msgid == "" and header is not None and msgstr:
            for line in msgstr.split("\n"):
                if line.startswith("Plural-Forms:"):
                    header["plural_forms"] = line[len("Plural-Forms:"):].strip()
        if msgid and complete and not fuzzy and "msgctxt" not in current:
            entries[msgid] = msgstr
            if plurals is not None and "msgid_plural" in current:
                plurals[msgid] = current["msgid_plural"]
        fuzzy = False
        current = {}

    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            where = "%s:%d" % (path, number)
            if not line:
                if current:
                    finish()
                field = None
                continue
            if line.startswith("#,") and "fuzzy" in line:
                if any(k.startswith("msgstr") for k in current):
                    finish()
                fuzzy = True
                continue
            if line.startswith("#"):
                continue
            m = re.match(r"(msgctxt|msgid_plural|msgid|msgstr\[[0-9]+\]|msgstr)\s+(\".*\")$", line)
            if m:
                if m.group(1) in ("msgctxt", "msgid") and any(k.startswith("msgstr") for k in current):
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


class PluralExpression:
    """gettext's plural=... expression, a C expression of n, evaluated as the app does."""

    TOKEN = re.compile(r"\s*(\d+|n|&&|\|\||==|!=|<=|>=|[-+*/%<>!?:()])")

    def __init__(self, text):
        self.tokens = []
        at = 0
        text = text.strip()
        while at < len(text):
            m = self.TOKEN.match(text, at)
            if not m:
                raise ValueError("cannot read %r" % text[at:])
            self.tokens.append(m.group(1))
            at = m.end()
            while at < len(text) and text[at].isspace():
                at += 1

    def __call__(self, n):
        self.n, self.at = n, 0
        v = self.conditional()
        if self.at != len(self.tokens):
            raise ValueError("left over: %r" % self.tokens[self.at:])
        return v

    def peek(self):
        return self.tokens[self.at] if self.at < len(self.tokens) else None

    def take(self, *ops):
        if self.peek() in ops:
            self.at += 1
            return self.tokens[self.at - 1]
        return None

    def conditional(self):
        test = self.binary(0)
        if not self.take("?"):
            return test
        yes = self.conditional()
        if not self.take(":"):
            raise ValueError("?: without :")
        no = self.conditional()
        return yes if test else no

    LEVELS = [("||",), ("&&",), ("==", "!="), ("<", ">", "<=", ">="), ("+", "-"), ("*", "/", "%")]

    def binary(self, level):
        if level == len(self.LEVELS):
            return self.unary()
        v = self.binary(level + 1)
        while True:
            op = self.take(*self.LEVELS[level])
            if not op:
                return v
            r = self.binary(level + 1)
            v = {"||": lambda: int(bool(v or r)), "&&": lambda: int(bool(v and r)),
                 "==": lambda: int(v == r), "!=": lambda: int(v != r), "<": lambda: int(v < r),
                 ">": lambda: int(v > r), "<=": lambda: int(v <= r), ">=": lambda: int(v >= r),
                 "+": lambda: v + r, "-": lambda: v - r, "*": lambda: v * r,
                 "/": lambda: v // r, "%": lambda: v % r}[op]()

    def unary(self):
        if self.take("!"):
            return int(not self.unary())
        if self.take("("):
            v = self.conditional()
            if not self.take(")"):
                raise ValueError("( without )")
            return v
        t = self.take(*[t for t in [self.peek()] if t and (t == "n" or t.isdigit())])
        if t is None:
            raise ValueError("unexpected %r" % self.peek())
        return self.n if t == "n" else int(t)


def plural_rule(plural_forms, where):
    """(nplurals, expression) of a Plural-Forms value."""
    m = re.match(r"\s*nplurals\s*=\s*(\d+)\s*;\s*plural\s*=\s*(.*?);?\s*$", plural_forms or "")
    if not m:
        sys.exit("make_catalogues: %s: no Plural-Forms the app can read: %r" % (where, plural_forms))
    try:
        expression = PluralExpression(m.group(2))
        for n in COUNTS:
            if not 0 <= expression(n) < int(m.group(1)):
                sys.exit("make_catalogues: %s: Plural-Forms give %d the form %d of %s"
                         % (where, n, expression(n), m.group(1)))
    except ValueError as e:
        sys.exit("make_catalogues: %s: Plural-Forms: %s" % (where, e))
    return int(m.group(1)), expression


def read_catalogue(po_dir, code):
    """The entries of po/CODE.po and its Plural-Forms, checked against their English texts."""
    where = "%s.po" % code
    header = {}
    plurals = {}
    entries = read_po(os.path.join(po_dir, where), header, plurals)
    count, expression = plural_rule(header.get("plural_forms"), where)
    for english, text in entries.items():
        if english not in plurals:
            if sorted(PLACEHOLDER.findall(english)) != sorted(PLACEHOLDER.findall(text)):
                sys.exit("make_catalogues: %s: %r has other placeholders than %r"
                         % (where, text, english))
            continue
        forms = text.split(FORM_SEPARATOR)
        if len(forms) != count:
            sys.exit("make_catalogues: %s: %r has %d forms, the Plural-Forms name %d"
                     % (where, english, len(forms), count))
        wanted = set(PLACEHOLDER.findall(plurals[english])) | set(PLACEHOLDER.findall(english))
        for i, form in enumerate(forms):
            have = set(PLACEHOLDER.findall(form))
            only_one = [n for n in COUNTS if expression(n) == i] == [1]
            if have - wanted or (have != wanted and not only_one):
                sys.exit("make_catalogues: %s: form %d %r of %r has other placeholders than %r"
                         " (only a form for the count 1 alone may leave one out)"
                         % (where, i, form, english, plurals[english]))
    entries[""] = header["plural_forms"]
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
        elif ch == FORM_SEPARATOR:
            out.append("\\037")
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
        entries = read_catalogue(po_dir, code)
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
        entries = read_catalogue(po_dir, code)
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
