#!/usr/bin/env python3
"""Generates the icon images of the display from Bmp/icons.txt.

The icon records (size in cells, number of images, display codes) come from
Mmi/icons.txt and the object names from Mmi/objects/objects.txt; this
generator gives every record its images, `icon_bits` in id order from 6209.

Source format ('#' starts a comment line):
  icon <ICO_name or id> <width>x<height> <images> [chosen]
  image
  <height * 10 lines of width * 8 pixel characters>
  image
  ...
The size and the number of images must be those of the icon's record.
Pixel characters: '.' is the background mark (colour 13, replaced by the
attribute's background when drawn), '0'..'9' and 'a'..'f' are the colours
0..15 of the 16-colour palette.

Derived per icon: the small 4-bit image as written; the small 1-bit image
(dark colours black); the large 8-bit image with every pixel doubled and the
mark as 255. The large 1-bit image is left out (null). An icon without a
source entry gets a placeholder of its size: a framed box on every image.
"""
import argparse
import os
import sys

from gen_output import write_output

FIRST, LAST = 6209, 6310
MARK = 13
DARK = {0, 1, 2, 3, 4, 5, 6, 8, 9, 12}


def fail(where, msg):
    sys.exit(f'{where}: {msg}')


def logical_lines(path):
    with open(path, encoding='utf-8') as f:
        for n, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].rstrip()
            if line.strip():
                yield f'{path}:{n}', line


def read_names(mmi):
    """ICO names (without prefix) to ids; ids without a name are n<id>."""
    names = {f'n{i}': i for i in range(FIRST, LAST + 1)}
    for _, line in logical_lines(os.path.join(mmi, 'objects', 'objects.txt')):
        f = line.split()
        if len(f) >= 3 and f[0] == 'ICO':
            names[f[2]] = int(f[1])
    return names


def read_records(mmi, names):
    """Id -> (width, height, images) as the icon records have them."""
    recs = {i: (2, 2, 1) for i in range(FIRST, LAST + 1)}
    for where, line in logical_lines(os.path.join(mmi, 'icons.txt')):
        f = line.split()
        if len(f) == 4 and f[0].startswith('ICO_') and f[0][4:] in names:
            recs[names[f[0][4:]]] = tuple(int(v) for v in f[1:])
    return recs


def resolve(where, key, names):
    if key.isdigit() and FIRST <= int(key) <= LAST:
        return int(key)
    if key.startswith('ICO_') and key[4:] in names:
        return names[key[4:]]
    fail(where, f'unknown icon {key}')


def parse(path, names, recs):
    icons = {}
    cur = None
    for where, line in logical_lines(path):
        words = line.split()
        if words[0] == 'icon':
            if len(words) < 4:
                fail(where, 'icon <ICO_name> <w>x<h> <images> [chosen]')
            ident = resolve(where, words[1], names)
            try:
                w, h = (int(v) for v in words[2].split('x'))
                n = int(words[3])
            except ValueError:
                fail(where, f'bad icon line: {line}')
            if ident in icons:
                fail(where, f'icon {words[1]} given twice')
            if (w, h, n) != recs[ident]:
                fail(where, f'{words[1]} is {w}x{h} with {n} images here but '
                            f'{recs[ident][0]}x{recs[ident][1]} with {recs[ident][2]} in its record')
            cur = {'name': words[1], 'w': w, 'h': h, 'images': [], 'where': where}
            icons[ident] = cur
        elif words[0] == 'image':
            if cur is None:
                fail(where, 'image before icon')
            cur['images'].append([])
        else:
            if cur is None or not cur['images']:
                fail(where, 'pixels before image')
            row = line.strip()
            if len(row) != cur['w'] * 8 or any(c not in '.0123456789abcdef' for c in row):
                fail(where, f'a pixel line of {cur["w"] * 8} characters of .0-9a-f')
            cur['images'][-1].append([MARK if c == '.' else int(c, 16) for c in row])
    for ident, ic in icons.items():
        if len(ic['images']) != recs[ident][2]:
            fail(ic['where'], f'{len(ic["images"])} images, the record has {recs[ident][2]}')
        for img in ic['images']:
            if len(img) != ic['h'] * 10:
                fail(ic['where'], f'an image of {ic["h"] * 10} pixel lines')
    return icons


def placeholder(w, h, n):
    """A framed box over the whole icon (visible as a placeholder)."""
    W, H = w * 8, h * 10
    img = [[8 if x in (0, W - 1) or y in (0, H - 1) else MARK for x in range(W)] for y in range(H)]
    return {'images': [img] * n}


def s4_bytes(img):
    return [row[x] << 4 | row[x + 1] for row in img for x in range(0, len(row), 2)]


def s1_bytes(img):
    out = []
    for row in img:
        for x in range(0, len(row), 8):
            b = 0
            for i in range(8):
                if row[x + i] != MARK and row[x + i] in DARK:
                    b |= 0x80 >> i
            out.append(b)
    return out


def l8_bytes(img):
    out = []
    for row in img:
        line = [255 if v == MARK else v for v in row for _ in (0, 1)]
        out += line + line
    return out


def c_array(name, data):
    rows = [', '.join(str(b) for b in data[i:i + 24]) for i in range(0, len(data), 24)]
    return f'const uint8_t {name}[] = {{\n    ' + ',\n    '.join(rows) + '};'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--src', required=True)
    ap.add_argument('--mmi', required=True)
    ap.add_argument('--out', required=True)
    args = ap.parse_args()
    names = read_names(args.mmi)
    recs = read_records(args.mmi, names)
    icons = parse(args.src, names, recs)
    out = ['// Generated by tools/gen_icons.py from Bmp/icons.txt.',
           '#include "Mmi/draw/icon_bits.h"', '', 'namespace {', '']
    rows = []
    for ident in range(FIRST, LAST + 1):
        w, h, n = recs[ident]
        ic = icons.get(ident)
        if ic:
            out.append(f'// {ident} {ic["name"]} (chosen)')
        else:
            out.append(f'// {ident}: placeholder (chosen)')
            ic = placeholder(w, h, n)
        imgs = ic['images']
        out.append(c_array(f's1_{ident}', sum((s1_bytes(i) for i in imgs), [])))
        out.append(c_array(f's4_{ident}', sum((s4_bytes(i) for i in imgs), [])))
        out.append(c_array(f'l8_{ident}', sum((l8_bytes(i) for i in imgs), [])))
        rows.append(f'    {{s1_{ident}, s4_{ident}, nullptr, l8_{ident}}},')
    out.append('}  // namespace')
    out.append('')
    out.append('const icon_images icon_bits[ICON_BITS_COUNT] = {\n' + '\n'.join(rows) + '\n};')
    text = '\n'.join(out) + '\n'
    write_output(args.out, text)


if __name__ == '__main__':
    main()
