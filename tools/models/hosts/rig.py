"""Skeleton, pose and skinning maths shared by the host generator and its preview.

Matrices follow Direct3D: row vectors, v' = v @ M, translation in the last row,
and a child's world matrix is its local matrix times its parent's. Models face
-z with +y up, so a character's left hand is on +x.
"""
import math

import numpy as np


def rotation_x(deg):
    """Positive angles tip +y towards +z: a head looks up, a hanging arm swings forward."""
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return np.array([[1, 0, 0], [0, c, s], [0, -s, c]], dtype=float)


def rotation_y(deg):
    """Positive angles turn the face (-z) towards -x, the character's right."""
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]], dtype=float)


def rotation_z(deg):
    """Positive angles tip +x towards +y: a hanging arm swings out to +x."""
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return np.array([[c, s, 0], [-s, c, 0], [0, 0, 1]], dtype=float)


def euler(rx, ry, rz):
    # Twist about the vertical first, then the bend forward, then the side swing:
    # the order in which the key lists are written and read.
    return rotation_y(ry) @ rotation_x(rx) @ rotation_z(rz)


def affine(rot3, pos):
    m = np.identity(4)
    m[:3, :3] = rot3
    m[3, :3] = pos
    return m


class Skeleton:
    """Bones as (name, parent, head position in the bind pose); parents come first."""

    def __init__(self, bones, rest_scale=None):
        self.rest_scale = rest_scale or {}
        self.names = [b[0] for b in bones]
        self.index = {n: i for i, n in enumerate(self.names)}
        self.parent = [self.index[b[1]] if b[1] else -1 for b in bones]
        self.head = np.array([b[2] for b in bones], dtype=float)
        for i, p in enumerate(self.parent):
            assert p < i, "parents must precede their children"

    def offset(self, i):
        """Bind-pose translation of bone i relative to its parent."""
        p = self.parent[i]
        return self.head[i] - (self.head[p] if p >= 0 else 0.0)

    def children(self, i):
        return [j for j, p in enumerate(self.parent) if p == i]

    def local_matrices(self, pose):
        """Local matrices of a pose: {bone: (rx, ry, rz)}, {'@bone': (dx, dy, dz)} and
        {'*bone': (ds, 0, 0)}, a change of the bone's uniform scale from its rest scale."""
        out = []
        for i, name in enumerate(self.names):
            grow = self.rest_scale.get(name, 1.0) + pose.get('*' + name, (0.0, 0.0, 0.0))[0]
            rot = euler(*pose.get(name, (0.0, 0.0, 0.0))) * grow
            pos = self.offset(i) + np.asarray(pose.get('@' + name, (0.0, 0.0, 0.0)))
            out.append(affine(rot, pos))
        return out

    def world_matrices(self, locals_, root=None):
        world = []
        for i, m in enumerate(locals_):
            p = self.parent[i]
            parent = world[p] if p >= 0 else (root if root is not None else np.identity(4))
            world.append(m @ parent)
        return world

    def bind_matrices(self):
        return [affine(np.identity(3), h) for h in self.head]


def skin(positions, normals, weights, bind, world):
    """CPU skinning: weights is a list of {bone index: weight} per vertex."""
    palette = [np.linalg.inv(b) @ w for b, w in zip(bind, world)]
    out_p = np.zeros_like(positions)
    out_n = np.zeros_like(normals)
    hom = np.hstack([positions, np.ones((len(positions), 1))])
    for v, infl in enumerate(weights):
        m = sum(w * palette[b] for b, w in infl.items())
        out_p[v] = (hom[v] @ m)[:3]
        out_n[v] = normals[v] @ m[:3, :3]
    lengths = np.linalg.norm(out_n, axis=1, keepdims=True)
    return out_p, out_n / np.maximum(lengths, 1e-9)
