"""Shared helpers of the model generators: mesh building, matrices, camera
paths and procedural textures (numpy + Pillow).

Coordinates are Direct3D's: left-handed, y up, row vectors. A triangle
(a, b, c) faces the side that cross(b - a, c - a) points to; that side sees
it clockwise, which is what counter-clockwise culling keeps.
"""
import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import xfile

MINCHO = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf"


# ---------------------------------------------------------------- vectors

def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalize(a):
    n = math.sqrt(dot(a, a)) or 1.0
    return (a[0] / n, a[1] / n, a[2] / n)


def look_at_frame(eye, target, up=(0.0, 1.0, 0.0)):
    """The world matrix of a camera frame at `eye` looking at `target`: its
    inverse is the left-handed look-at view matrix."""
    z = normalize(sub(target, eye))
    x = normalize(cross(up, z))
    y = cross(z, x)
    return x + (0.0,) + y + (0.0,) + z + (0.0,) + tuple(eye) + (1.0,)


def catmull_rom(points, times, t):
    """Point of a Catmull-Rom spline through `points` at `times`, at time t."""
    if t <= times[0]:
        return points[0]
    if t >= times[-1]:
        return points[-1]
    i = max(k for k in range(len(times) - 1) if times[k] <= t)
    p0 = points[max(i - 1, 0)]
    p1, p2 = points[i], points[i + 1]
    p3 = points[min(i + 2, len(points) - 1)]
    s = (t - times[i]) / (times[i + 1] - times[i])
    # Ease within each segment so the camera settles on every key.
    s = s * s * (3.0 - 2.0 * s) * 0.35 + s * 0.65
    return tuple(0.5 * ((2 * b) + (-a + c) * s + (2 * a - 5 * b + 4 * c - d) * s * s
                        + (-a + 3 * b - 3 * c + d) * s * s * s)
                 for a, b, c, d in zip(p0, p1, p2, p3))


def read_camera_keys(path):
    """Reads a camera key list: lines "time  ex ey ez  tx ty tz" (time in
    animation time units; '#' starts a comment)."""
    keys = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].split()
            if line:
                v = [float(x) for x in line]
                if len(v) != 7:
                    raise ValueError("%s: a key needs 7 numbers: %r" % (path, line))
                keys.append((v[0], tuple(v[1:4]), tuple(v[4:7])))
    return keys


def camera_animation(frame, keys, ticks_per_second, step):
    """Matrix keys every `step` time units along the spline of `keys`."""
    times = [k[0] for k in keys]
    eyes = [k[1] for k in keys]
    targets = [k[2] for k in keys]
    out, t = [], times[0]
    while t < times[-1] + 1e-9:
        m = look_at_frame(catmull_rom(eyes, times, t), catmull_rom(targets, times, t))
        out.append((int(round(t * ticks_per_second)), m))
        t += step
    return xfile.Animation(frame, [xfile.AnimationKey(xfile.MATRIX, out)], closed=False)


# ---------------------------------------------------------------- meshes

class MeshBuilder:
    """Collects faces with their own vertices (flat normals unless given)."""

    def __init__(self):
        self.positions, self.normals, self.uvs, self.faces, self.mats = [], [], [], [], []

    def polygon(self, points, uvs, mat, normal=None, normals=None, facing=None):
        """Adds a convex polygon. `facing`: a direction the front must face
        (the winding is flipped when it points the other way)."""
        pts, uv = list(points), list(uvs)
        ns = list(normals) if normals else None
        n = normalize(cross(sub(pts[1], pts[0]), sub(pts[2], pts[0])))
        if facing is not None and dot(n, facing) < 0:
            pts.reverse()
            uv.reverse()
            if ns:
                ns.reverse()
            n = (-n[0], -n[1], -n[2])
        if normal is not None:
            n = normal
        base = len(self.positions)
        self.positions += pts
        self.uvs += uv
        self.normals += ns if ns else [n] * len(pts)
        for i in range(1, len(pts) - 1):
            self.faces.append([base, base + i, base + i + 1])
            self.mats.append(mat)

    def quad(self, a, b, c, d, mat, uvs=((0, 0), (1, 0), (1, 1), (0, 1)), facing=None):
        self.polygon([a, b, c, d], uvs, mat, facing=facing)

    def box(self, lo, hi, mat, uv_scale=None, skip=(), mats=None):
        """Axis-aligned box. UVs follow world units times uv_scale (a plain
        0..1 per face when None). `skip`: face names ('top', 'bottom', '+x',
        '-x', '+z', '-z') to leave out; `mats`: per-face material overrides."""
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        faces = {
            "top": ([(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)], (0, 1, 0)),
            "bottom": ([(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)], (0, -1, 0)),
            "-z": ([(x0, y1, z0), (x1, y1, z0), (x1, y0, z0), (x0, y0, z0)], (0, 0, -1)),
            "+z": ([(x1, y1, z1), (x0, y1, z1), (x0, y0, z1), (x1, y0, z1)], (0, 0, 1)),
            "-x": ([(x0, y1, z1), (x0, y1, z0), (x0, y0, z0), (x0, y0, z1)], (-1, 0, 0)),
            "+x": ([(x1, y1, z0), (x1, y1, z1), (x1, y0, z1), (x1, y0, z0)], (1, 0, 0)),
        }
        for name, (pts, n) in faces.items():
            if name in skip:
                continue
            if uv_scale is None:
                uvs = [(0, 0), (1, 0), (1, 1), (0, 1)]
            else:
                # Project on the face's plane: horizontal faces use x/z, walls
                # run u along the wall and v down.
                def uv(p):
                    if n[1]:
                        return (p[0] * uv_scale, -p[2] * uv_scale)
                    along = p[0] if n[2] else p[2]
                    return (along * uv_scale, -p[1] * uv_scale)
                uvs = [uv(p) for p in pts]
            m = (mats or {}).get(name, mat)
            self.polygon(pts, uvs, m, facing=n)

    def tiled(self, origin, du, dv, nu, nv, mat, uv_scale, facing):
        """A large flat rectangle as nu x nv tiles (origin + s*du + t*dv),
        so that vertex lighting and clipping work on small pieces. UVs run
        with the world length along du and dv times uv_scale."""
        lu, lv = math.sqrt(dot(du, du)), math.sqrt(dot(dv, dv))
        for i in range(nu):
            for j in range(nv):
                corners = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
                pts = [tuple(origin[k] + du[k] * a / nu + dv[k] * b / nv for k in range(3)) for a, b in corners]
                uvs = [(a / nu * lu * uv_scale, b / nv * lv * uv_scale) for a, b in corners]
                self.polygon(pts, uvs, mat, facing=facing)

    def transformed(self, matrix):
        """Applies a row-vector matrix to everything added so far."""
        m = np.array(matrix, dtype=float).reshape(4, 4)
        p = np.hstack([np.array(self.positions), np.ones((len(self.positions), 1))]) @ m
        n = np.array(self.normals) @ m[:3, :3]
        n /= np.linalg.norm(n, axis=1, keepdims=True)
        self.positions = [tuple(v) for v in p[:, :3]]
        self.normals = [tuple(v) for v in n]
        if np.linalg.det(m[:3, :3]) < 0:
            self.faces = [[f[0], f[2], f[1]] for f in self.faces]
        return self

    def extend(self, other):
        base = len(self.positions)
        self.positions += other.positions
        self.normals += other.normals
        self.uvs += other.uvs
        self.faces += [[i + base for i in f] for f in other.faces]
        self.mats += other.mats

    def mesh(self, name, materials, only_used=False):
        """The mesh with `materials` indexed by the faces' material numbers;
        only_used: keep only the materials its faces use (renumbered)."""
        used = sorted(set(self.mats))
        if used and used[-1] >= len(materials):
            raise ValueError("mesh %s uses material %d of %d" % (name, used[-1], len(materials)))
        face_materials = self.mats
        if only_used:
            number = {m: i for i, m in enumerate(used)}
            materials, face_materials = [materials[m] for m in used], [number[m] for m in self.mats]
        return xfile.Mesh(name, self.positions, self.faces, normals=self.normals, uvs=self.uvs,
                          materials=materials, face_materials=face_materials)


def rotation_y(a):
    c, s = math.cos(a), math.sin(a)
    return (c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1)


def cylinder(mb, centre, radius, y0, y1, mat, sides=16, caps=True, uv_v=(0.0, 1.0)):
    cx, cz = centre
    ring = [(cx + radius * math.cos(2 * math.pi * i / sides),
             cz + radius * math.sin(2 * math.pi * i / sides)) for i in range(sides)]
    for i in range(sides):
        (xa, za), (xb, zb) = ring[i], ring[(i + 1) % sides]
        na = normalize((xa - cx, 0, za - cz))
        nb = normalize((xb - cx, 0, zb - cz))
        ua, ub = i / sides, (i + 1) / sides
        mb.polygon([(xa, y1, za), (xb, y1, zb), (xb, y0, zb), (xa, y0, za)],
                   [(ua, uv_v[0]), (ub, uv_v[0]), (ub, uv_v[1]), (ua, uv_v[1])], mat,
                   normals=[na, nb, nb, na], facing=normalize((xa + xb - 2 * cx, 0, za + zb - 2 * cz)))
    if caps:
        top = [(x, y1, z) for x, z in ring]
        mb.polygon(top, [(0.5 + (x - cx) / radius / 2, 0.5 - (z - cz) / radius / 2) for x, _, z in top],
                   mat, facing=(0, 1, 0))


def sphere(mb, centre, radius, mat, rings=6, segments=12):
    """A UV sphere with smooth normals (the poles as triangle fans)."""
    def point(t, a):
        d = (math.cos(t) * math.cos(a), math.sin(t), math.cos(t) * math.sin(a))
        return tuple(c + radius * v for c, v in zip(centre, d)), d
    for j in range(rings):
        t0 = math.pi * j / rings - math.pi / 2
        t1 = math.pi * (j + 1) / rings - math.pi / 2
        for i in range(segments):
            a0, a1 = 2 * math.pi * i / segments, 2 * math.pi * (i + 1) / segments
            corners = [point(t1, a0), point(t1, a1), point(t0, a1), point(t0, a0)]
            if j == 0:
                corners = corners[:3]                    # the two bottom corners are the pole
            elif j == rings - 1:
                corners = corners[:1] + corners[2:]      # the two top corners are the pole
            pts = [p for p, _ in corners]
            mid = normalize(tuple(sum(p[k] for p in pts) / len(pts) - centre[k] for k in range(3)))
            mb.polygon(pts, [(0.5, 0.5)] * len(pts), mat, normals=[n for _, n in corners], facing=mid)


# ---------------------------------------------------------------- textures

def noise2(h, w, scale, seed):
    """Smooth value noise in 0..1 of shape (h, w), features about `scale` px."""
    rng = np.random.default_rng(seed)
    gh, gw = int(h / scale) + 3, int(w / scale) + 3
    g = rng.random((gh, gw))
    y = np.arange(h)[:, None] / scale
    x = np.arange(w)[None, :] / scale
    y0, x0 = y.astype(int), x.astype(int)
    fy, fx = y - y0, x - x0
    fy, fx = fy * fy * (3 - 2 * fy), fx * fx * (3 - 2 * fx)
    a = g[y0, x0] * (1 - fx) + g[y0, x0 + 1] * fx
    b = g[y0 + 1, x0] * (1 - fx) + g[y0 + 1, x0 + 1] * fx
    return a * (1 - fy) + b * fy


def wood(h, w, light, dark, seed, grain_px=6.0, along="v", wobble=3.0, contrast=1.0):
    """Straight-grained wood: stripes across `along` ('v': grain runs down
    the image, 'u': across), warped a little by noise. Returns float RGB."""
    n1 = noise2(h, w, 40.0, seed)
    n2 = noise2(h, w, 9.0, seed + 1)
    if along == "v":
        coord = np.arange(w)[None, :] + np.zeros((h, 1))
    else:
        coord = np.arange(h)[:, None] + np.zeros((1, w))
    coord = coord + wobble * (n1 - 0.5) * 4 + (n2 - 0.5) * 1.5
    rng = np.random.default_rng(seed + 2)
    g = np.zeros((h, w))
    for k, f in enumerate((1.0, 2.3, 5.1)):
        g += np.sin(coord * 2 * np.pi / (grain_px * f) + rng.random() * 6.28) / (k + 1.5)
    g = (g - g.min()) / (np.ptp(g) + 1e-9)
    g = g ** 1.6
    t = np.clip(0.55 * g * contrast + 0.35 * noise2(h, w, 60.0, seed + 3), 0, 1)
    light, dark = np.array(light, float), np.array(dark, float)
    return light[None, None, :] * (1 - t[..., None]) + dark[None, None, :] * t[..., None]


def hexcol(s):
    s = s.lstrip("#")
    return tuple(int(s[i:i + 2], 16) for i in (0, 2, 4))


def to_image(rgb):
    return Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB")


def save_texture(img, path):
    """Saves a TGA (32-bit when the image has alpha) or BMP by the name."""
    w, h = img.size
    if w & (w - 1) or h & (h - 1):
        raise ValueError("%s: %dx%d is not a power of two" % (path, w, h))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if path.endswith(".bmp"):
        img.convert("RGB").save(path, "BMP")
    else:
        img.save(path, "TGA", rle=False)


def text_layer(size, items, supersample=4):
    """Renders text into an alpha mask of `size` (w, h), antialiased by
    supersampling. items: (text, font_px, centre_x, centre_y) in pixels;
    each string is centred on its own ink."""
    w, h = size
    big = Image.new("L", (w * supersample, h * supersample), 0)
    d = ImageDraw.Draw(big)
    for text, px, cx, cy in items:
        font = ImageFont.truetype(MINCHO, int(px * supersample))
        l, t, r, b = d.textbbox((0, 0), text, font=font)
        d.text((cx * supersample - (l + r) / 2, cy * supersample - (t + b) / 2), text, fill=255, font=font)
    return big.resize((w, h), Image.LANCZOS)


def composite(base_rgb, mask, colour):
    """Paints `colour` over float RGB `base_rgb` through an L-mode mask."""
    a = np.asarray(mask, dtype=float)[..., None] / 255.0
    return base_rgb * (1 - a) + np.array(colour, float)[None, None, :] * a
