#!/usr/bin/env python3
"""Checks the generated host models in a run directory.

    check_hosts.py GAME_DIR

Reads every host model with the independent reader and checks what the
loader and the scenes rely on: declared templates, bones that are frames,
weights, one normal per vertex, materials and textures, the animation sets
the scenes play (numbered from the last set in the file) and where the
figure stands in its first pose.
"""
import os
import sys
import unittest

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xtext  # noqa: E402

GAME = None
GESTURES = ['Rest', 'Nod', 'Wave', 'Point', 'Bow', 'Surprise', 'Laugh']

# file: (animation sets the scenes need, kind of first pose)
MODELS = {
    'rilla_news.x': (7, 'stand'), 'sobelin_news.x': (7, 'stand'),
    'rilla_seiza_player.x': (1, 'seiza'), 'rilla_seiza_announcer.x': (1, 'seiza'),
    'sobelin_seiza_player.x': (1, 'seiza'), 'sobelin_seiza_announcer.x': (1, 'seiza'),
    'rilla_umauma.x': (1, 'stand'), 'sobelin_umauma.x': (1, 'stand'),
    'sobelin_formula.x': (1, 'stand'),
}

_cache = {}


class Model:
    def __init__(self, path):
        with open(path, encoding='ascii') as f:
            self.templates, self.top = xtext.parse(f.read())
        self.frames = {}      # name -> (parent name, local matrix)
        self.meshes = []
        for o in self.top:
            if o.template == 'Frame':
                self._frame(o, None)
        self.sets = [o for o in self.top if o.template == 'AnimationSet'][::-1]
        tps = [o for o in self.top if o.template == 'AnimTicksPerSecond']
        self.ticks_per_second = tps[0].values[0] if tps else None

    def _frame(self, o, parent):
        m = o.find('FrameTransformMatrix')[0].values
        self.frames[o.name] = (parent, np.array(m).reshape(4, 4))
        self.meshes += o.find('Mesh')
        for c in o.find('Frame'):
            self._frame(c, o.name)

    def keys(self, anim_set):
        """{frame: [(time, 4x4 matrix)]} of matrix keys."""
        out = {}
        for a in anim_set.find('Animation'):
            key = a.find('AnimationKey')[0].values
            assert key[0] == 4, 'expected matrix keys'
            n, vals, keys = int(key[1]), key[2:], []
            for k in range(n):
                t, cnt = vals[0], int(vals[1])
                keys.append((t, np.array(vals[2:2 + cnt]).reshape(4, 4)))
                vals = vals[2 + cnt:]
            out[a.refs[0]] = keys
        return out


def model(name):
    if name not in _cache:
        _cache[name] = Model(os.path.join(GAME, 'data', 'graphics', 'xfiles', name))
    return _cache[name]


def mesh_data(o):
    v = o.values
    nv = int(v[0])
    pos = np.array(v[1:1 + 3 * nv]).reshape(nv, 3)
    nf, rest, faces = int(v[1 + 3 * nv]), v[2 + 3 * nv:], []
    for _ in range(nf):
        k = int(rest[0])
        faces.append([int(x) for x in rest[1:1 + k]])
        rest = rest[1 + k:]
    return pos, faces


def skin_weights(mesh):
    out = []
    for s in mesh.find('SkinWeights'):
        v = s.values
        n = int(v[1])
        out.append((v[0], [int(x) for x in v[2:2 + n]], v[2 + n:2 + 2 * n],
                    np.array(v[2 + 2 * n:18 + 2 * n]).reshape(4, 4)))
    return out


def first_pose_bounds(m):
    """Skins the mesh with the first key of animation set 0."""
    keys = m.keys(m.sets[0])
    world = {}

    def combined(name):
        if name not in world:
            parent, local = m.frames[name]
            if name in keys:
                local = keys[name][0][1]
            world[name] = local @ (combined(parent) if parent else np.identity(4))
        return world[name]

    mesh = m.meshes[0]
    pos, _ = mesh_data(mesh)
    hom = np.hstack([pos, np.ones((len(pos), 1))])
    out = np.zeros_like(hom)
    for bone, idx, wts, offset in skin_weights(mesh):
        out[idx] += (hom[idx] @ (offset @ combined(bone))) * np.array(wts)[:, None]
    return out[:, :3].min(axis=0), out[:, :3].max(axis=0)


class HostModels(unittest.TestCase):
    def each(self, check):
        for name, (sets, kind) in MODELS.items():
            with self.subTest(model=name):
                check(name, model(name), sets, kind)

    def test_templates_declared_and_frames_named_once(self):
        def check(name, m, sets, kind):
            used = {o.template for top in m.top for o in top.walk()}
            self.assertFalse(used - set(m.templates), 'undeclared templates')
            self.assertIn('SkinWeights', m.templates)
            names = [o.name for top in m.top for o in top.walk() if o.template == 'Frame']
            self.assertEqual(len(names), len(set(names)), 'frame names repeat')
        self.each(check)

    def test_bones_are_frames_and_weights_sum_to_one(self):
        def check(name, m, sets, kind):
            self.assertEqual(len(m.meshes), 1)
            mesh = m.meshes[0]
            pos, faces = mesh_data(mesh)
            skins = skin_weights(mesh)
            self.assertTrue(20 <= len(skins) <= 40, '%d bones' % len(skins))
            header = mesh.find('XSkinMeshHeader')[0].values
            self.assertEqual(int(header[2]), len(skins))
            total = np.zeros(len(pos))
            count = np.zeros(len(pos), dtype=int)
            for bone, idx, wts, _offset in skins:
                self.assertIn(bone, m.frames)
                self.assertTrue(all(0 < w <= 1 for w in wts))
                np.add.at(total, idx, wts)
                np.add.at(count, idx, 1)
            self.assertTrue(np.all(np.abs(total - 1) < 1e-3), 'influences do not sum to 1')
            self.assertLessEqual(count.max(), int(header[0]))
        self.each(check)

    def test_triangles_normals_and_uvs(self):
        def check(name, m, sets, kind):
            mesh = m.meshes[0]
            pos, faces = mesh_data(mesh)
            self.assertTrue(1500 <= len(faces) <= 3000, '%d triangles' % len(faces))
            self.assertTrue(all(len(f) == 3 and max(f) < len(pos) for f in faces))
            normals = mesh.find('MeshNormals')[0]
            npos, nfaces = mesh_data(normals)
            self.assertEqual(len(npos), len(pos), 'one normal per vertex')
            self.assertEqual(nfaces, faces, 'normals indexed like the positions')
            self.assertTrue(np.allclose(np.linalg.norm(npos, axis=1), 1, atol=1e-3))
            uv = mesh.find('MeshTextureCoords')[0].values
            self.assertEqual(int(uv[0]), len(pos))
            self.assertTrue(all(0 <= x <= 1 for x in uv[1:]))
        self.each(check)

    def test_materials_and_textures(self):
        def check(name, m, sets, kind):
            mesh = m.meshes[0]
            _, faces = mesh_data(mesh)
            mat_list = mesh.find('MeshMaterialList')[0]
            n_mat, n_idx = int(mat_list.values[0]), int(mat_list.values[1])
            ids = mat_list.values[2:2 + n_idx]
            materials = mat_list.find('Material')
            self.assertEqual(len(materials), n_mat)
            self.assertEqual(n_idx, len(faces))
            self.assertTrue(all(0 <= i < n_mat for i in ids))
            for mat in materials:
                self.assertGreater(mat.values[3], 0.0, 'diffuse alpha')
                for tex in mat.find('TextureFilename'):
                    path = os.path.join(GAME, *tex.values[0].replace('\\', '/').split('/'))
                    self.assertTrue(os.path.isfile(path), tex.values[0])
        self.each(check)

    def test_animation_sets_cover_the_scenes(self):
        def check(name, m, sets, kind):
            self.assertEqual(m.ticks_per_second, 1, 'one tick per frame')
            self.assertGreaterEqual(len(m.sets), sets)
            if sets == 7:
                self.assertEqual([s.name for s in m.sets], GESTURES)
            bones = {b for b, *_ in skin_weights(m.meshes[0])}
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
            lo, hi = first_pose_bounds(m)
            self.assertAlmostEqual(lo[1], 0.0, delta=0.03, msg='feet or knees on y = 0')
            if kind == 'stand':
                self.assertTrue(0.9 <= hi[1] <= 1.1, 'height %.3f' % hi[1])
            else:   # kneeling: knees forward (-z), sitting on the heels
                self.assertTrue(0.6 <= hi[1] <= 0.85, 'kneeling height %.3f' % hi[1])
                self.assertLess(lo[2], -0.12)
            self.assertLess(max(abs(lo[0]), abs(hi[0])), 0.35)
        self.each(check)


if __name__ == '__main__':
    GAME = sys.argv.pop(1)
    unittest.main(verbosity=2)
