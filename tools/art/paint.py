"""Paints one texture from its layout table.

    paint.py LAYOUT.txt OUT.(tga|bmp)

A layout table (tools/art/layouts/*.txt) names the texture's size and lists
its regions, one a line: the painter, the region as texture coordinates
(left u, top v, right u, bottom v) and the painter's words. Words are split
at blanks; "_" stands for a blank inside a word and "|" for a line break.
Lines starting with "#" are notes.

    size W H            the texture's size in texels
    canvas W H          (optional) paint at this size, then scale to the size:
                        pictures shown stretched on a 4:3 screen are drawn 4:3
"""
import sys

import painters
from artkit import canvas, write_bmp24, write_tga


def parse(path):
    layout = {"regions": []}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            words = line.split()
            if words[0] in ("size", "canvas"):
                layout[words[0]] = (int(words[1]), int(words[2]))
                continue
            if len(words) < 5:
                raise SystemExit(f"{path}:{number}: painter and four coordinates expected")
            uv = tuple(float(w) for w in words[1:5])
            args = [w.replace("_", " ").replace("|", "\n") for w in words[5:]]
            layout["regions"].append((words[0], uv, args, number))
    if "size" not in layout:
        raise SystemExit(f"{path}: no size line")
    return layout


def paint(layout):
    width, height = layout.get("canvas", layout["size"])
    image = canvas(width, height)
    for name, (u0, v0, u1, v1), args, number in layout["regions"]:
        painter = painters.PAINTERS.get(name)
        if painter is None:
            raise SystemExit(f"line {number}: unknown painter {name}")
        box = (round(u0 * width), round(v0 * height), round(u1 * width), round(v1 * height))
        image = painter(image, box, *args)
    if layout.get("canvas"):
        image = image.resize(layout["size"], resample=3)
    return image


def main(argv):
    layout_path, out = argv[1], argv[2]
    image = paint(parse(layout_path))
    if out.lower().endswith(".bmp"):
        write_bmp24(out, image)
    else:
        write_tga(out, image)


if __name__ == "__main__":
    main(sys.argv)
