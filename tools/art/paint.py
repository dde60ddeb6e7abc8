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

Every region keeps a clear margin (alpha 0) of artkit.MARGIN texels along each side
it shares with the rest of the texture. The game cuts the regions out at
exactly these rectangles and filters them bilinearly between mipmap levels:
at a rectangle's edge the filter reads the texels on both sides of it, and
on the first mipmap level those stand for two texels each. With both sides
clear, what shows of a region is its own picture only.
"""
import sys

import numpy as np
from PIL import Image

import painters
from artkit import MARGIN, canvas, write_bmp24, write_tga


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


def texel_box(uv, width, height):
    u0, v0, u1, v1 = uv
    return round(u0 * width), round(v0 * height), round(u1 * width), round(v1 * height)


def clear_margins(image, boxes):
    """Clears MARGIN texels inside each box along every side that is not the
    texture's own edge (there the sampler's clamp repeats the region itself)."""
    arr = np.asarray(image).copy()
    height, width = arr.shape[:2]
    for x0, y0, x1, y1 in boxes:
        alpha = arr[y0:y1, x0:x1, 3]
        if x0 > 0:
            alpha[:, :MARGIN] = 0
        if x1 < width:
            alpha[:, -MARGIN:] = 0
        if y0 > 0:
            alpha[:MARGIN] = 0
        if y1 < height:
            alpha[-MARGIN:] = 0
    return Image.fromarray(arr, "RGBA")


def paint(layout):
    width, height = layout.get("canvas", layout["size"])
    image = canvas(width, height)
    for name, (u0, v0, u1, v1), args, number in layout["regions"]:
        painter = painters.PAINTERS.get(name)
        if painter is None:
            raise SystemExit(f"line {number}: unknown painter {name}")
        image = painter(image, texel_box((u0, v0, u1, v1), width, height), *args)
    if layout.get("canvas"):
        image = image.resize(layout["size"], resample=3)
    return clear_margins(image, [texel_box(uv, *image.size) for _, uv, _, _ in layout["regions"]])


def main(argv):
    layout_path, out = argv[1], argv[2]
    image = paint(parse(layout_path))
    if out.lower().endswith(".bmp"):
        write_bmp24(out, image)
    else:
        write_tga(out, image)


if __name__ == "__main__":
    main(sys.argv)
