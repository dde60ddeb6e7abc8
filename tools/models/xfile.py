#!/usr/bin/env python3
"""Writes and reads text X files ("xof 0303txt 0032") for the game's models.

Standard library only. The writer declares every template a file uses (the
skinning ones included: Wine's loader refuses skinned meshes whose templates
are not declared), so that its output loads with D3DX and with ID3DXFile
after RegisterTemplates of the program's own template text.

Writing
-------
Build the scene from these plain classes, then call `write(path, roots,
animation_sets=(), ticks_per_second=None)` (or `dumps(...)` for the text).

    Material(diffuse=(r, g, b, a), power=0.0, specular=(r, g, b),
             emissive=(r, g, b), texture=None)
        Colours are 0..1 floats. `texture` is written as given: the game
        opens it relative to its run directory, so give paths such as
        "data/graphics/xfiles/koma_fu.tga" (forward slashes need no escape).

    Mesh(name, positions, faces, normals=None, uvs=None, materials=(),
         face_materials=None, skin=(), duplication=None)
        positions: [(x, y, z)]; faces: [[i0, i1, i2, ...]] (clockwise seen
        from the front, as Direct3D culls counter-clockwise faces);
        normals: one (x, y, z) per position (same face list), or None;
        uvs: one (u, v) per position, or None; materials: [Material];
        face_materials: one material index per face (all 0 when None);
        skin: [SkinWeights]; duplication: (original_count, [index per
        vertex]) for VertexDuplicationIndices, or None.

    SkinWeights(bone, indices, weights, offset)
        bone: the name of the frame that moves these vertices; offset: the
        16-float row-major matrix taking mesh space into bone space.

    Frame(name, matrix=IDENTITY, meshes=(), children=())
        matrix: 16 floats, row-major with the translation in elements
        12..14 (Direct3D's row-vector convention). `translation(x, y, z)`
        makes one.

    AnimationKey(kind, keys)
        kind: ROTATION (0), SCALE (1), POSITION (2) or MATRIX (4);
        keys: [(tick, values)]. A rotation value is a quaternion given as
        (w, x, y, z), the order the file stores it in; it is the quaternion
        that D3DXMatrixRotationQuaternion turns into the frame's rotation
        (row vectors, so a vertex v moves to v * R). `quaternion(axis,
        angle)` makes one. A matrix key (MATRIX) sets the whole frame
        matrix and needs no convention: the camera paths use it.

    Animation(frame, keys, closed=True, linear=True)
        Animates the frame named `frame` with its AnimationKey list.
        closed/linear go into AnimationOptions (closed loops the track,
        linear interpolates positions linearly instead of by spline).

    AnimationSet(name, animations)

Reading
-------
`read(path)` / `loads(text)` parse a text X file independently of the
writer's classes and return a Document with `.templates` (names declared),
`.used_templates` (names of every data object's template),
`.frames` (top-level ReadFrame: name, matrix, meshes, children),
`.ticks_per_second` and `.animation_sets` (ReadAnimationSet: name,
animations of ReadAnimation: frame, keys {kind: [(tick, values)]},
options). A ReadMesh has positions, faces, normals, normal_faces, uvs,
materials (ReadMaterial: diffuse, power, specular, emissive, texture),
face_materials, skin_header and skin (ReadSkinWeights). `iter_frames(doc)`
walks every frame depth first. Errors raise XFileError.
"""
import re

IDENTITY = (1.0, 0.0, 0.0, 0.0,
            0.0, 1.0, 0.0, 0.0,
            0.0, 0.0, 1.0, 0.0,
            0.0, 0.0, 0.0, 1.0)

ROTATION, SCALE, POSITION, MATRIX = 0, 1, 2, 4
_KEY_SIZES = {ROTATION: 4, SCALE: 3, POSITION: 3, MATRIX: 16}

# Template text in dependency order; each entry: name, declaration.
_TEMPLATES = [
    ("Vector", "<3D82AB5E-62DA-11cf-AB39-0020AF71E433>\n FLOAT x;\n FLOAT y;\n FLOAT z;"),
    ("MeshFace", "<3D82AB5F-62DA-11cf-AB39-0020AF71E433>\n DWORD nFaceVertexIndices;\n"
                 " array DWORD faceVertexIndices[nFaceVertexIndices];"),
    ("Coords2d", "<F6F23F44-7686-11cf-8F52-0040333594A3>\n FLOAT u;\n FLOAT v;"),
    ("Matrix4x4", "<F6F23F45-7686-11cf-8F52-0040333594A3>\n array FLOAT matrix[16];"),
    ("ColorRGBA", "<35FF44E0-6C7C-11cf-8F52-0040333594A3>\n FLOAT red;\n FLOAT green;\n"
                  " FLOAT blue;\n FLOAT alpha;"),
    ("ColorRGB", "<D3E16E81-7835-11cf-8F52-0040333594A3>\n FLOAT red;\n FLOAT green;\n FLOAT blue;"),
    ("TextureFilename", "<A42790E1-7810-11cf-8F52-0040333594A3>\n STRING filename;"),
    ("Material", "<3D82AB4D-62DA-11cf-AB39-0020AF71E433>\n ColorRGBA faceColor;\n FLOAT power;\n"
                 " ColorRGB specularColor;\n ColorRGB emissiveColor;\n [...]"),
    ("MeshNormals", "<F6F23F43-7686-11cf-8F52-0040333594A3>\n DWORD nNormals;\n"
                    " array Vector normals[nNormals];\n DWORD nFaceNormals;\n"
                    " array MeshFace faceNormals[nFaceNormals];"),
    ("MeshTextureCoords", "<F6F23F40-7686-11cf-8F52-0040333594A3>\n DWORD nTextureCoords;\n"
                          " array Coords2d textureCoords[nTextureCoords];"),
    ("MeshMaterialList", "<F6F23F42-7686-11cf-8F52-0040333594A3>\n DWORD nMaterials;\n"
                         " DWORD nFaceIndexes;\n array DWORD faceIndexes[nFaceIndexes];\n [Material <3D82AB4D-62DA-11cf-AB39-0020AF71E433>]"),
    ("XSkinMeshHeader", "<3CF169CE-FF7C-44ab-93C0-F78F62D172E2>\n WORD nMaxSkinWeightsPerVertex;\n"
                        " WORD nMaxSkinWeightsPerFace;\n WORD nBones;"),
    ("SkinWeights", "<6F0D123B-BAD2-4167-A0D0-80224F25FABB>\n STRING transformNodeName;\n"
                    " DWORD nWeights;\n array DWORD vertexIndices[nWeights];\n"
                    " array FLOAT weights[nWeights];\n Matrix4x4 matrixOffset;"),
    ("VertexDuplicationIndices", "<B8D65549-D7C9-4995-89CF-53A9A8B031E3>\n DWORD nIndices;\n"
                                 " DWORD nOriginalVertices;\n array DWORD indices[nIndices];"),
    ("Mesh", "<3D82AB44-62DA-11cf-AB39-0020AF71E433>\n DWORD nVertices;\n"
             " array Vector vertices[nVertices];\n DWORD nFaces;\n array MeshFace faces[nFaces];\n [...]"),
    ("FrameTransformMatrix", "<F6F23F41-7686-11cf-8F52-0040333594A3>\n Matrix4x4 frameMatrix;"),
    ("Frame", "<3D82AB46-62DA-11cf-AB39-0020AF71E433>\n [...]"),
    ("AnimTicksPerSecond", "<9E415A43-7BA6-4a73-8743-B73D47E88476>\n DWORD AnimTicksPerSecond;"),
    ("FloatKeys", "<10DD46A9-775B-11cf-8F52-0040333594A3>\n DWORD nValues;\n array FLOAT values[nValues];"),
    ("TimedFloatKeys", "<F406B180-7B3B-11cf-8F52-0040333594A3>\n DWORD time;\n FloatKeys tfkeys;"),
    ("AnimationKey", "<10DD46A8-775B-11cf-8F52-0040333594A3>\n DWORD keyType;\n DWORD nKeys;\n"
                     " array TimedFloatKeys keys[nKeys];"),
    ("AnimationOptions", "<E2BF56C0-840F-11cf-8F52-0040333594A3>\n DWORD openclosed;\n DWORD positionquality;"),
    ("Animation", "<3D82AB4F-62DA-11cf-AB39-0020AF71E433>\n [...]"),
    ("AnimationSet", "<3D82AB50-62DA-11cf-AB39-0020AF71E433>\n [Animation <3D82AB4F-62DA-11cf-AB39-0020AF71E433>]"),
]
# Templates a used one needs declared before it.
_NEEDS = {
    "Mesh": ["Vector", "MeshFace"],
    "MeshNormals": ["Vector", "MeshFace"],
    "MeshTextureCoords": ["Coords2d"],
    "Material": ["ColorRGBA", "ColorRGB"],
    "MeshMaterialList": ["Material"],
    "SkinWeights": ["Matrix4x4"],
    "FrameTransformMatrix": ["Matrix4x4"],
    "AnimationKey": ["TimedFloatKeys"],
    "TimedFloatKeys": ["FloatKeys"],
    "AnimationSet": ["Animation"],
}


class XFileError(Exception):
    pass


# ---------------------------------------------------------------- writing

class Material:
    def __init__(self, diffuse=(1.0, 1.0, 1.0, 1.0), power=0.0, specular=(0.0, 0.0, 0.0),
                 emissive=(0.0, 0.0, 0.0), texture=None):
        self.diffuse, self.power, self.specular = tuple(diffuse), power, tuple(specular)
        self.emissive, self.texture = tuple(emissive), texture


class SkinWeights:
    def __init__(self, bone, indices, weights, offset=IDENTITY):
        self.bone, self.indices, self.weights = bone, list(indices), list(weights)
        self.offset = tuple(offset)


class Mesh:
    def __init__(self, name, positions, faces, normals=None, uvs=None, materials=(),
                 face_materials=None, skin=(), duplication=None):
        self.name, self.positions, self.faces = name, list(positions), [list(f) for f in faces]
        self.normals, self.uvs = normals, uvs
        self.materials, self.face_materials = list(materials), face_materials
        self.skin, self.duplication = list(skin), duplication


class Frame:
    def __init__(self, name, matrix=IDENTITY, meshes=(), children=()):
        self.name, self.matrix = name, tuple(matrix)
        self.meshes, self.children = list(meshes), list(children)


class AnimationKey:
    def __init__(self, kind, keys):
        self.kind, self.keys = kind, [(int(t), tuple(v)) for t, v in keys]


class Animation:
    def __init__(self, frame, keys, closed=True, linear=True):
        self.frame, self.keys, self.closed, self.linear = frame, list(keys), closed, linear


class AnimationSet:
    def __init__(self, name, animations):
        self.name, self.animations = name, list(animations)


def translation(x, y, z):
    return (1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, x, y, z, 1.0)


def quaternion(axis, angle):
    """(w, x, y, z) of a rotation by `angle` radians about `axis`."""
    import math
    n = math.sqrt(sum(a * a for a in axis)) or 1.0
    s = math.sin(angle / 2.0) / n
    return (math.cos(angle / 2.0), axis[0] * s, axis[1] * s, axis[2] * s)


def _f(v):
    # Fixed point, as every reader takes it; seven places keep the exact
    # sizes the game places models by (0.0039135, 0.183315...).
    s = "%.7f" % v
    return "0.0000000" if s == "-0.0000000" else s


def _name(n):
    if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", n or ""):
        raise XFileError("bad object name %r" % n)
    return n


def _string(s):
    if '"' in s or "\\" in s:
        raise XFileError("string needs no quotes or backslashes: %r" % s)
    return '"%s"' % s


def _list(items, sep=",\n"):
    return sep.join(items) + ";"


class _Writer:
    def __init__(self):
        self.out, self.used = [], set()

    def emit(self, depth, text):
        self.out.append(" " * depth + text)

    def use(self, name):
        if name not in self.used:
            self.used.add(name)
            for n in _NEEDS.get(name, []):
                self.use(n)

    def frame(self, fr, d):
        self.use("Frame")
        self.use("FrameTransformMatrix")
        self.emit(d, "Frame %s {" % _name(fr.name))
        self.emit(d + 1, "FrameTransformMatrix {")
        self.emit(d + 2, ",".join(_f(v) for v in fr.matrix) + ";;")
        self.emit(d + 1, "}")
        for m in fr.meshes:
            self.mesh(m, d + 1)
        for c in fr.children:
            self.frame(c, d + 1)
        self.emit(d, "}")

    def vectors(self, vs, d):
        self.emit(d, "%d;" % len(vs))
        self.emit(d, _list(["%s;%s;%s;" % tuple(_f(c) for c in v) for v in vs]))

    def facelist(self, faces, d):
        self.emit(d, "%d;" % len(faces))
        self.emit(d, _list(["%d;%s;" % (len(f), ",".join(str(i) for i in f)) for f in faces]))

    def mesh(self, m, d):
        n = len(m.positions)
        for f in m.faces:
            if len(f) < 3 or min(f) < 0 or max(f) >= n:
                raise XFileError("mesh %s: bad face %r" % (m.name, f))
        self.use("Mesh")
        self.emit(d, "Mesh %s {" % _name(m.name))
        self.vectors(m.positions, d + 1)
        self.facelist(m.faces, d + 1)
        if m.normals is not None:
            if len(m.normals) != n:
                raise XFileError("mesh %s: one normal per position" % m.name)
            self.use("MeshNormals")
            self.emit(d + 1, "MeshNormals {")
            self.vectors(m.normals, d + 2)
            self.facelist(m.faces, d + 2)
            self.emit(d + 1, "}")
        if m.uvs is not None:
            if len(m.uvs) != n:
                raise XFileError("mesh %s: one uv per position" % m.name)
            self.use("MeshTextureCoords")
            self.emit(d + 1, "MeshTextureCoords {")
            self.emit(d + 2, "%d;" % n)
            self.emit(d + 2, _list(["%s;%s;" % (_f(u), _f(v)) for u, v in m.uvs]))
            self.emit(d + 1, "}")
        if m.materials:
            ids = m.face_materials if m.face_materials is not None else [0] * len(m.faces)
            if len(ids) != len(m.faces) or max(ids) >= len(m.materials) or min(ids) < 0:
                raise XFileError("mesh %s: bad face material ids" % m.name)
            self.use("MeshMaterialList")
            self.emit(d + 1, "MeshMaterialList {")
            self.emit(d + 2, "%d;" % len(m.materials))
            self.emit(d + 2, "%d;" % len(ids))
            self.emit(d + 2, _list([str(i) for i in ids], ",") + ";")
            for i, mat in enumerate(m.materials):
                self.material(mat, "%s_mat%d" % (m.name, i), d + 2)
            self.emit(d + 1, "}")
        if m.duplication is not None:
            orig, idx = m.duplication
            self.use("VertexDuplicationIndices")
            self.emit(d + 1, "VertexDuplicationIndices {")
            self.emit(d + 2, "%d;\n%s%d;" % (len(idx), " " * (d + 2), orig))
            self.emit(d + 2, _list([str(i) for i in idx], ",") + ";")
            self.emit(d + 1, "}")
        if m.skin:
            self.skin(m, d + 1)
        self.emit(d, "}")

    def material(self, mat, name, d):
        if mat.diffuse[3] <= 0.0:
            raise XFileError("material %s: diffuse alpha must be above 0" % name)
        self.emit(d, "Material %s {" % _name(name))
        self.emit(d + 1, "%s;;" % ";".join(_f(c) for c in mat.diffuse))
        self.emit(d + 1, "%s;" % _f(mat.power))
        self.emit(d + 1, "%s;;" % ";".join(_f(c) for c in mat.specular))
        self.emit(d + 1, "%s;;" % ";".join(_f(c) for c in mat.emissive))
        if mat.texture:
            self.use("TextureFilename")
            self.emit(d + 1, "TextureFilename { %s; }" % _string(mat.texture))
        self.emit(d, "}")

    def skin(self, m, d):
        per_vertex = [0] * len(m.positions)
        for sw in m.skin:
            if len(sw.indices) != len(sw.weights):
                raise XFileError("skin of %s on %s: indices and weights differ" % (m.name, sw.bone))
            for i in sw.indices:
                per_vertex[i] += 1
        per_face = 0
        for f in m.faces:
            bones = {sw.bone for sw in m.skin if set(f) & set(sw.indices)}
            per_face = max(per_face, len(bones))
        self.use("XSkinMeshHeader")
        self.use("SkinWeights")
        self.emit(d, "XSkinMeshHeader {")
        self.emit(d + 1, "%d;\n%s%d;\n%s%d;" % (max(per_vertex), " " * (d + 1), per_face,
                                               " " * (d + 1), len(m.skin)))
        self.emit(d, "}")
        for sw in m.skin:
            self.emit(d, "SkinWeights {")
            self.emit(d + 1, "%s;" % _string(_name(sw.bone)))
            self.emit(d + 1, "%d;" % len(sw.indices))
            if sw.indices:
                self.emit(d + 1, _list([str(i) for i in sw.indices], ","))
                self.emit(d + 1, _list([_f(w) for w in sw.weights], ","))
            self.emit(d + 1, ",".join(_f(v) for v in sw.offset) + ";;")
            self.emit(d, "}")

    def animation_set(self, s, d):
        self.use("AnimationSet")
        self.use("AnimationKey")
        self.use("AnimationOptions")
        self.emit(d, "AnimationSet %s {" % _name(s.name))
        for a in s.animations:
            self.emit(d + 1, "Animation {")
            self.emit(d + 2, "{ %s }" % _name(a.frame))
            for k in a.keys:
                size = _KEY_SIZES.get(k.kind)
                if size is None or not k.keys:
                    raise XFileError("animation of %s: bad key list" % a.frame)
                self.emit(d + 2, "AnimationKey {")
                self.emit(d + 3, "%d;" % k.kind)
                self.emit(d + 3, "%d;" % len(k.keys))
                rows = []
                for t, v in k.keys:
                    if len(v) != size:
                        raise XFileError("animation of %s: key needs %d values" % (a.frame, size))
                    rows.append("%d;%d;%s;;" % (t, size, ",".join(_f(x) for x in v)))
                self.emit(d + 3, _list(rows))
                self.emit(d + 2, "}")
            self.emit(d + 2, "AnimationOptions { %d; %d; }" % (0 if a.closed else 1,
                                                               1 if a.linear else 0))
            self.emit(d + 1, "}")
        self.emit(d, "}")


def dumps(roots, animation_sets=(), ticks_per_second=None):
    """Returns the text of an X file with the given top-level frames."""
    w = _Writer()
    for r in roots:
        w.frame(r, 0)
    if ticks_per_second is not None:
        w.use("AnimTicksPerSecond")
        w.emit(0, "AnimTicksPerSecond {\n %d;\n}" % ticks_per_second)
    for s in animation_sets:
        w.animation_set(s, 0)
    head = ["xof 0303txt 0032", ""]
    for name, body in _TEMPLATES:
        if name in w.used:
            head.append("template %s {\n %s\n}\n" % (name, body))
    return "\n".join(head + w.out) + "\n"


def write(path, roots, animation_sets=(), ticks_per_second=None):
    text = dumps(roots, animation_sets, ticks_per_second)
    with open(path, "w", encoding="ascii", newline="\r\n") as f:
        f.write(text)


# ---------------------------------------------------------------- reading

_TOKEN = re.compile(r'\s*(?://[^\n]*|#[^\n]*|"([^"]*)"|(<[^>]*>)|([{};,\[\]])|'
                    r'([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)|([A-Za-z_][A-Za-z0-9_\-.]*)|(\.\.\.))')


def _tokens(text):
    pos, out = 0, []
    while True:
        m = _TOKEN.match(text, pos)
        if not m or m.end() == pos:
            if text[pos:].strip():
                raise XFileError("unexpected text at %d: %r" % (pos, text[pos:pos + 20]))
            return out
        pos = m.end()
        s, guid, punct, num, word, dots = m.groups()
        if s is not None:
            out.append(("str", s))
        elif guid:
            out.append(("guid", guid))
        elif punct:
            out.append((punct, punct))
        elif num is not None:
            out.append(("num", float(num) if re.search(r"[.eE]", num) else int(num)))
        elif word:
            out.append(("word", word))
        elif dots:
            out.append(("...", dots))


class _Node:
    """One data object: its template, name, flat values and children."""

    def __init__(self, template, name):
        self.template, self.name, self.values, self.children, self.ref = template, name, [], [], False


class ReadMaterial:
    pass


class ReadMesh:
    pass


class ReadSkinWeights:
    pass


class ReadFrame:
    pass


class ReadAnimation:
    pass


class ReadAnimationSet:
    pass


class Document:
    pass


def _parse_nodes(toks):
    i = 0
    templates, nodes = [], []

    def node(i):
        kind, tmpl = toks[i]
        if kind != "word":
            raise XFileError("expected a template name, got %r" % (tmpl,))
        i += 1
        name = None
        if toks[i][0] == "word":
            name = toks[i][1]
            i += 1
        if toks[i][0] != "{":
            raise XFileError("expected { after %s" % tmpl)
        i += 1
        n = _Node(tmpl, name)
        while toks[i][0] != "}":
            k, v = toks[i]
            if k == "{":
                # A reference: { Name }
                if toks[i + 1][0] != "word" or toks[i + 2][0] != "}":
                    raise XFileError("bad reference in %s" % tmpl)
                r = _Node(None, toks[i + 1][1])
                r.ref = True
                n.children.append(r)
                i += 3
            elif k == "word":
                child, i = node(i)
                n.children.append(child)
            elif k in ("num", "str"):
                n.values.append(v)
                i += 1
            elif k in (";", ","):
                i += 1
            else:
                raise XFileError("unexpected %r in %s" % (v, tmpl))
        return n, i + 1

    while i < len(toks):
        if toks[i] == ("word", "template"):
            name = toks[i + 1][1]
            depth, i = 0, i + 2
            while True:
                if toks[i][0] == "{":
                    depth += 1
                elif toks[i][0] == "}":
                    depth -= 1
                    if depth == 0:
                        break
                i += 1
            templates.append(name)
            i += 1
        else:
            n, i = node(i)
            nodes.append(n)
    return templates, nodes


class _Cursor:
    def __init__(self, values, what):
        self.values, self.pos, self.what = values, 0, what

    def take(self, n=1):
        if self.pos + n > len(self.values):
            raise XFileError("%s: data ends early" % self.what)
        v = self.values[self.pos:self.pos + n]
        self.pos += n
        return v

    def one(self):
        return self.take()[0]

    def count(self):
        v = self.one()
        if not isinstance(v, int) or v < 0:
            raise XFileError("%s: bad count %r" % (self.what, v))
        return v

    def done(self):
        if self.pos != len(self.values):
            raise XFileError("%s: %d values too many" % (self.what, len(self.values) - self.pos))


def _faces(c, nvert):
    faces = []
    for _ in range(c.count()):
        f = c.take(c.count())
        if len(f) < 3 or any((not isinstance(i, int)) or i < 0 or i >= nvert for i in f):
            raise XFileError("%s: bad face %r" % (c.what, f))
        faces.append(list(f))
    return faces


def _vectors(c, n):
    return [tuple(float(x) for x in c.take(3)) for _ in range(n)]


def _material(node):
    c = _Cursor(node.values, "Material")
    m = ReadMaterial()
    m.name = node.name
    m.diffuse = tuple(float(x) for x in c.take(4))
    m.power = float(c.one())
    m.specular = tuple(float(x) for x in c.take(3))
    m.emissive = tuple(float(x) for x in c.take(3))
    c.done()
    m.texture = None
    for ch in node.children:
        if ch.template == "TextureFilename":
            if len(ch.values) != 1 or not isinstance(ch.values[0], str):
                raise XFileError("TextureFilename: one string expected")
            m.texture = ch.values[0]
    return m


def _mesh(node, named_materials):
    c = _Cursor(node.values, "Mesh %s" % node.name)
    m = ReadMesh()
    m.name = node.name
    m.positions = _vectors(c, c.count())
    m.faces = _faces(c, len(m.positions))
    c.done()
    m.normals = m.normal_faces = m.uvs = m.skin_header = None
    m.materials, m.face_materials, m.skin = [], None, []
    for ch in node.children:
        t = ch.template
        if t == "MeshNormals":
            cc = _Cursor(ch.values, "MeshNormals")
            m.normals = _vectors(cc, cc.count())
            m.normal_faces = _faces(cc, len(m.normals))
            cc.done()
            if [len(f) for f in m.normal_faces] != [len(f) for f in m.faces]:
                raise XFileError("MeshNormals of %s: faces do not match" % m.name)
        elif t == "MeshTextureCoords":
            cc = _Cursor(ch.values, "MeshTextureCoords")
            n = cc.count()
            m.uvs = [tuple(float(x) for x in cc.take(2)) for _ in range(n)]
            cc.done()
            if n != len(m.positions):
                raise XFileError("MeshTextureCoords of %s: count differs" % m.name)
        elif t == "MeshMaterialList":
            cc = _Cursor(ch.values, "MeshMaterialList")
            nmat = cc.count()
            m.face_materials = list(cc.take(cc.count()))
            cc.done()
            for mc in ch.children:
                if mc.ref:
                    if mc.name not in named_materials:
                        raise XFileError("unknown material %s" % mc.name)
                    m.materials.append(named_materials[mc.name])
                elif mc.template == "Material":
                    m.materials.append(_material(mc))
            if len(m.materials) != nmat:
                raise XFileError("MeshMaterialList of %s: %d materials, %d given"
                                 % (m.name, nmat, len(m.materials)))
        elif t == "XSkinMeshHeader":
            cc = _Cursor(ch.values, "XSkinMeshHeader")
            m.skin_header = tuple(cc.take(3))
            cc.done()
        elif t == "SkinWeights":
            cc = _Cursor(ch.values, "SkinWeights")
            s = ReadSkinWeights()
            s.bone = cc.one()
            if not isinstance(s.bone, str):
                raise XFileError("SkinWeights: bone name expected")
            n = cc.count()
            s.indices = list(cc.take(n))
            s.weights = [float(x) for x in cc.take(n)]
            s.offset = tuple(float(x) for x in cc.take(16))
            cc.done()
            if any(i < 0 or i >= len(m.positions) for i in s.indices):
                raise XFileError("SkinWeights %s: vertex index out of range" % s.bone)
            m.skin.append(s)
    return m


def _frame(node, named_materials):
    f = ReadFrame()
    f.name, f.matrix, f.meshes, f.children = node.name, IDENTITY, [], []
    for ch in node.children:
        if ch.template == "FrameTransformMatrix":
            cc = _Cursor(ch.values, "FrameTransformMatrix")
            f.matrix = tuple(float(x) for x in cc.take(16))
            cc.done()
        elif ch.template == "Mesh":
            f.meshes.append(_mesh(ch, named_materials))
        elif ch.template == "Frame":
            f.children.append(_frame(ch, named_materials))
    return f


def _animation_set(node):
    s = ReadAnimationSet()
    s.name, s.animations = node.name, []
    for an in node.children:
        if an.template != "Animation":
            continue
        a = ReadAnimation()
        a.frame, a.keys, a.options = None, {}, None
        for ch in an.children:
            if ch.ref:
                a.frame = ch.name
            elif ch.template == "AnimationKey":
                cc = _Cursor(ch.values, "AnimationKey")
                kind = cc.count()
                keys = []
                for _ in range(cc.count()):
                    t = cc.count()
                    keys.append((t, tuple(float(x) for x in cc.take(cc.count()))))
                cc.done()
                if kind not in _KEY_SIZES or any(len(v) != _KEY_SIZES[kind] for _, v in keys):
                    raise XFileError("AnimationKey of type %d: bad value count" % kind)
                if any(b[0] < a_[0] for a_, b in zip(keys, keys[1:])):
                    raise XFileError("AnimationKey: times go backwards")
                a.keys[kind] = keys
            elif ch.template == "AnimationOptions":
                a.options = tuple(ch.values)
        if a.frame is None:
            raise XFileError("Animation without a frame reference in %s" % s.name)
        s.animations.append(a)
    return s


def loads(text):
    if not text.startswith("xof 0303txt 0032"):
        raise XFileError("not a text X file of version 3.3 with 32-bit floats")
    try:
        templates, nodes = _parse_nodes(_tokens(text[16:]))
    except IndexError:
        raise XFileError("the file ends inside an object") from None
    doc = Document()
    doc.templates, doc.frames, doc.animation_sets, doc.ticks_per_second = templates, [], [], None
    doc.used_templates = set()
    stack = list(nodes)
    while stack:
        n = stack.pop()
        if n.template:
            doc.used_templates.add(n.template)
        stack.extend(n.children)
    named = {n.name: _material(n) for n in nodes if n.template == "Material" and n.name}
    for n in nodes:
        if n.template == "Frame":
            doc.frames.append(_frame(n, named))
        elif n.template == "Mesh":
            f = ReadFrame()
            f.name, f.matrix, f.meshes, f.children = None, IDENTITY, [_mesh(n, named)], []
            doc.frames.append(f)
        elif n.template == "AnimTicksPerSecond":
            doc.ticks_per_second = n.values[0]
        elif n.template == "AnimationSet":
            doc.animation_sets.append(_animation_set(n))
    return doc


def read(path):
    with open(path, encoding="ascii") as f:
        return loads(f.read())


def iter_frames(doc):
    stack = list(reversed(doc.frames))
    while stack:
        f = stack.pop()
        yield f
        stack.extend(reversed(f.children))
