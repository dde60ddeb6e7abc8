#!/usr/bin/env python3
"""Checks the generated models in the run directory against what the game
relies on: they parse, their materials and textures are usable, the cameras
of the stage and the station fly over the times the eye-catch plays, and the
board and pieces fit the match's fixed cell and hand geometry.

    test_models.py RUN_DIR MODELS_SOURCE_DIR
"""
import glob
import math
import os
import sys
import unittest

import numpy as np
from PIL import Image

RUN_DIR = sys.argv.pop(1)
sys.path.insert(0, sys.argv.pop(1))
import xfile  # noqa: E402

XFILES = os.path.join(RUN_DIR, "data", "graphics", "xfiles")
CELL, HALF, SURFACE_Y = 0.03333, 0.016665, 0.02
PIECES = ["koma_fu", "koma_kyou", "koma_keima", "koma_gin", "koma_kin", "koma_kaku", "koma_hisya",
          "koma_ou", "koma_gyoku"]
# How far the match raises a promoted piece, turned over, by type.
PROMOTED_LIFT = {"koma_fu": 0.0039135, "koma_kyou": 0.0041117, "koma_keima": 0.0041313,
                 "koma_gin": 0.0043841, "koma_kaku": 0.0045501, "koma_hisya": 0.0045501}
# Model file, the last update that advances it and the time it is given
# there (the eye-catch: station to frame / 2 until frame 119, stage to
# frame / 6 until frame 359).
CAMERAS = [("stage.x", 359 / 6.0), ("porvo_station.x", 119 / 2.0)]
# The eye-catch's projection: the near plane 0.5 in front of the eye, a field
# of view of pi/4 on a 4:3 screen. Nothing farther from the eye than the near
# plane's corners can be cut open by it.
NEAR, FIELD_OF_VIEW, ASPECT = 0.5, math.pi / 4, 4.0 / 3.0
NEAR_REACH = NEAR * math.sqrt(1 + math.tan(FIELD_OF_VIEW / 2) ** 2 * (1 + ASPECT ** 2))
# The characters the eye-catch places on the stage: model, turn about y and
# place (turned first, then moved).
EYE_CATCH_FIGURES = [("rilla_seiza_player.x", -math.pi / 2, (-0.6, 0.1, -0.725)),
                     ("sobelin_seiza_player.x", math.pi / 2, (0.6, 0.1, -0.725)),
                     ("sobelin_seiza_announcer.x", -0.2, (-0.6, 0.1, 0.9)),
                     ("rilla_seiza_announcer.x", 0.2, (0.6, 0.1, 0.9))]

_docs = {}


def doc(name):
    if name not in _docs:
        _docs[name] = xfile.read(os.path.join(XFILES, name))
    return _docs[name]


def texture_path(name):
    return os.path.join(RUN_DIR, *name.replace("\\", "/").split("/"))


def world_triangles(d):
    """Triangles of every mesh in world space (file matrices, no animation):
    positions (n, 3, 3), uvs (n, 3, 2) and their materials."""
    pos, uvs, mats = [], [], []

    def walk(f, parent):
        m = np.array(f.matrix).reshape(4, 4) @ parent
        for mesh in f.meshes:
            p = np.hstack([np.array(mesh.positions), np.ones((len(mesh.positions), 1))]) @ m
            uv = np.array(mesh.uvs) if mesh.uvs else np.zeros((len(mesh.positions), 2))
            for fi, face in enumerate(mesh.faces):
                mat = mesh.materials[mesh.face_materials[fi]] if mesh.materials else None
                for k in range(1, len(face) - 1):
                    tri = [face[0], face[k], face[k + 1]]
                    pos.append(p[tri, :3])
                    uvs.append(uv[tri])
                    mats.append(mat)
        for c in f.children:
            walk(c, m)
    for f in d.frames:
        walk(f, np.eye(4))
    return np.array(pos), np.array(uvs), mats


def frame_matrices(d, keyed):
    """World matrix of every frame, with the local matrices in `keyed` (frame
    name -> 4 x 4) in place of the file's."""
    out = {}

    def walk(f, parent):
        m = keyed.get(f.name, np.array(f.matrix).reshape(4, 4)) @ parent
        out[f.name] = m
        for c in f.children:
            walk(c, m)
    for f in d.frames:
        walk(f, np.eye(4))
    return out


def mesh_bounds(d):
    """Mesh name -> (lowest, highest) corner of its bounding box in world
    space; a skinned mesh's box holds it in every key of its animation (the
    loader plays the last set in the file first, so its keys)."""
    poses = [{}]
    skinned = any(m.skin for f in xfile.iter_frames(d) for m in f.meshes)
    if skinned and d.animation_sets:
        tracks = {a.frame: dict(a.keys[xfile.MATRIX]) for a in d.animation_sets[-1].animations}
        ticks = sorted({t for keys in tracks.values() for t in keys})
        poses = [{name: np.array(keys[t]).reshape(4, 4) for name, keys in tracks.items() if t in keys}
                 for t in ticks]
    bounds = {}
    for keyed in poses:
        world = frame_matrices(d, keyed)
        for f in xfile.iter_frames(d):
            for mesh in f.meshes:
                p = np.hstack([np.array(mesh.positions), np.ones((len(mesh.positions), 1))])
                if mesh.skin:
                    moved = np.zeros_like(p)
                    for s in mesh.skin:
                        bone = np.array(s.offset).reshape(4, 4) @ world[s.bone]
                        moved[s.indices] += (p[s.indices] @ bone) * np.array(s.weights)[:, None]
                else:
                    moved = p @ world[f.name]
                lo, hi = moved[:, :3].min(axis=0), moved[:, :3].max(axis=0)
                if mesh.name in bounds:
                    lo, hi = np.minimum(lo, bounds[mesh.name][0]), np.maximum(hi, bounds[mesh.name][1])
                bounds[mesh.name] = (lo, hi)
    return bounds


def placed(bounds, angle, at):
    """A box turned about y by `angle` (as D3DXMatrixRotationY) and moved to `at`."""
    lo, hi = bounds
    c, s = math.cos(angle), math.sin(angle)
    turn = np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]])
    corners = np.array([[x, y, z] for x in (lo[0], hi[0]) for y in (lo[1], hi[1]) for z in (lo[2], hi[2])])
    corners = corners @ turn + np.array(at)
    return corners.min(axis=0), corners.max(axis=0)


def inside_between(a, b, lo, hi):
    """The first fraction of the way from a to b that lies strictly inside the
    box, or None."""
    t0, t1 = 0.0, 1.0
    for k in range(3):
        d = b[k] - a[k]
        if abs(d) < 1e-12:
            if not lo[k] < a[k] < hi[k]:
                return None
            continue
        near, far = sorted(((lo[k] - a[k]) / d, (hi[k] - a[k]) / d))
        t0, t1 = max(t0, near), min(t1, far)
        if t0 >= t1:
            return None
    return t0


def topmost(tris, x, z):
    """Index of the highest triangle straight above/below (x, z), its height
    and barycentric weights; None when nothing is there."""
    a, b, c = tris[:, 0], tris[:, 1], tris[:, 2]
    d = (b[:, 2] - c[:, 2]) * (a[:, 0] - c[:, 0]) + (c[:, 0] - b[:, 0]) * (a[:, 2] - c[:, 2])
    ok = np.abs(d) > 1e-12
    d = np.where(ok, d, 1)
    w0 = ((b[:, 2] - c[:, 2]) * (x - c[:, 0]) + (c[:, 0] - b[:, 0]) * (z - c[:, 2])) / d
    w1 = ((c[:, 2] - a[:, 2]) * (x - c[:, 0]) + (a[:, 0] - c[:, 0]) * (z - c[:, 2])) / d
    w2 = 1 - w0 - w1
    eps = -1e-9
    inside = ok & (w0 >= eps) & (w1 >= eps) & (w2 >= eps)
    if not inside.any():
        return None
    y = w0 * a[:, 1] + w1 * b[:, 1] + w2 * c[:, 1]
    y = np.where(inside, y, -np.inf)
    i = int(np.argmax(y))
    return i, float(y[i]), np.array([w0[i], w1[i], w2[i]])


def load(path, mode):
    with Image.open(path) as im:
        return np.asarray(im.convert(mode), dtype=int)


def sample(img, uv):
    h, w = img.shape[:2]
    u, v = uv[0] % 1.0, uv[1] % 1.0
    return img[min(int(v * h), h - 1), min(int(u * w), w - 1)]


class EveryModel(unittest.TestCase):
    """What the loader and the drawing need from every model file."""

    def setUp(self):
        self.names = sorted(os.path.basename(p) for p in glob.glob(os.path.join(XFILES, "*.x")))

    def test_all_named_models_exist(self):
        for name in PIECES + ["desk_syougiban", "stage", "porvo_station"]:
            self.assertIn(name + ".x", self.names)

    def test_files_parse_and_declare_their_templates(self):
        for name in self.names:
            with self.subTest(name):
                with open(os.path.join(XFILES, name), encoding="ascii") as f:
                    self.assertTrue(f.read(16) == "xof 0303txt 0032")
                d = doc(name)
                self.assertLessEqual(d.used_templates, set(d.templates))

    def test_materials_and_textures(self):
        for name in self.names:
            for frame in xfile.iter_frames(doc(name)):
                for mesh in frame.meshes:
                    with self.subTest(name=name, mesh=mesh.name):
                        self.assertTrue(mesh.materials)
                        self.assertEqual(len(mesh.face_materials), len(mesh.faces))
                        self.assertLess(max(mesh.face_materials), len(mesh.materials))
                        self.assertEqual(len(mesh.normals or []), len(mesh.positions))
                        for m in mesh.materials:
                            self.assertGreater(m.diffuse[3], 0.0)
                            if m.texture:
                                path = texture_path(m.texture)
                                self.assertTrue(os.path.isfile(path), m.texture)
                                with Image.open(path) as im:
                                    w, h = im.size
                                self.assertEqual((w & (w - 1), h & (h - 1)), (0, 0), m.texture)

    def test_bones_and_animated_frames_exist(self):
        for name in self.names:
            d = doc(name)
            frames = {f.name for f in xfile.iter_frames(d)}
            with self.subTest(name):
                for f in xfile.iter_frames(d):
                    for mesh in f.meshes:
                        for s in mesh.skin:
                            self.assertIn(s.bone, frames)
                for s in d.animation_sets:
                    self.assertIsNotNone(d.ticks_per_second)
                    for a in s.animations:
                        self.assertIn(a.frame, frames)


class Cameras(unittest.TestCase):
    def camera_positions(self, name):
        d = doc(name)
        cameras = [f.name for f in xfile.iter_frames(d) if f.name and "Camera" in f.name]
        self.assertTrue(cameras, "no camera frame in " + name)
        # The eye-catch takes the last name containing "Camera" and plays set 0.
        anim = [a for a in d.animation_sets[0].animations if a.frame == cameras[-1]]
        self.assertEqual(len(anim), 1, "camera of %s not animated in set 0" % name)
        keys = anim[0].keys[xfile.MATRIX]
        return [(t / d.ticks_per_second, np.array(m[12:15])) for t, m in keys]

    def test_cameras_cover_the_eye_catch(self):
        for name, last in CAMERAS:
            with self.subTest(name):
                keys = self.camera_positions(name)
                self.assertLessEqual(keys[0][0], 0.0)
                self.assertGreaterEqual(keys[-1][0], last)
                steps = [np.linalg.norm(b[1] - a[1]) for a, b in zip(keys, keys[1:])]
                # It moves all the way and without jumps.
                self.assertGreater(np.linalg.norm(keys[-1][1] - keys[0][1]), 1.0)
                self.assertLess(max(steps), 0.5)


    def test_eye_catch_cameras_keep_clear_of_every_model(self):
        # Between two keys the eye moves in a straight line (the animation
        # interpolates the keys' translations), so each stretch must stay out
        # of every mesh's box grown by the near plane's reach: then no frame
        # of the flight, at a key or between keys, cuts a model open. The
        # stage's camera sees the stage and the characters on it, the
        # station's camera the station alone.
        figures = {}
        for name, angle, at in EYE_CATCH_FIGURES:
            for mesh, box in mesh_bounds(doc(name)).items():
                figures[f"{name} {mesh}"] = placed(box, angle, at)
        self.assertEqual(len(figures), len(EYE_CATCH_FIGURES))
        for camera_model, others in (("stage.x", figures), ("porvo_station.x", {})):
            boxes = {f"{camera_model} {m}": b for m, b in mesh_bounds(doc(camera_model)).items()}
            boxes.update(others)
            keys = self.camera_positions(camera_model)
            entered = {}
            for (ta, a), (tb, b) in zip(keys, keys[1:]):
                for name, (lo, hi) in boxes.items():
                    at = inside_between(a, b, lo - NEAR_REACH, hi + NEAR_REACH)
                    if at is not None and name not in entered:
                        entered[name] = round(ta + at * (tb - ta), 2)
            with self.subTest(camera_model):
                self.assertEqual(entered, {}, "time at which the eye first comes within %.2f of a mesh"
                                 % NEAR_REACH)


class Board(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tris, cls.uvs, cls.mats = world_triangles(doc("desk_syougiban.x"))

    def surface(self, x, z):
        hit = topmost(self.tris, x, z)
        self.assertIsNotNone(hit, (x, z))
        return hit

    def test_cells_lie_on_the_playing_surface(self):
        for row in range(9):
            for column in range(9):
                x, z = (column - 4) * CELL, (4 - row) * CELL
                for dx, dz in ((0, 0), (-0.9, 0.9), (0.9, -0.9)):
                    _, y, _ = self.surface(x + dx * HALF, z + dz * HALF)
                    self.assertAlmostEqual(y, SURFACE_Y, places=6, msg=(column, row))

    def test_grid_lines_fall_on_the_cell_borders(self):
        def colour(x, z):
            i, _, w = self.surface(x, z)
            mat = self.mats[i]
            img = load(texture_path(mat.texture), "L")
            return sample(img, w @ self.uvs[i])
        for k in range(9):
            x, z = (k - 4) * CELL, (4 - (k + 3) % 9) * CELL     # a cell in every column and row
            self.assertGreater(colour(x, z), 120)                # wood inside the cell
            self.assertLess(colour(x + HALF, z), 70)             # the line to its right
            self.assertLess(colour(x, z - HALF), 70)             # the line below it
        for sx in (-1.5, 1.5):                                                # star points
            for sz in (-1.5, 1.5):
                self.assertLess(colour(sx * CELL + 0.0008, sz * CELL + 0.0008), 70)

    def test_hand_cells_lie_on_the_stands(self):
        for row in range(8):
            for column in range(3):
                x, z = 0.183315 + column * CELL, 0.09999 - row * CELL
                for sign in (1, -1):   # the engine side's hand is turned through the centre
                    for dx, dz in ((0, 0), (-0.9, 0.9), (0.9, -0.9)):
                        _, y, _ = self.surface(sign * (x + dx * HALF), sign * (z + dz * HALF))
                        self.assertAlmostEqual(y, 0.0, places=6, msg=(column, row, sign))

    def test_pieces_in_hand_clear_the_board(self):
        # The board's edge stays left of the first hand column's pieces.
        board = [t for t, m in zip(self.tris, self.mats) if abs(t[:, 1].max() - SURFACE_Y) < 1e-9]
        self.assertLess(max(t[:, 0].max() for t in board), 0.183315 - HALF)


class Pieces(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.geo = {}
        for name in PIECES:
            mesh = doc(name + ".x").frames[0].meshes[0]
            cls.geo[name] = (np.array(mesh.positions), mesh)

    def test_pieces_fit_a_cell_and_grow_by_rank(self):
        widths = []
        for name in PIECES:
            p, _ = self.geo[name]
            self.assertLess(np.abs(p[:, [0, 2]]).max(), HALF, name)
            widths.append(p[:, 0].max() - p[:, 0].min())
        self.assertEqual(widths, sorted(widths))
        self.assertGreater(widths[-1], widths[0] * 1.15)

    def test_thickness_matches_the_promoted_lift(self):
        for name in PIECES:
            p, _ = self.geo[name]
            with self.subTest(name):
                self.assertAlmostEqual(p[:, 1].min(), 0.0, places=7)
                if name in PROMOTED_LIFT:
                    # Turned over about z and raised by the lift, the piece lies on the board again.
                    self.assertAlmostEqual(-p[:, 1].max() + PROMOTED_LIFT[name], 0.0, places=6)

    def test_face_up_tip_away_and_writing(self):
        for name in PIECES:
            p, mesh = self.geo[name]
            with self.subTest(name):
                tip = p[np.argmax(p[:, 2])]
                self.assertAlmostEqual(tip[0], 0.0, places=7)
                img = load(texture_path(mesh.materials[0].texture), "RGB")
                halves = {}
                for fi, face in enumerate(mesh.faces):
                    n = np.array(mesh.normals[face[0]])
                    if abs(n[1]) > 0.99:
                        us = [mesh.uvs[i][0] for i in face]
                        halves.setdefault(n[1] > 0, []).extend(us)
                        # The writing's top is towards the tip on both sides.
                        vz = sorted((p[i][2], mesh.uvs[i][1]) for i in face)
                        self.assertLess(vz[-1][1], vz[0][1])
                self.assertLess(max(halves[True]), 0.5)     # face: left half of the texture
                self.assertGreater(min(halves[False]), 0.5)  # back: right half
                w = img.shape[1]
                face, back = img[:, : w // 2], img[:, w // 2:]

                def red(a):
                    return int(((a[..., 0] > 120) & (a[..., 1] < 70) & (a[..., 2] < 70)).sum())

                def black(a):
                    return int((a.sum(axis=2) < 150).sum())
                self.assertGreater(black(face), 500)
                self.assertEqual(red(face), 0)
                self.assertEqual(black(back), 0)
                if name in PROMOTED_LIFT:
                    self.assertGreater(red(back), 300)
                else:
                    self.assertEqual(red(back), 0)


if __name__ == "__main__":
    unittest.main()
