#!/usr/bin/env python3
"""Renders the match scene as the match draws it: the board, pieces on the
board (some promoted, the engine's turned towards the player) and pieces in
both hands, seen from the player's seat.

    preview_match.py RUN_DIR OUT.png
"""
import math
import os
import sys

import numpy as np
from PIL import Image

import preview
import xfile

CELL = 0.03333
LIFT = {"koma_fu": 0.0039135, "koma_kyou": 0.0041117, "koma_keima": 0.0041313,
        "koma_gin": 0.0043841, "koma_kaku": 0.0045501, "koma_hisya": 0.0045501}
# (model, screen column, row, promoted, engine's)
BOARD = [("koma_kyou", 0, 0, 0, 1), ("koma_keima", 1, 0, 0, 1), ("koma_gin", 2, 0, 0, 1),
         ("koma_kin", 3, 0, 0, 1), ("koma_gyoku", 4, 0, 0, 1), ("koma_kaku", 7, 1, 1, 1),
         ("koma_hisya", 1, 1, 0, 1), ("koma_fu", 2, 2, 0, 1), ("koma_fu", 3, 2, 0, 1),
         ("koma_fu", 2, 6, 0, 0), ("koma_fu", 4, 3, 1, 0), ("koma_gin", 5, 4, 1, 0),
         ("koma_kin", 3, 8, 0, 0), ("koma_ou", 4, 8, 0, 0), ("koma_hisya", 7, 7, 1, 0),
         ("koma_kaku", 1, 7, 0, 0), ("koma_kyou", 8, 8, 0, 0), ("koma_keima", 7, 8, 0, 0)]


def rot_z_pi():
    return np.diag([-1.0, -1.0, 1.0, 1.0])


def rot_y_pi():
    return np.diag([-1.0, 1.0, -1.0, 1.0])


def translate(x, y, z):
    m = np.eye(4)
    m[3, :3] = (x, y, z)
    return m


def main():
    run_dir, out = sys.argv[1:3]
    xdir = os.path.join(run_dir, "data", "graphics", "xfiles")
    docs = {}

    def model(name):
        if name not in docs:
            docs[name] = xfile.read(os.path.join(xdir, name + ".x"))
        return docs[name]

    placed = [(model("desk_syougiban"), np.eye(4), None)]
    for name, column, row, promoted, engine in BOARD:
        lift = LIFT.get(name, 0.0) if promoted else 0.0
        world = (rot_z_pi() if promoted else np.eye(4)) @ (rot_y_pi() if engine else np.eye(4)) @ \
            translate((column - 4) * CELL, 0.0205 + lift, (4 - row) * CELL)
        placed.append((model(name), world, None))
    hand = [("koma_kin", 0, 6), ("koma_kaku", 1, 6), ("koma_gin", 2, 6)]
    for name, c, r in hand:
        placed.append((model(name), translate(0.183315 + c * CELL, 0.0, 0.09999 - r * CELL), None))
        placed.append((model(name), rot_y_pi() @ translate(-(0.183315 + c * CELL), 0.0, -(0.09999 - r * CELL)), None))
    for k in range(3):   # three pawns in the pawn cell, stepping right and down
        placed.append((model("koma_fu"), translate(0.183315 + k * 0.01, -k * 0.0001, 0.09999 - 7 * CELL), None))
    view = preview.look_at_view((0.0, 0.48, -0.22), (0.0, 0.0, -0.01))
    preview.W, preview.H = 800, 600
    img = preview.render_scene(run_dir, placed, view, {})
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    img.save(out)


if __name__ == "__main__":
    main()
