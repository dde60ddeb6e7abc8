#!/usr/bin/env python3
"""Checks the generated host models in a run directory.

    check_hosts.py GAME_DIR MODELS_SOURCE_DIR

Reads every host model with the shared reader of the models folder, which
is written apart from the writer's classes, and checks what the
loader and the scenes rely on: declared templates, bones that are frames,
weights, one normal per vertex, materials and textures, the animation sets
the scenes play (numbered from the last set in the file) and where the
figure stands in its first pose.
"""
import os
import sys
import unittest

import numpy as np

GAME = None
GESTURES = ['Rest', 'Nod', 'Wave', 'Point', 'Bow', 'Surprise', 'Laugh']

# file: (animation sets the scenes need, kind of first pose, height of the floor
# under the figure above the point where its scene places it: the cushions on the
# studio's dais (0.025 thick), for the dancers placed 0.15 below the dais top, and
# the board's surface for the hint figure)
MODELS = {
    'rilla_news.x': (7, 'stand', 0.025), 'sobelin_news.x': (7, 'stand', 0.025),
    'rilla_seiza_player.x': (1, 'seiza', 0.025), 'rilla_seiza_announcer.x': (1, 'seiza', 0.025),
    'sobelin_seiza_player.x': (1, 'seiza', 0.025), 'sobelin_seiza_announcer.x': (1, 'seiza', 0.025),
    'rilla_umauma.x': (1, 'stand', 0.175), 'sobelin_umauma.x': (1, 'stand', 0.175),
    'sobelin_formula.x': (1, 'stand', 0.0),
}

_cache = {}


class Model:
    def __init__(self, path):
        self.doc = xfile.read(path)
        self.frames = {}      # name -> (parent name, local matrix)
        self.meshes = []
        for f in self.doc.frames:
            self._frame(f, None)
        # the loader numbers the sets from the last one in the file
        self.sets = self.doc.animation_sets[::-1]

    def _frame(self, f, parent):
        self.frames[f.name] = (parent, np.array(f.matrix).reshape(4, 4))
        self.meshes += f.meshes
        for c in f.children:
            self._frame(c, f.name)

    @staticmethod
    def keys(anim_set):
        """{frame: [(time, 4x4 matrix)]} of the matrix keys."""
        out = {}
        for a in anim_set.animations:
            assert list(a.keys) == [4], 'expected matrix keys'
            out[a.frame] = [(t, np.array(v).reshape(4, 4)) for t, v in a.keys[4]]
        return out


def model(name):
    if name not in _cache:
        _cache[name] = Model(os.path.join(GAME, 'data', 'graphics', 'xfiles', name))
    return _cache[name]


def pose_bounds(m, anim_set, key):
    """Skins the mesh with key number `key` of an animation set."""
    keys = m.keys(anim_set)
    world = {}

    def combined(name):
        if name not in world:
            parent, local = m.frames[name]
            if name in keys:
                local = keys[name][key][1]
            world[name] = local @ (combined(parent) if parent else np.identity(4))
        return world[name]

    mesh = m.meshes[0]
    hom = np.hstack([np.array(mesh.positions), np.ones((len(mesh.positions), 1))])
    out = np.zeros_like(hom)
    for s in mesh.skin:
        offset = np.array(s.offset).reshape(4, 4)
        out[s.indices] += (hom[s.indices] @ (offset @ combined(s.bone))) * np.array(s.weights)[:, None]
    return out[:, :3].min(axis=0), out[:, :3].max(axis=0)


class HostModels(unittest.TestCase):
    def each(self, check):
        for name, (sets, kind, _floor) in MODELS.items():
            with self.subTest(model=name):
                check(name, model(name), sets, kind)

    def test_templates_declared_and_frames_named_once(self):
        def check(name, m, sets, kind):
            self.assertFalse(m.doc.used_templates - set(m.doc.templates), 'undeclared templates')
            self.assertTrue({'XSkinMeshHeader', 'SkinWeights'} <= set(m.doc.templates))
            names = [f.name for f in xfile.iter_frames(m.doc)]
            self.assertEqual(len(names), len(set(names)), 'frame names repeat')
        self.each(check)

    def test_bones_are_frames_and_weights_sum_to_one(self):
        def check(name, m, sets, kind):
            self.assertEqual(len(m.meshes), 1)
            mesh = m.meshes[0]
            self.assertTrue(20 <= len(mesh.skin) <= 40, '%d bones' % len(mesh.skin))
            self.assertEqual(int(mesh.skin_header[2]), len(mesh.skin))
            total = np.zeros(len(mesh.positions))
            count = np.zeros(len(mesh.positions), dtype=int)
            for s in mesh.skin:
                self.assertIn(s.bone, m.frames)
                self.assertTrue(all(0 < w <= 1 for w in s.weights))
                np.add.at(total, s.indices, s.weights)
                np.add.at(count, s.indices, 1)
            self.assertTrue(np.all(np.abs(total - 1) < 1e-3), 'influences do not sum to 1')
            self.assertLessEqual(count.max(), int(mesh.skin_header[0]))
        self.each(check)

    def test_triangles_normals_and_uvs(self):
        def check(name, m, sets, kind):
            mesh = m.meshes[0]
            n = len(mesh.positions)
            self.assertTrue(1500 <= len(mesh.faces) <= 3000, '%d triangles' % len(mesh.faces))
            self.assertTrue(all(len(f) == 3 and max(f) < n for f in mesh.faces))
            self.assertEqual(len(mesh.normals), n, 'one normal per vertex')
            self.assertEqual(mesh.normal_faces, mesh.faces, 'normals indexed like the positions')
            self.assertTrue(np.allclose(np.linalg.norm(mesh.normals, axis=1), 1, atol=1e-3))
            self.assertEqual(len(mesh.uvs), n)
            self.assertTrue(np.all((np.array(mesh.uvs) >= 0) & (np.array(mesh.uvs) <= 1)))
        self.each(check)

    def test_materials_and_textures(self):
        def check(name, m, sets, kind):
            mesh = m.meshes[0]
            self.assertEqual(len(mesh.face_materials), len(mesh.faces))
            self.assertTrue(all(0 <= i < len(mesh.materials) for i in mesh.face_materials))
            for mat in mesh.materials:
                self.assertGreater(mat.diffuse[3], 0.0, 'diffuse alpha')
                self.assertTrue(mat.texture)
                path = os.path.join(GAME, *mat.texture.replace('\\', '/').split('/'))
                self.assertTrue(os.path.isfile(path), mat.texture)
        self.each(check)

    def test_animation_sets_cover_the_scenes(self):
        def check(name, m, sets, kind):
            self.assertEqual(m.doc.ticks_per_second, 1, 'one tick per frame')
            self.assertGreaterEqual(len(m.sets), sets)
            if sets == 7:
                self.assertEqual([s.name for s in m.sets], GESTURES)
            bones = {s.bone for s in m.meshes[0].skin}
            for s in m.sets:
                keys = m.keys(s)
                self.assertTrue(bones <= set(keys), 'every bone is animated in ' + s.name)
                self.assertTrue(set(keys) <= set(m.frames))
                lengths = {k[-1][0] for k in keys.values()}
                self.assertEqual(len(lengths), 1, 'tracks of one set end together')
        self.each(check)

    def test_loops_are_seamless_and_gestures_return_to_rest(self):
        def check(name, m, sets, kind):
            rest = m.keys(m.sets[0])
            for b, keys in rest.items():   # the rest, the seiza, the dance all loop
                self.assertTrue(np.allclose(keys[0][1], keys[-1][1], atol=1e-4), b)
            start = {b: k[0][1] for b, k in rest.items()}
            for s in m.sets[1:]:
                keys = m.keys(s)
                length = next(iter(keys.values()))[-1][0]
                self.assertTrue(30 <= length <= 120, '%s lasts %d' % (s.name, length))
                for b, k in keys.items():
                    for end in (k[0][1], k[-1][1]):
                        self.assertLess(np.abs(end[:3, :3] - start[b][:3, :3]).max(), 0.1,
                                        '%s %s strays from the rest pose' % (s.name, b))
        self.each(check)

    def test_figure_stands_on_the_floor_facing_the_camera(self):
        def check(name, m, sets, kind):
            floor = MODELS[name][2]
            for s in m.sets:     # nothing sinks through the floor at any time
                for k in range(0, len(next(iter(m.keys(s).values()))), 5):
                    self.assertGreater(pose_bounds(m, s, k)[0][1], floor - 0.02, '%s key %d' % (s.name, k))
            lo, hi = pose_bounds(m, m.sets[0], 0)
            self.assertAlmostEqual(lo[1], floor, delta=0.02, msg='feet or knees on the floor')
            if kind == 'stand':
                self.assertTrue(0.9 <= hi[1] - floor <= 1.1, 'height %.3f' % (hi[1] - floor))
            else:   # kneeling: knees forward (-z), sitting on the heels
                self.assertTrue(0.6 <= hi[1] - floor <= 0.85, 'kneeling height %.3f' % (hi[1] - floor))
                self.assertLess(lo[2], -0.12)
            self.assertLess(max(abs(lo[0]), abs(hi[0])), 0.35)
        self.each(check)


if __name__ == '__main__':
    GAME = sys.argv.pop(1)
    sys.path.insert(0, sys.argv.pop(1))
    import xfile
    unittest.main(verbosity=2)
