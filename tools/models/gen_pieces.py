#!/usr/bin/env python3
"""Generates the nine piece models and their textures from pieces.txt.

    gen_pieces.py PIECES.txt RUN_DIR

Each piece is a bevelled pentagon lying flat with its tip towards +z (away
from the player), its face up and its base on y = 0; it is thicker at the
base than at the tip. The match turns a promoted piece over about the z axis
and raises it by its base thickness, so the back lies on the board the way
the face did; the back's writing is laid out mirrored in x so that it reads
correctly once turned over. The engine's pieces are the same models turned
about y, so their writing faces their owner.
"""
import os
import sys

import numpy as np
from PIL import Image, ImageFilter

import modelkit as mk
import xfile

TEX = 256
FACE_U, BACK_U = 0.25, 0.75   # centres of the face and back halves
U_SPAN, V_SPAN = 0.46, 0.92   # piece width / length in texture units
TIP_RATIO = 0.65              # tip thickness / base thickness
SHOULDER_Z, SHOULDER_W = 0.72, 0.90
BEVEL, BEVEL_DROP = 0.0011, 0.0006
INK, RED = mk.hexcol("161010"), mk.hexcol("B3191C")


def read_pieces(path):
    pieces = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].split()
            if line:
                name, face, back, w, l, t = line
                pieces.append(dict(name=name, face=face, back="" if back == "-" else back,
                                   width=float(w), length=float(l), thickness=float(t)))
    return pieces


def outline(w, l):
    """Pentagon corners, counter-clockwise seen from above (x right, z up)."""
    zb = -l / 2
    zs = zb + SHOULDER_Z * l
    return [(-w / 2, zb), (w / 2, zb), (SHOULDER_W * w / 2, zs), (0.0, l / 2), (-SHOULDER_W * w / 2, zs)]


def inset(poly, d):
    out = []
    n = len(poly)
    for i in range(n):
        p0, p1, p2 = np.array(poly[i - 1]), np.array(poly[i]), np.array(poly[(i + 1) % n])
        e1, e2 = (p1 - p0) / np.linalg.norm(p1 - p0), (p2 - p1) / np.linalg.norm(p2 - p1)
        n1, n2 = np.array([-e1[1], e1[0]]), np.array([-e2[1], e2[0]])   # inward for CCW
        out.append(tuple(p1 + d * (n1 + n2) / (1 + n1 @ n2)))
    return out


def piece_mesh(p):
    w, l, t = p["width"], p["length"], p["thickness"]
    zb = -l / 2

    def half(z):
        # Measured from the base of the faces, so they span exactly 0..t there.
        return t / 2 * (1 - (1 - TIP_RATIO) * (z - zb - BEVEL) / l)

    def face_uv(x, z, centre, sign):
        return (centre + sign * x / w * U_SPAN, 0.5 - z / l * V_SPAN)

    outer, inner = outline(w, l), inset(outline(w, l), BEVEL)
    yc = t / 2
    mb = mk.MeshBuilder()
    for side in (1, -1):
        centre, sign = (FACE_U, 1) if side > 0 else (BACK_U, -1)
        face = [(x, yc + side * half(z), z) for x, z in inner]
        mb.polygon(face, [face_uv(x, z, centre, sign) for x, _, z in face], 0, facing=(0, side, 0))
        for i in range(5):
            (xa, za), (xb, zb_) = outer[i], outer[(i + 1) % 5]
            (qa, ra), (qb, rb) = inner[i], inner[(i + 1) % 5]
            out_dir = mk.normalize((zb_ - za, 0, -(xb - xa)))
            ring = [(qa, yc + side * half(ra), ra), (qb, yc + side * half(rb), rb),
                    (xb, yc + side * (half(zb_) - BEVEL_DROP), zb_), (xa, yc + side * (half(za) - BEVEL_DROP), za)]
            mb.polygon(ring, [face_uv(x, z, centre, sign) for x, _, z in ring], 1,
                       facing=(out_dir[0], side, out_dir[2]))
    for i in range(5):
        (xa, za), (xb, zb_) = outer[i], outer[(i + 1) % 5]
        out_dir = mk.normalize((zb_ - za, 0, -(xb - xa)))
        wall = [(xa, yc + half(za) - BEVEL_DROP, za), (xb, yc + half(zb_) - BEVEL_DROP, zb_),
                (xb, yc - half(zb_) + BEVEL_DROP, zb_), (xa, yc - half(za) + BEVEL_DROP, za)]
        mb.polygon(wall, [face_uv(x, z, FACE_U, 1) for x, _, z in wall], 1, facing=out_dir)
    tex = "data/graphics/xfiles/%s.tga" % p["name"]
    return mb.mesh(p["name"], [
        xfile.Material((1, 1, 1, 1), 16.0, (0.12, 0.11, 0.09), texture=tex),
        xfile.Material((0.9, 0.86, 0.8, 1), 8.0, (0.06, 0.05, 0.04), texture=tex),
    ])


def glyph(ch, box_w, box_h, supersample=4):
    """One kanji stretched to fill box_w x box_h pixels (as written on
    pieces, taller than wide), as an antialiased L mask. The strokes are
    thickened like a brush's, so that they survive the small sizes at
    which the pieces are seen."""
    big = mk.text_layer((box_w * 2, box_h * 2), [(ch, box_h * 1.6, box_w, box_h)], supersample)
    big = big.filter(ImageFilter.MaxFilter(3))
    bbox = big.getbbox()
    if bbox is None:
        raise ValueError("the font has no glyph for %r" % ch)
    return big.crop(bbox).resize((box_w, box_h), Image.LANCZOS)


def write_column(rgb, text, centre_u, colour, w, l):
    """Writes one or two characters down the middle of a face region."""
    px_w, px_l = U_SPAN * TEX, V_SPAN * TEX
    if len(text) == 1:
        boxes = [(0.66, 0.44, -0.06)]
    else:
        boxes = [(0.56, 0.30, 0.12), (0.56, 0.30, -0.24)]
    for ch, (bw, bh, zc) in zip(text, boxes):
        gw, gh = int(bw * px_w), int(bh * px_l)
        g = glyph(ch, gw, gh)
        cx = centre_u * TEX
        cy = (0.5 - zc * V_SPAN) * TEX
        x0, y0 = int(round(cx - gw / 2)), int(round(cy - gh / 2))
        mask = Image.new("L", (TEX, TEX), 0)
        mask.paste(g, (x0, y0))
        rgb = mk.composite(rgb, mask, colour)
    return rgb


def piece_texture(p, seed):
    rgb = mk.wood(TEX, TEX, mk.hexcol("F2DCA4"), mk.hexcol("DDBC7C"), seed, grain_px=4.0, along="v",
                  wobble=0.6, contrast=0.6)
    rgb = write_column(rgb, p["face"], FACE_U, INK, p["width"], p["length"])
    if p["back"]:
        rgb = write_column(rgb, p["back"], BACK_U, RED, p["width"], p["length"])
    return mk.to_image(rgb)


def main():
    pieces = read_pieces(sys.argv[1])
    d = os.path.join(sys.argv[2], "data", "graphics", "xfiles")
    os.makedirs(d, exist_ok=True)
    for i, p in enumerate(pieces):
        mk.save_texture(piece_texture(p, 100 + i), os.path.join(d, p["name"] + ".tga"))
        xfile.write(os.path.join(d, p["name"] + ".x"), [xfile.Frame("Koma", meshes=[piece_mesh(p)])])


if __name__ == "__main__":
    main()
