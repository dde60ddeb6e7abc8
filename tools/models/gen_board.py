#!/usr/bin/env python3
"""Generates the match's board on its desk and its textures.

    gen_board.py RUN_DIR

Writes RUN_DIR/data/graphics/xfiles/desk_syougiban.x and the textures it
names. The match places pieces and picks cells with fixed numbers, so the
geometry here is built from the same ones: 9 x 9 cells of 0.03333, column 0
at -x and row 0 at +z, the playing surface at y = 0.02, and the hand grids
(3 columns x 8 rows, centred at x = 0.183315 + c * 0.03333, z = 0.09999 -
r * 0.03333) on piece stands whose tops are at y = 0, the height at which
hand pieces are put down. The engine side's stand is the player's turned
through the board's centre.
"""
import math
import os
import sys

import numpy as np
from PIL import Image

import modelkit as mk
import xfile

CELL = 0.03333
HALF = 0.016665
SURFACE_Y = 0.02
HAND_X0, HAND_Z0, HAND_Y = 0.183315, 0.09999, 0.0
HAND_COLUMNS, HAND_ROWS = 3, 8

BOARD_HX, BOARD_HZ = 0.160, 0.165      # half size of the board block
DESK_Y = -0.02                         # desk top: the board block stands on it
STAND = (0.166, 0.290, -0.160, 0.127)  # player's stand: x0, x1, z0, z1
TEX_DIR = "data/graphics/xfiles"
TOP_PX = 1024

LINE_W = 0.0007                        # lacquer line width
STAR_R = 0.0014


def grid_lines():
    """x (and z) of the ten lines bounding the cells."""
    return [(k - 4.5) * CELL for k in range(10)]


def cell_centre(column, row):
    return ((column - 4) * CELL, SURFACE_Y, (4 - row) * CELL)


def hand_centre(column, row):
    return (HAND_X0 + column * CELL, HAND_Y, HAND_Z0 - row * CELL)


def top_uv(x, z):
    return ((x + BOARD_HX) / (2 * BOARD_HX), (BOARD_HZ - z) / (2 * BOARD_HZ))


def board_top_texture(px=TOP_PX, seed=11):
    """Kaya top with the grid and the four star points, drawn in the same
    mapping as top_uv so that the lines fall on the cell borders."""
    rgb = mk.wood(px, px, mk.hexcol("E9C47E"), mk.hexcol("CF9E52"), seed, grain_px=5.0, along="v", wobble=0.7)
    xs = (np.arange(px) + 0.5) / px * 2 * BOARD_HX - BOARD_HX           # pixel centres
    zs = BOARD_HZ - (np.arange(px) + 0.5) / px * 2 * BOARD_HZ
    pxw = 2 * BOARD_HX / px
    pzw = 2 * BOARD_HZ / px

    def coverage(coords, lines, pw):
        c = np.zeros_like(coords)
        for L in lines:
            lo = np.maximum(coords - pw / 2, L - LINE_W / 2)
            hi = np.minimum(coords + pw / 2, L + LINE_W / 2)
            c = np.maximum(c, np.clip((hi - lo) / pw, 0, 1))
        return c

    lim = 4.5 * CELL + LINE_W / 2
    cx = coverage(xs, grid_lines(), pxw)[None, :] * (np.abs(zs) <= lim)[:, None]
    cz = coverage(zs, grid_lines(), pzw)[:, None] * (np.abs(xs) <= lim)[None, :]
    ink = np.maximum(cx, cz)
    X, Z = np.meshgrid(xs, zs)
    for sx in (-1.5 * CELL, 1.5 * CELL):
        for sz in (-1.5 * CELL, 1.5 * CELL):
            d = np.sqrt((X - sx) ** 2 + (Z - sz) ** 2)
            ink = np.maximum(ink, np.clip((STAR_R - d) / pxw + 0.5, 0, 1))
    rgb = rgb * (1 - ink[..., None]) + np.array(mk.hexcol("1A100A"), float) * ink[..., None]
    return mk.to_image(rgb)


def board_mesh():
    mb = mk.MeshBuilder()
    # Top: a quad per cell, on the cell corners, plus the margin around.
    xs = [-BOARD_HX] + grid_lines() + [BOARD_HX]
    zs = [-BOARD_HZ] + grid_lines() + [BOARD_HZ]
    y = SURFACE_Y
    for i in range(len(xs) - 1):
        for j in range(len(zs) - 1):
            pts = [(xs[i], y, zs[j + 1]), (xs[i + 1], y, zs[j + 1]), (xs[i + 1], y, zs[j]), (xs[i], y, zs[j])]
            mb.polygon(pts, [top_uv(p[0], p[2]) for p in pts], 0, facing=(0, 1, 0))
    side = mk.MeshBuilder()
    side.box((-BOARD_HX, DESK_Y, -BOARD_HZ), (BOARD_HX, SURFACE_Y, BOARD_HZ), 1, uv_scale=3.0,
             skip=("top", "bottom"))
    mb.extend(side)
    return mb.mesh("SyougibanMesh", [
        xfile.Material((1, 1, 1, 1), 12.0, (0.15, 0.13, 0.1), texture=TEX_DIR + "/syougiban_top.tga"),
        xfile.Material((0.92, 0.88, 0.84, 1), 8.0, (0.08, 0.07, 0.05), texture=TEX_DIR + "/syougiban_side.tga"),
    ])


def stand_mesh():
    """The player's piece stand: a top plate flush with y = 0 on a narrower
    foot, so the hand pieces lie on its plate."""
    x0, x1, z0, z1 = STAND
    mb = mk.MeshBuilder()
    plate = 0.007
    mb.box((x0, HAND_Y - plate, z0), (x1, HAND_Y, z1), 0, uv_scale=3.0, skip=("top",))
    top = [(x0, HAND_Y, z1), (x1, HAND_Y, z1), (x1, HAND_Y, z0), (x0, HAND_Y, z0)]
    mb.polygon(top, [(0, 0), (1, 0), (1, 1), (0, 1)], 1, facing=(0, 1, 0))
    m = 0.012
    mb.box((x0 + m, DESK_Y, z0 + m), (x1 - m, HAND_Y - plate, z1 - m), 0, uv_scale=3.0, skip=("top", "bottom"))
    return mb


def stand_top_texture(px=256, seed=23):
    """The stand's top: the same wood with a thin inlaid border."""
    rgb = mk.wood(px, px, mk.hexcol("E2B56C"), mk.hexcol("C48F45"), seed, grain_px=4.0, along="v")
    yy, xx = np.mgrid[0:px, 0:px]
    edge = np.minimum(np.minimum(xx, px - 1 - xx), np.minimum(yy, px - 1 - yy))
    border = ((edge >= 6) & (edge <= 8)).astype(float)
    rgb = rgb * (1 - 0.45 * border[..., None])
    return mk.to_image(rgb)


def desk_mesh():
    mb = mk.MeshBuilder()
    top, thick = DESK_Y, 0.035
    mb.box((-0.55, top - thick, -0.42), (0.55, top, 0.50), 0, uv_scale=1.6)
    for sx in (-0.5, 0.5):
        for sz in (-0.37, 0.45):
            mb.box((sx - 0.03, -0.45, sz - 0.03), (sx + 0.03, top - thick, sz + 0.03), 0, uv_scale=1.6,
                   skip=("top",))
    return mb.mesh("DeskMesh", [xfile.Material((1, 1, 1, 1), 20.0, (0.2, 0.18, 0.15),
                                               texture=TEX_DIR + "/desk.tga")])


def write_textures(out):
    d = os.path.join(out, *TEX_DIR.split("/"))
    mk.save_texture(board_top_texture(), os.path.join(d, "syougiban_top.tga"))
    side = mk.wood(64, 256, mk.hexcol("D9A95A"), mk.hexcol("B07A38"), 31, grain_px=3.0, along="u")
    mk.save_texture(mk.to_image(side), os.path.join(d, "syougiban_side.tga"))
    desk = mk.wood(256, 256, mk.hexcol("6E4528"), mk.hexcol("3F2615"), 41, grain_px=9.0, along="u")
    mk.save_texture(mk.to_image(desk), os.path.join(d, "desk.tga"))
    stand = mk.wood(256, 256, mk.hexcol("D4A460"), mk.hexcol("A87538"), 51, grain_px=4.0, along="u")
    mk.save_texture(mk.to_image(stand), os.path.join(d, "komadai.tga"))
    mk.save_texture(stand_top_texture(), os.path.join(d, "komadai_top.tga"))


def build():
    stand_mats = [xfile.Material((1, 1, 1, 1), 10.0, (0.1, 0.09, 0.07), texture=TEX_DIR + "/komadai.tga"),
                  xfile.Material((1, 1, 1, 1), 10.0, (0.1, 0.09, 0.07), texture=TEX_DIR + "/komadai_top.tga")]
    player = stand_mesh()
    enemy = stand_mesh().transformed(mk.rotation_y(math.pi))
    root = xfile.Frame("DeskSyougiban", children=[
        xfile.Frame("Desk", meshes=[desk_mesh()]),
        xfile.Frame("Syougiban", meshes=[board_mesh()]),
        xfile.Frame("KomadaiPlayer", meshes=[player.mesh("KomadaiPlayerMesh", stand_mats)]),
        xfile.Frame("KomadaiEnemy", meshes=[enemy.mesh("KomadaiEnemyMesh", stand_mats)]),
    ])
    return [root]


def main():
    out = sys.argv[1]
    d = os.path.join(out, *TEX_DIR.split("/"))
    os.makedirs(d, exist_ok=True)
    write_textures(out)
    xfile.write(os.path.join(d, "desk_syougiban.x"), build())


if __name__ == "__main__":
    main()
