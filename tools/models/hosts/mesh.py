"""A skinned triangle mesh built from smooth primitives (ellipsoids, tubes, shells).

Every vertex carries exactly one normal, averaged over all faces of its part
that touch its position, so texture seams and poles stay smooth and the toon
outline, which pushes vertices along their normals, stays closed and even.
Triangles are wound clockwise seen from outside (Direct3D's front faces).
"""
import math

import numpy as np

import atlas


def smoothstep(x):
    x = min(max(x, 0.0), 1.0)
    return x * x * (3 - 2 * x)


def blend(t, a, b, t0, t1):
    """Weights moving from bone a to bone b while t goes from t0 to t1."""
    w = smoothstep((t - t0) / (t1 - t0)) if t1 > t0 else float(t >= t0)
    if a == b or w <= 0.0:
        return {a: 1.0}
    if w >= 1.0:
        return {b: 1.0}
    return {a: 1.0 - w, b: w}


def chain(t, bones, joints, width=0.12):
    """Weights along a bone chain; joints[i] is where bones[i] meets bones[i+1] (0..1)."""
    for i, j in enumerate(joints):
        if t < j + width / 2:
            return blend(t, bones[i], bones[i + 1], j - width / 2, j + width / 2)
    return {bones[-1]: 1.0}


def _normalised(weights, floor=1e-3):
    # influences too small to see are dropped, so a vertex names only bones that move it
    kept = {b: w for b, w in weights.items() if w >= floor}
    total = sum(kept.values())
    return {b: w / total for b, w in kept.items()}


class Mesh:
    def __init__(self, materials):
        self.materials = materials
        self.positions, self.normals, self.uvs, self.weights = [], [], [], []
        self.faces, self.face_material = [], []

    def add_grid(self, points, uvs, weights, outward, material):
        """A rows x cols grid of vertices joined into quads; outward[r][c] is a direction
        pointing out of the surface there, used to wind and to orient the normals."""
        rows, cols = len(points), len(points[0])
        base = len(self.positions)
        for r in range(rows):
            for c in range(cols):
                self.positions.append(np.asarray(points[r][c], dtype=float))
                self.uvs.append(uvs[r][c])
                self.weights.append(_normalised(weights[r][c]))
        out = np.array([[outward[r][c] for c in range(cols)] for r in range(rows)], dtype=float)
        part = []
        for r in range(rows - 1):
            for c in range(cols - 1):
                a, b = base + r * cols + c, base + r * cols + c + 1
                d, e = a + cols, b + cols
                ref = out[r, c] + out[r + 1, c + 1]
                for tri in ((a, b, e), (a, e, d)):
                    if self._area(tri) < 1e-10:
                        continue
                    if np.dot(self._cross(tri), ref) < 0:
                        tri = (tri[0], tri[2], tri[1])
                    part.append(tri)
        self.faces.extend(part)
        self.face_material.extend([material] * len(part))
        self._smooth_normals(base, len(self.positions), part, out.reshape(-1, 3))

    def _cross(self, tri):
        p = [self.positions[i] for i in tri]
        return np.cross(p[1] - p[0], p[2] - p[0])

    def _area(self, tri):
        return float(np.linalg.norm(self._cross(tri)))

    def _smooth_normals(self, begin, end, faces, outward):
        keys = [tuple(np.round(self.positions[i], 6)) for i in range(begin, end)]
        acc = {}
        for tri in faces:
            n = self._cross(tri)
            for i in tri:
                k = keys[i - begin]
                acc[k] = acc.get(k, 0.0) + n
        for i in range(begin, end):
            n = acc.get(keys[i - begin])
            if n is None or np.linalg.norm(n) < 1e-12:
                n = outward[i - begin]
            self.normals.append(n / np.linalg.norm(n))

    def arrays(self):
        return (np.array(self.positions), np.array(self.normals), np.array(self.uvs),
                np.array(self.faces, dtype=int), np.array(self.face_material, dtype=int))


def ellipsoid(mesh, centre, radii, nu, nv, region, weight, material,
              polar_end=None, scale=None, patch=None):
    """Lat-long ellipsoid. Azimuth 0 is the back (+z); the front (-z) maps to the middle
    of the region, with the viewer's left on the left. polar_end(az) cuts it open (a
    shell), scale(az, polar) swells it; patch = (az0, az1, polar0, polar1) keeps only
    that piece of the surface and spreads the region over it."""
    c = np.asarray(centre, dtype=float)
    r = np.asarray(radii, dtype=float)
    pts, uvs, ws, outs = [], [], [], []
    for j in range(nv + 1):
        row_p, row_t, row_w, row_o = [], [], [], []
        for i in range(nu + 1):
            if patch:
                az = patch[0] + (patch[1] - patch[0]) * i / nu
                polar = patch[2] + (patch[3] - patch[2]) * j / nv
                uv = (i / nu, j / nv)
            else:
                az = 2 * math.pi * i / nu
                end = polar_end(az) if polar_end else math.pi
                polar = end * j / nv
                uv = (i / nu, polar / math.pi)
            d = np.array([-math.sin(az) * math.sin(polar), math.cos(polar),
                          math.sin(polar) * math.cos(az)])
            k = scale(az, polar) if scale else 1.0
            p = c + d * r * k
            row_p.append(p)
            row_o.append(d / r)
            row_t.append(atlas.uv(region, *uv))
            row_w.append(weight(p))
        pts.append(row_p)
        uvs.append(row_t)
        ws.append(row_w)
        outs.append(row_o)
    mesh.add_grid(pts, uvs, ws, outs, material)


def tube(mesh, path, radii, sides, region, weight, material, front=(0.0, 0.0, -1.0),
         cap_start=True, cap_end=True, cap_rings=2, v_range=(0.0, 1.0)):
    """A generalised cylinder through path (list of points) with elliptic rings
    radii[i] = (across, front-to-back); rounded caps close the ends.
    weight(t, p) gives the influences at parameter t (0..1 along the path)."""
    path = [np.asarray(p, dtype=float) for p in path]
    n = len(path)
    rings = []  # (centre, tangent, ra, rb, t)
    for i in range(n):
        tan = path[min(i + 1, n - 1)] - path[max(i - 1, 0)]
        tan /= np.linalg.norm(tan)
        rings.append((path[i], tan, radii[i][0], radii[i][1], i / (n - 1)))
    if cap_start:
        c, tan, ra, rb, _ = rings[0]
        cap = []
        for k in range(cap_rings, 0, -1):
            a = (math.pi / 2) * k / cap_rings
            cap.append((c - tan * min(ra, rb) * math.sin(a) * 0.9, tan, ra * math.cos(a), rb * math.cos(a), 0.0))
        rings = cap + rings
    if cap_end:
        c, tan, ra, rb, _ = rings[-1]
        for k in range(1, cap_rings + 1):
            a = (math.pi / 2) * k / cap_rings
            rings.append((c + tan * min(ra, rb) * math.sin(a) * 0.9, tan, ra * math.cos(a), rb * math.cos(a), 1.0))
    f = np.asarray(front, dtype=float)
    pts, uvs, ws, outs = [], [], [], []
    lo, hi = v_range
    for idx, (c, tan, ra, rb, t) in enumerate(rings):
        back = -(f - np.dot(f, tan) * tan)
        if np.linalg.norm(back) < 1e-6:
            back = np.cross(tan, (1.0, 0.0, 0.0))
        back /= np.linalg.norm(back)
        side = np.cross(tan, back)
        if side[0] < 0:
            side = -side
        row_p, row_t, row_w, row_o = [], [], [], []
        for i in range(sides + 1):
            th = 2 * math.pi * i / sides
            dx, dz = -math.sin(th), math.cos(th)
            p = c + side * ra * dx + back * rb * dz
            o = side * dx / max(ra, 1e-4) + back * dz / max(rb, 1e-4)
            if ra < 1e-5 and rb < 1e-5:
                o = tan * (1.0 if t > 0.5 else -1.0)
            row_p.append(p)
            row_o.append(o)
            row_t.append(atlas.uv(region, i / sides, lo + (hi - lo) * t))
            row_w.append(weight(t, p))
        pts.append(row_p)
        uvs.append(row_t)
        ws.append(row_w)
        outs.append(row_o)
    mesh.add_grid(pts, uvs, ws, outs, material)
