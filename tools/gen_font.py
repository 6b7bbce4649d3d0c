#!/usr/bin/env python3
"""Generates the display fonts from the misc-fixed bitmap fonts of xfonts-base.

Fonts: 6x10 (small 8 x 10 cells), 10x20 (large 16 x 20 cells) and 18x18ja
(double-byte characters, 32 x 20). Their copyright file (Debian package
xfonts-base, font-misc-misc) says: "Public domain font.  Share and enjoy." The
18x18ja glyphs come from JIS X 9051-1984 "by permission to use" (font-jis-misc
in the same file). See tools/FONTS-LICENCE.

Output: a C++ source with the tables declared in Mmi/draw/lcd_font.h:
  font_small  12-byte records: the character, 10 lines of 8 pixels, a spare byte
  font_large  42-byte records: the code (big-endian), 20 lines of 16 pixels
  font_dbl    82-byte records: lead, trail, 20 lines of 32 pixels
The single-byte records are in the glyph order of the display character set
(ascending bytes of kinds 1 and 2); codes 127..130 are the arrows left, up,
right, down, and code 0xD7 is the plus-minus sign (its Latin-1 byte leads
double-byte codes). The double-byte records follow the code list given with --dbl
(Mmi/charset/dbcs.txt: a hexadecimal Unicode code point first on each line,
'#' comments) in its order, which is the glyph order; each code point is
converted to its display code by the character set's page leads.
"""
import argparse
import gzip
import os
import struct
import sys

from gen_output import write_output

PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_ACCELERATORS = 1 << 1
PCF_BDF_ACCELERATORS = 1 << 8
PCF_COMPRESSED_METRICS = 0x100


class PcfFont:
    """Reads glyph bitmaps, metrics and the encoding of a PCF font."""

    def __init__(self, path):
        with gzip.open(path, 'rb') if path.endswith('.gz') else open(path, 'rb') as f:
            self.data = f.read()
        if self.data[:4] != b'\x01fcp':
            raise ValueError(f'{path}: not a PCF font')
        count = struct.unpack_from('<I', self.data, 4)[0]
        self.tables = {}
        for i in range(count):
            t, fmt, size, off = struct.unpack_from('<IIII', self.data, 8 + 16 * i)
            self.tables[t] = (fmt, size, off)
        self._read_accel()
        self._read_metrics()
        self._read_bitmaps()
        self._read_encoding()

    def _fmt(self, t):
        fmt, _, off = self.tables[t]
        fmt2 = struct.unpack_from('<I', self.data, off)[0]
        return fmt2, off + 4, '>' if fmt2 & 4 else '<'

    def _read_accel(self):
        t = PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in self.tables else PCF_ACCELERATORS
        _, off, e = self._fmt(t)
        self.ascent, self.descent = struct.unpack_from(e + 'ii', self.data, off + 8)

    def _read_metrics(self):
        fmt, off, e = self._fmt(PCF_METRICS)
        self.metrics = []
        if fmt & PCF_COMPRESSED_METRICS:
            n = struct.unpack_from(e + 'h', self.data, off)[0]
            off += 2
            for i in range(n):
                lb, rb, w, a, d = (b - 0x80 for b in self.data[off + 5 * i:off + 5 * i + 5])
                self.metrics.append((lb, rb, w, a, d))
        else:
            n = struct.unpack_from(e + 'i', self.data, off)[0]
            off += 4
            for i in range(n):
                lb, rb, w, a, d, _ = struct.unpack_from(e + 'hhhhhH', self.data, off + 12 * i)
                self.metrics.append((lb, rb, w, a, d))

    def _read_bitmaps(self):
        fmt, off, e = self._fmt(PCF_BITMAPS)
        n = struct.unpack_from(e + 'i', self.data, off)[0]
        off += 4
        self.offsets = struct.unpack_from(e + f'{n}i', self.data, off)
        off += 4 * n
        sizes = struct.unpack_from(e + '4i', self.data, off)
        off += 16
        self.pad = 1 << (fmt & 3)
        self.msbit = bool(fmt & 8)
        self.unit = 1 << ((fmt >> 4) & 3)
        self.msbyte = bool(fmt & 4)
        self.bitmap = self.data[off:off + sizes[fmt & 3]]

    def _read_encoding(self):
        _, off, e = self._fmt(PCF_BDF_ENCODINGS)
        min2, max2, min1, max1, _ = struct.unpack_from(e + '5h', self.data, off)
        off += 10
        cols = max2 - min2 + 1
        n = cols * (max1 - min1 + 1)
        idx = struct.unpack_from(e + f'{n}H', self.data, off)
        self.enc = {}
        for i, g in enumerate(idx):
            if g != 0xFFFF:
                self.enc[((i // cols) + min1) << 8 | ((i % cols) + min2)] = g

    def glyph(self, cp):
        """Pixel rows of a code point as (rows of 0/1 lists, metrics), or None."""
        g = self.enc.get(cp)
        if g is None:
            return None
        lb, rb, _, a, d = self.metrics[g]
        w, h = rb - lb, a + d
        stride = (w + 7) // 8
        stride = (stride + self.pad - 1) // self.pad * self.pad
        base = self.offsets[g]
        rows = []
        for y in range(h):
            line = bytearray(self.bitmap[base + y * stride:base + (y + 1) * stride])
            if self.msbyte != self.msbit and self.unit > 1:
                # bytes of each scan unit are stored in the other order
                for u in range(0, len(line), self.unit):
                    line[u:u + self.unit] = line[u:u + self.unit][::-1]
            row = []
            for x in range(w):
                b = line[x // 8]
                bit = (b >> (7 - x % 8)) & 1 if self.msbit else (b >> (x % 8)) & 1
                row.append(bit)
            rows.append(row)
        return rows, (lb, a)


def cell_bitmap(font, cp, width, height, x_off, y_off):
    """The glyph of cp in a width x height box: list of row integers, MSB left."""
    g = font.glyph(cp)
    out = [0] * height
    if g is None:
        return None
    rows, (lb, a) = g
    top = font.ascent - a + y_off
    for y, row in enumerate(rows):
        yy = top + y
        if not 0 <= yy < height:
            continue
        for x, bit in enumerate(row):
            xx = x_off + lb + x
            if bit and 0 <= xx < width:
                out[yy] |= 1 << (width - 1 - xx)
    return out


# Bytes the display character set cannot show, and the arrows of 127..130.
NOT_SHOWN = {0xC5, 0xC6, 0xCC, 0xD0, 0xD2, 0xD7, 0xD8, 0xDD, 0xDE, 0xE5, 0xE6, 0xEC, 0xF0, 0xF2,
             0xF8}
ARROWS = {127: 0x2190, 128: 0x2191, 129: 0x2192, 130: 0x2193}
# Special glyphs of characters whose byte is a lead byte: the plus-minus sign
# on the byte of the multiplication sign, which the display does not show.
SPECIAL = {0xD7: 0xB1}


# 0xF7 leads the double-byte codes of one Unicode page.
LEADS_IN_LATIN = {0xF7}


def single_codes():
    codes = list(range(0x20, 0x7F)) + list(range(127, 131)) + [0xB0] + list(SPECIAL)
    codes += [c for c in range(0xC0, 0xFD) if c not in NOT_SHOWN and c not in LEADS_IN_LATIN]
    return sorted(codes)


def unicode_of_single(code):
    return ARROWS.get(code, SPECIAL.get(code, code))


def page_leads():
    """Unicode page -> lead byte of the display character set."""
    leads = {}
    runs = [(0x30, 0x33, 1), (0x4E, 0x4E, 8), (0x4F, 0x4F, 247), (0x50, 0x51, 11),
            (0x52, 0x63, 14), (0x64, 0x90, 131), (0x91, 0x9F, 177), (0xF9, 0xF9, 5),
            (0xFA, 0xFA, 6)]
    for first, last, lead in runs:
        for page in range(first, last + 1):
            leads[page] = lead + page - first
    return leads


def display_code(cp, leads):
    lead = leads.get(cp >> 8)
    if lead is None:
        return None
    trail = cp & 0xFF
    return (0xFF << 8 | (cp >> 8)) if trail == 0 else (lead << 8 | trail)


def read_code_list(path):
    cps = []
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            try:
                cps.append(int(line.split()[0].replace('U+', ''), 16))
            except ValueError:
                sys.exit(f'{path}:{n}: not a code point: {line}')
    return cps


def c_rows(recs):
    return ',\n'.join('    {' + ', '.join(f'0x{b:02X}' for b in r) + '}' for r in recs)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--fonts', default='/usr/share/fonts/X11/misc')
    ap.add_argument('--dbl', help='double-byte code list')
    ap.add_argument('--out', required=True)
    args = ap.parse_args()
    try:
        small = PcfFont(os.path.join(args.fonts, '6x10.pcf.gz'))
        large = PcfFont(os.path.join(args.fonts, '10x20.pcf.gz'))
        asian = PcfFont(os.path.join(args.fonts, '18x18ja.pcf.gz'))
    except (OSError, ValueError) as e:
        sys.exit(f'gen_font: {e} (tools/install-deps installs xfonts-base)')

    small_recs, large_recs = [], []
    for code in single_codes():
        cp = unicode_of_single(code)
        s = cell_bitmap(small, cp, 8, 10, 1, 0) or [0] * 10
        l = cell_bitmap(large, cp, 16, 20, 3, 0) or [0] * 20
        small_recs.append([code] + s + [0])
        large_recs.append([0, code] + [b for v in l for b in (v >> 8, v & 0xFF)])

    dbl_recs = []
    if args.dbl:
        leads = page_leads()
        for cp in read_code_list(args.dbl):
            code = display_code(cp, leads)
            if code is None:
                sys.exit(f'gen_font: {args.dbl}: U+{cp:04X} lies in no page the display shows')
            # The 18-pixel JIS glyphs centred in two 16 x 20 cells.
            g = cell_bitmap(asian, cp, 32, 20, 7, 1) or [0] * 20
            dbl_recs.append([code >> 8, code & 0xFF] +
                            [(v >> s) & 0xFF for v in g for s in (24, 16, 8, 0)])

    body = ['// Generated by tools/gen_font.py from the misc-fixed fonts of xfonts-base.',
            '#include "Mmi/draw/lcd_font.h"', '',
            f'const int font_single_count = {len(small_recs)};',
            f'const uint8_t font_small[][FONT_SMALL_REC] = {{\n{c_rows(small_recs)}}};',
            f'const uint8_t font_large[][FONT_LARGE_REC] = {{\n{c_rows(large_recs)}}};',
            f'const int font_dbl_count = {len(dbl_recs)};']
    if dbl_recs:
        body.append(f'const uint8_t font_dbl[][FONT_DBL_REC] = {{\n{c_rows(dbl_recs)}}};')
    else:
        body.append('const uint8_t font_dbl[1][FONT_DBL_REC] = {};')
    text = '\n'.join(body) + '\n'
    write_output(args.out, text)


if __name__ == '__main__':
    main()
