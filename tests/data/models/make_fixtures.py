#!/usr/bin/env python3
"""Writes the loader test's fixtures with the generators' own writers: a
small skinned, animated model (two bones, a strip of quads bent between
them, two sets) and a texture whose top half is red and bottom half blue,
which tells whether its rows reach the platform the right way up.

    make_fixtures.py MODELS_SOURCE_DIR OUT_DIR
"""
import os
import sys

sys.path.insert(0, sys.argv[1])
import modelkit  # noqa: E402
import xfile  # noqa: E402
from PIL import Image  # noqa: E402

positions = [(x, y, 0.0) for y in (0.0, 0.5, 1.0) for x in (-0.1, 0.1)]
faces = [[0, 2, 3], [0, 3, 1], [2, 4, 5], [2, 5, 3]]
lower = xfile.SkinWeights("Hips", [0, 1, 2, 3], [1.0, 1.0, 0.5, 0.5])
upper = xfile.SkinWeights("Chest", [2, 3, 4, 5], [0.5, 0.5, 1.0, 1.0], xfile.translation(0, -0.5, 0))
mesh = xfile.Mesh("Body", positions, faces, normals=[(0, 0, -1)] * 6,
                  uvs=[(x + 0.5, 1 - y) for x, y, _ in positions],
                  materials=[xfile.Material((1, 0.8, 0.6, 1))], skin=[lower, upper])
chest = xfile.Frame("Chest", xfile.translation(0, 0.5, 0))
root = xfile.Frame("Hips", meshes=[mesh], children=[chest])
rest = xfile.AnimationSet("Rest", [xfile.Animation("Chest", [
    xfile.AnimationKey(xfile.ROTATION, [(0, (1, 0, 0, 0)), (30, xfile.quaternion((0, 0, 1), 0.2)), (60, (1, 0, 0, 0))]),
    xfile.AnimationKey(xfile.POSITION, [(0, (0, 0.5, 0)), (60, (0, 0.5, 0))])])])
nod = xfile.AnimationSet("Nod", [xfile.Animation("Chest", [
    xfile.AnimationKey(xfile.SCALE, [(0, (1, 1, 1)), (20, (1, 1.1, 1))]),
    xfile.AnimationKey(xfile.MATRIX, [(0, xfile.translation(0, 0.5, 0)), (20, xfile.translation(0, 0.55, 0))])],
    closed=False)])
xfile.write(os.path.join(sys.argv[2], "skinned.x"), [root], [rest, nod], 30)
halves = Image.new("RGB", (8, 8), (255, 0, 0))
halves.paste((0, 0, 255), (0, 4, 8, 8))
modelkit.save_texture(halves, os.path.join(sys.argv[2], "halves.tga"))
