"""Reads the few TrueType tables needed to measure a line of text: advance widths, kerning-free.

Kerning only ever narrows Latin text set in these faces, so a width measured here is an upper bound
of what the renderer draws.
"""

import struct


class Font:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        num_tables = struct.unpack_from(">H", self.data, 4)[0]
        self.tables = {}
        for i in range(num_tables):
            tag, _, offset, length = struct.unpack_from(">4sIII", self.data, 12 + 16 * i)
            self.tables[tag.decode("latin-1")] = (offset, length)
        self.units_per_em = struct.unpack_from(">H", self.data, self.tables["head"][0] + 18)[0]
        hhea = self.tables["hhea"][0]
        self.ascent, self.descent, self.line_gap = struct.unpack_from(">hhh", self.data, hhea + 4)
        self.num_hmetrics = struct.unpack_from(">H", self.data, hhea + 34)[0]
        self.cmap = self._read_cmap()

    def _read_cmap(self):
        base = self.tables["cmap"][0]
        count = struct.unpack_from(">H", self.data, base + 2)[0]
        for i in range(count):
            platform, encoding, offset = struct.unpack_from(">HHI", self.data, base + 4 + 8 * i)
            sub = base + offset
            if platform == 3 and encoding == 1 and struct.unpack_from(">H", self.data, sub)[0] == 4:
                return self._read_format4(sub)
        raise ValueError("no Unicode BMP cmap")

    def _read_format4(self, sub):
        seg_count = struct.unpack_from(">H", self.data, sub + 6)[0] // 2
        ends = struct.unpack_from(">%dH" % seg_count, self.data, sub + 14)
        starts_at = sub + 16 + 2 * seg_count
        starts = struct.unpack_from(">%dH" % seg_count, self.data, starts_at)
        deltas = struct.unpack_from(">%dh" % seg_count, self.data, starts_at + 2 * seg_count)
        range_at = starts_at + 4 * seg_count
        ranges = struct.unpack_from(">%dH" % seg_count, self.data, range_at)
        cmap = {}
        for i in range(seg_count):
            for code in range(starts[i], ends[i] + 1):
                if code == 0xFFFF:
                    continue
                if ranges[i] == 0:
                    glyph = (code + deltas[i]) & 0xFFFF
                else:
                    at = range_at + 2 * i + ranges[i] + 2 * (code - starts[i])
                    glyph = struct.unpack_from(">H", self.data, at)[0]
                    if glyph:
                        glyph = (glyph + deltas[i]) & 0xFFFF
                if glyph:
                    cmap[code] = glyph
        return cmap

    def advance(self, glyph):
        hmtx = self.tables["hmtx"][0]
        index = min(glyph, self.num_hmetrics - 1)
        return struct.unpack_from(">H", self.data, hmtx + 4 * index)[0]

    def width(self, text, size):
        """Width of one line at a size given in the same units as the result."""
        units = sum(self.advance(self.cmap.get(ord(c), 0)) for c in text)
        return units * size / self.units_per_em

    def line_height(self, size):
        return (self.ascent - self.descent) * size / self.units_per_em

    def ascent_at(self, size):
        return self.ascent * size / self.units_per_em
