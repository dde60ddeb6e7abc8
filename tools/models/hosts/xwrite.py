"""Writes a skinned, animated character as a text X file that declares every
template it uses (the loader rejects skin data whose templates are not
declared). Animation keys are whole frame matrices (key type 4), in the
same row-vector convention as FrameTransformMatrix.
"""
import numpy as np

TEMPLATES = """\
template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; FLOAT y; FLOAT z; }
template Coords2d { <F6F23F44-7686-11cf-8F52-0040333594A3> FLOAT u; FLOAT v; }
template Matrix4x4 { <F6F23F45-7686-11cf-8F52-0040333594A3> array FLOAT matrix[16]; }
template ColorRGBA { <35FF44E0-6C7C-11cf-8F52-0040333594A3> FLOAT red; FLOAT green; FLOAT blue; FLOAT alpha; }
template ColorRGB { <D3E16E81-7835-11cf-8F52-0040333594A3> FLOAT red; FLOAT green; FLOAT blue; }
template TextureFilename { <A42790E1-7810-11cf-8F52-0040333594A3> STRING filename; }
template Material { <3D82AB4D-62DA-11cf-AB39-0020AF71E433> ColorRGBA faceColor; FLOAT power; ColorRGB specularColor; ColorRGB emissiveColor; [...] }
template MeshFace { <3D82AB5F-62DA-11cf-AB39-0020AF71E433> DWORD nFaceVertexIndices; array DWORD faceVertexIndices[nFaceVertexIndices]; }
template MeshTextureCoords { <F6F23F40-7686-11cf-8F52-0040333594A3> DWORD nTextureCoords; array Coords2d textureCoords[nTextureCoords]; }
template MeshMaterialList { <F6F23F42-7686-11cf-8F52-0040333594A3> DWORD nMaterials; DWORD nFaceIndexes; array DWORD faceIndexes[nFaceIndexes]; [Material <3D82AB4D-62DA-11cf-AB39-0020AF71E433>] }
template MeshNormals { <F6F23F43-7686-11cf-8F52-0040333594A3> DWORD nNormals; array Vector normals[nNormals]; DWORD nFaceNormals; array MeshFace faceNormals[nFaceNormals]; }
template Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD nVertices; array Vector vertices[nVertices]; DWORD nFaces; array MeshFace faces[nFaces]; [...] }
template FrameTransformMatrix { <F6F23F41-7686-11cf-8F52-0040333594A3> Matrix4x4 frameMatrix; }
template Frame { <3D82AB46-62DA-11cf-AB39-0020AF71E433> [...] }
template XSkinMeshHeader { <3CF169CE-FF7C-44ab-93C0-F78F62D172E2> WORD nMaxSkinWeightsPerVertex; WORD nMaxSkinWeightsPerFace; WORD nBones; }
template SkinWeights { <6F0D123B-BAD2-4167-A0D0-80224F25FABB> STRING transformNodeName; DWORD nWeights; array DWORD vertexIndices[nWeights]; array FLOAT weights[nWeights]; Matrix4x4 matrixOffset; }
template AnimTicksPerSecond { <9E415A43-7BA6-4a73-8743-B73D47E88476> DWORD AnimTicksPerSecond; }
template FloatKeys { <10DD46A9-775B-11cf-8F52-0040333594A3> DWORD nValues; array FLOAT values[nValues]; }
template TimedFloatKeys { <F406B180-7B3B-11cf-8F52-0040333594A3> DWORD time; FloatKeys tfkeys; }
template AnimationKey { <10DD46A8-775B-11cf-8F52-0040333594A3> DWORD keyType; DWORD nKeys; array TimedFloatKeys keys[nKeys]; }
template AnimationOptions { <E2BF56C0-840F-11cf-8F52-0040333594A3> DWORD openclosed; DWORD positionquality; }
template Animation { <3D82AB4F-62DA-11cf-AB39-0020AF71E433> [...] }
template AnimationSet { <3D82AB50-62DA-11cf-AB39-0020AF71E433> [Animation <3D82AB4F-62DA-11cf-AB39-0020AF71E433>] }
"""


def _f(x):
    # always with a decimal point: the loader reads a bare integer only into integer members
    s = ('%.6f' % x).rstrip('0')
    s = s + '0' if s.endswith('.') else s
    return '0.0' if s == '-0.0' else s


def _matrix(m):
    return ','.join(_f(v) for v in m.reshape(-1)) + ';;'


def _list(items, sep=',', end=';'):
    return sep.join(items) + end


class Writer:
    def __init__(self):
        self.out = ['xof 0303txt 0032\n', TEMPLATES, '\n']

    def line(self, depth, text):
        self.out.append('  ' * depth + text + '\n')

    def text(self):
        return ''.join(self.out)

    def ticks_per_second(self, n):
        self.line(0, 'AnimTicksPerSecond { %d; }' % n)

    def frame(self, depth, name, matrix, body):
        self.line(depth, 'Frame %s {' % name)
        self.line(depth + 1, 'FrameTransformMatrix { %s }' % _matrix(matrix))
        body(depth + 1)
        self.line(depth, '}')

    def mesh(self, depth, name, pos, nrm, uvs, faces, face_mat, materials, texture, skin):
        """skin: (bone names, per-vertex {bone index: weight}, bind world matrices)."""
        d = depth
        self.line(d, 'Mesh %s {' % name)
        self.line(d + 1, '%d;' % len(pos))
        self.line(d + 1, _list(['%s;%s;%s;' % tuple(_f(c) for c in p) for p in pos], ',\n', ';'))
        self.line(d + 1, '%d;' % len(faces))
        faces_txt = _list(['3;%d,%d,%d;' % tuple(f) for f in faces], ',\n', ';')
        self.line(d + 1, faces_txt)
        # one normal per vertex, indexed like the positions: a loader that sees two
        # normals for one position splits it into vertices that lose their bone weights
        self.line(d + 1, 'MeshNormals {')
        self.line(d + 2, '%d;' % len(nrm))
        self.line(d + 2, _list(['%s;%s;%s;' % tuple(_f(c) for c in n) for n in nrm], ',\n', ';'))
        self.line(d + 2, '%d;' % len(faces))
        self.line(d + 2, faces_txt)
        self.line(d + 1, '}')
        self.line(d + 1, 'MeshTextureCoords {')
        self.line(d + 2, '%d;' % len(uvs))
        self.line(d + 2, _list(['%s;%s;' % (_f(u), _f(v)) for u, v in uvs], ',\n', ';'))
        self.line(d + 1, '}')
        self.line(d + 1, 'MeshMaterialList {')
        self.line(d + 2, '%d;' % len(materials))
        self.line(d + 2, '%d;' % len(face_mat))
        self.line(d + 2, _list(['%d' % m for m in face_mat], ',', ';'))
        for mat in materials:
            r, g, b, a = mat['diffuse']
            er, eg, eb = mat.get('emissive', (0, 0, 0))
            self.line(d + 2, 'Material %s {' % mat['name'])
            self.line(d + 3, '%s;%s;%s;%s;;' % (_f(r), _f(g), _f(b), _f(a)))
            self.line(d + 3, '0.0;')
            self.line(d + 3, '0.0;0.0;0.0;;')
            self.line(d + 3, '%s;%s;%s;;' % (_f(er), _f(eg), _f(eb)))
            self.line(d + 3, 'TextureFilename { "%s"; }' % texture)
            self.line(d + 2, '}')
        self.line(d + 1, '}')
        names, weights, bind = skin
        per_bone = {}
        for v, infl in enumerate(weights):
            for bone, w in infl.items():
                per_bone.setdefault(bone, []).append((v, w))
        max_v = max(len(w) for w in weights)
        max_f = max(len(set().union(*(weights[i].keys() for i in f))) for f in faces)
        used = sorted(per_bone)
        self.line(d + 1, 'XSkinMeshHeader { %d; %d; %d; }' % (max_v, max_f, len(used)))
        for bone in used:
            entries = per_bone[bone]
            self.line(d + 1, 'SkinWeights {')
            self.line(d + 2, '"%s";' % names[bone])
            self.line(d + 2, '%d;' % len(entries))
            self.line(d + 2, _list(['%d' % v for v, _ in entries], ',', ';'))
            self.line(d + 2, _list([_f(w) for _, w in entries], ',', ';'))
            self.line(d + 2, _matrix(np.linalg.inv(bind[bone])))
            self.line(d + 1, '}')
        self.line(d, '}')

    def animation_set(self, name, tracks, loop):
        """tracks: {frame name: [(tick, local matrix), ...]}."""
        self.line(0, 'AnimationSet %s {' % name)
        for frame, keys in tracks.items():
            self.line(1, 'Animation {')
            self.line(2, '{ %s }' % frame)
            self.line(2, 'AnimationKey {')
            self.line(3, '4;')
            self.line(3, '%d;' % len(keys))
            self.line(3, _list(['%d;16;%s' % (t, _matrix(m)) for t, m in keys], ',\n' + '  ' * 3, ';'))
            self.line(2, '}')
            self.line(2, 'AnimationOptions { %d; 1; }' % (0 if loop else 1))
            self.line(1, '}')
        self.line(0, '}')
