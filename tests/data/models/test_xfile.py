#!/usr/bin/env python3
"""The X-file writer and reader agree, and the reader refuses broken files.

    test_xfile.py MODELS_SOURCE_DIR
"""
import sys
import unittest

sys.path.insert(0, sys.argv.pop(1))
import xfile  # noqa: E402


def skinned_scene():
    mesh = xfile.Mesh(
        "Body", [(0, 0, 0), (1, 0, 0), (0, 1, 0), (1, 1, 0)], [[0, 1, 2], [1, 3, 2]],
        normals=[(0, 0, -1)] * 4, uvs=[(0, 1), (1, 1), (0, 0), (1, 0)],
        materials=[xfile.Material((1, 0.5, 0.25, 1), texture="data/graphics/a.tga"),
                   xfile.Material((0.2, 0.2, 0.2, 0.5))],
        face_materials=[1, 0],
        skin=[xfile.SkinWeights("Hips", [0, 1, 2, 3], [1, 1, 0.5, 0.5]),
              xfile.SkinWeights("Head", [2, 3], [0.5, 0.5], xfile.translation(0, -1, 0))],
        duplication=(4, [0, 1, 2, 3]))
    head = xfile.Frame("Head", xfile.translation(0, 1, 0))
    root = xfile.Frame("Hips", meshes=[mesh], children=[head])
    keys = [xfile.AnimationKey(xfile.ROTATION, [(0, (1, 0, 0, 0)), (30, xfile.quaternion((0, 1, 0), 0.5))]),
            xfile.AnimationKey(xfile.SCALE, [(0, (1, 1, 1))]),
            xfile.AnimationKey(xfile.POSITION, [(0, (0, 1, 0)), (30, (0, 1.5, 0))]),
            xfile.AnimationKey(xfile.MATRIX, [(15, xfile.translation(0, 2, 0))])]
    sets = [xfile.AnimationSet("Rest", [xfile.Animation("Head", keys, closed=True, linear=False)]),
            xfile.AnimationSet("Nod", [xfile.Animation("Hips", keys[2:3], closed=False)])]
    return [root], sets


class RoundTrip(unittest.TestCase):
    def setUp(self):
        frames, sets = skinned_scene()
        self.text = xfile.dumps(frames, sets, 60)
        self.doc = xfile.loads(self.text)

    def test_header_and_templates(self):
        self.assertTrue(self.text.startswith("xof 0303txt 0032"))
        # Wine's loader refuses skinned meshes whose templates are not declared.
        for name in ("XSkinMeshHeader", "SkinWeights", "VertexDuplicationIndices", "Mesh", "Frame",
                     "AnimationKey", "AnimTicksPerSecond"):
            self.assertIn(name, self.doc.templates)
        self.assertLessEqual(self.doc.used_templates, set(self.doc.templates))

    def test_hierarchy_mesh_and_materials(self):
        frames = list(xfile.iter_frames(self.doc))
        self.assertEqual([f.name for f in frames], ["Hips", "Head"])
        self.assertEqual(frames[1].matrix[12:15], (0.0, 1.0, 0.0))
        m = frames[0].meshes[0]
        self.assertEqual(m.faces, [[0, 1, 2], [1, 3, 2]])
        self.assertEqual(m.normal_faces, m.faces)
        self.assertEqual(m.uvs[0], (0.0, 1.0))
        self.assertEqual(m.face_materials, [1, 0])
        self.assertEqual(m.materials[0].texture, "data/graphics/a.tga")
        self.assertEqual(m.materials[1].diffuse, (0.2, 0.2, 0.2, 0.5))
        self.assertIsNone(m.materials[1].texture)

    def test_skin(self):
        m = self.doc.frames[0].meshes[0]
        self.assertEqual(m.skin_header, (2, 2, 2))
        self.assertEqual([s.bone for s in m.skin], ["Hips", "Head"])
        self.assertEqual(m.skin[1].indices, [2, 3])
        self.assertEqual(m.skin[1].offset[13], -1.0)

    def test_animation(self):
        self.assertEqual(self.doc.ticks_per_second, 60)
        rest, nod = self.doc.animation_sets
        self.assertEqual((rest.name, nod.name), ("Rest", "Nod"))
        a = rest.animations[0]
        self.assertEqual(a.frame, "Head")
        self.assertEqual(a.options, (0, 0))
        self.assertEqual(sorted(a.keys), [0, 1, 2, 4])
        w, x, y, z = a.keys[0][1][1]
        self.assertAlmostEqual(w, 0.968912, places=5)   # stored w first
        self.assertAlmostEqual(y, 0.247404, places=5)
        self.assertEqual(len(a.keys[4][0][1]), 16)
        self.assertEqual(nod.animations[0].options, (1, 1))


class Refusals(unittest.TestCase):
    def test_writer_refuses(self):
        cases = [
            ("face index", xfile.Mesh("M", [(0, 0, 0)] * 3, [[0, 1, 3]])),
            ("alpha 0", xfile.Mesh("M", [(0, 0, 0)] * 3, [[0, 1, 2]], materials=[xfile.Material((1, 1, 1, 0))])),
            ("material id", xfile.Mesh("M", [(0, 0, 0)] * 3, [[0, 1, 2]], materials=[xfile.Material()],
                                       face_materials=[1])),
            ("name", xfile.Mesh("bad name", [(0, 0, 0)] * 3, [[0, 1, 2]])),
        ]
        for what, mesh in cases:
            with self.subTest(what), self.assertRaises(xfile.XFileError):
                xfile.dumps([xfile.Frame("F", meshes=[mesh])])
        with self.assertRaises(xfile.XFileError):
            xfile.dumps([xfile.Frame("F")], [xfile.AnimationSet("S", [
                xfile.Animation("F", [xfile.AnimationKey(xfile.POSITION, [(0, (1, 2))])])])])

    def test_reader_refuses(self):
        good = xfile.dumps(*skinned_scene()[:1])
        cases = [
            ("version", good.replace("0303txt", "0302bin")),
            ("face index", good.replace("3;1,3,2;", "3;1,9,2;", 1)),
            ("vertex count", good.replace("Mesh Body {\n  4;", "Mesh Body {\n  5;")),
            ("material count", good.replace("MeshMaterialList {\n   2;", "MeshMaterialList {\n   3;")),
            ("truncated", good[:len(good) // 2]),
        ]
        for what, text in cases:
            self.assertNotEqual(text, good, what)
            with self.subTest(what), self.assertRaises(xfile.XFileError):
                xfile.loads(text)


if __name__ == "__main__":
    unittest.main()
