#!/usr/bin/env python3
"""Turns a glyph art file into a BDF 2.1 font on standard output.

Art file lines:
  CELL advance rows ascent     cell size: every art row is one pixel row; the
                               first `ascent` rows lie above the baseline
  FONT name / SIZE p x y       copied into the header
  PROPERTY NAME value          one property line, in order
  COMMENT text                 copied into the header
  GLYPH name code [advance]    starts a glyph (code -1: unencoded); the rows
                               that follow draw it with '#' (ink) and '.';
                               advance, when given, replaces the cell's
Rows a glyph leaves out at the bottom are blank. Each glyph gets the tightest
box around its ink; a glyph without ink gets BBX 0 0 0 0.
Usage: art2bdf.py FILE.art > FILE.bdf
"""
import sys


def glyph_lines(name, code, rows, advance, ascent, point_size, resolution):
    ink = [(y, x) for y, row in enumerate(rows) for x, c in enumerate(row) if c == "#"]
    if ink:
        top, bottom = min(y for y, _ in ink), max(y for y, _ in ink)
        left, right = min(x for _, x in ink), max(x for _, x in ink)
        width, height = right - left + 1, bottom - top + 1
        box = (width, height, left, ascent - 1 - bottom)
    else:
        box = (0, 0, 0, 0)
    swidth = round(advance * 72000 / (point_size * resolution))
    out = [f"STARTCHAR {name}", f"ENCODING {code}", f"SWIDTH {swidth} 0",
           f"DWIDTH {advance} 0", "BBX %d %d %d %d" % box, "BITMAP"]
    if ink:
        for row in rows[top:bottom + 1]:
            bits = "".join("1" if c == "#" else "0" for c in row.ljust(right + 1, ".")[left:right + 1])
            bits = bits.ljust((len(bits) + 7) // 8 * 8, "0")
            out.append("%0*X" % (len(bits) // 4, int(bits, 2)))
    out.append("ENDCHAR")
    return out, box


def main(path):
    header, props, glyphs = [], [], []
    advance = rows_per_cell = ascent = None
    point_size = resolution = None
    current = None
    for line in open(path, encoding="ascii").read().splitlines():
        word = line.split(" ", 1)[0]
        if word == "CELL":
            advance, rows_per_cell, ascent = map(int, line.split()[1:])
        elif word in ("FONT", "COMMENT"):
            header.append(line)
        elif word == "SIZE":
            header.append(line)
            point_size, resolution = float(line.split()[1]), int(line.split()[2])
        elif word == "PROPERTY":
            props.append(line.split(" ", 1)[1])
        elif word == "GLYPH":
            fields = line.split()
            own_advance = int(fields[3]) if len(fields) > 3 else None
            current = (fields[1], int(fields[2]), [], own_advance)
            glyphs.append(current)
        elif line.strip() and current is not None:
            current[2].append(line.strip())
    sections, boxes = [], []
    for name, code, rows, own_advance in glyphs:
        rows = rows + ["."] * (rows_per_cell - len(rows))
        lines, box = glyph_lines(name, code, rows, own_advance or advance, ascent, point_size,
                                 resolution)
        sections += lines
        if box[0] and box[1]:
            boxes.append(box)
    left = min(b[2] for b in boxes)
    bottom = min(b[3] for b in boxes)
    right = max(b[2] + b[0] for b in boxes)
    top = max(b[3] + b[1] for b in boxes)
    comments = [h for h in header if h.startswith("COMMENT")]
    others = [h for h in header if not h.startswith("COMMENT")]
    out = ["STARTFONT 2.1"] + comments + others
    out.append(f"FONTBOUNDINGBOX {right - left} {top - bottom} {left} {bottom}")
    out += [f"STARTPROPERTIES {len(props)}"] + props + ["ENDPROPERTIES"]
    out += [f"CHARS {len(glyphs)}"] + sections + ["ENDFONT"]
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
