"""A small software renderer for looking at the hosts without the game.

Skins the mesh on the processor with the bone matrices of a pose, draws it
textured with a two-tone light and a dark outline (back faces pushed out
along the normals, as the game's outline pass does), and lays several poses
side by side into one PNG.
"""
import math

import numpy as np
from PIL import Image

import rig


def look_at(eye, target, up=(0, 1, 0)):
    eye, target, up = (np.asarray(a, dtype=float) for a in (eye, target, up))
    z = target - eye
    z /= np.linalg.norm(z)
    x = np.cross(up, z)
    x /= np.linalg.norm(x)
    y = np.cross(z, x)
    m = np.identity(4)
    m[:3, 0], m[:3, 1], m[:3, 2] = x, y, z
    m[3, :3] = [-np.dot(x, eye), -np.dot(y, eye), -np.dot(z, eye)]
    return m


def project(points, view, fov, size):
    hom = np.hstack([points, np.ones((len(points), 1))]) @ view
    f = 1.0 / math.tan(fov / 2)
    w, h = size
    sx = w / 2 + hom[:, 0] / hom[:, 2] * f * (h / 2)
    sy = h / 2 - hom[:, 1] / hom[:, 2] * f * (h / 2)
    return np.stack([sx, sy, hom[:, 2]], axis=1)


def raster(img, zbuf, scr, faces, shade):
    """shade(face index, barycentric weights (n, 3)) -> colours (n, 3)."""
    h, w = zbuf.shape
    for fi, (a, b, c) in enumerate(faces):
        p = scr[[a, b, c]]
        if np.any(p[:, 2] <= 0.01):
            continue
        area = (p[1, 0] - p[0, 0]) * (p[2, 1] - p[0, 1]) - (p[2, 0] - p[0, 0]) * (p[1, 1] - p[0, 1])
        if area <= 1e-9:     # clockwise on screen is the front (y grows downwards here)
            continue
        x0, x1 = int(max(p[:, 0].min(), 0)), int(min(p[:, 0].max() + 1, w))
        y0, y1 = int(max(p[:, 1].min(), 0)), int(min(p[:, 1].max() + 1, h))
        if x0 >= x1 or y0 >= y1:
            continue
        xs, ys = np.meshgrid(np.arange(x0, x1) + 0.5, np.arange(y0, y1) + 0.5)
        l1 = ((p[1, 0] - xs) * (p[2, 1] - ys) - (p[2, 0] - xs) * (p[1, 1] - ys)) / area
        l2 = ((p[2, 0] - xs) * (p[0, 1] - ys) - (p[0, 0] - xs) * (p[2, 1] - ys)) / area
        l3 = 1 - l1 - l2
        inside = (l1 >= 0) & (l2 >= 0) & (l3 >= 0)
        if not inside.any():
            continue
        bary = np.stack([l1[inside], l2[inside], l3[inside]], axis=1)
        z = bary @ p[:, 2]
        yy, xx = ys[inside].astype(int), xs[inside].astype(int)
        closer = z < zbuf[yy, xx]
        if not closer.any():
            continue
        yy, xx, z, bary = yy[closer], xx[closer], z[closer], bary[closer]
        zbuf[yy, xx] = z
        img[yy, xx] = shade(fi, bary)


def render(skel, mesh, texture, pose, eye, target, fov=0.7853982, size=(240, 320), world=None,
           light=(-1, -1, 1), view=None):
    """A look-at camera from eye to target, or the given view matrix."""
    pos, nrm, uvs, faces, _ = mesh.arrays()
    world_m = skel.world_matrices(skel.local_matrices(pose), world)
    p, n = rig.skin(pos, nrm, mesh.weights, skel.bind_matrices(), world_m)
    view = look_at(eye, target) if view is None else view
    img = np.full((size[1], size[0], 3), np.nan)
    zbuf = np.full((size[1], size[0]), np.inf)
    tex = np.asarray(texture.convert('RGB'), dtype=float)
    th, tw = tex.shape[:2]
    ldir = -np.asarray(light, dtype=float)
    ldir /= np.linalg.norm(ldir)
    # outline: back faces of a shell pushed out along the normals
    shell = project(p + n * 0.006, view, fov, size)
    raster(img, zbuf, shell, faces[:, [0, 2, 1]], lambda fi, bary: np.array([64.0, 0, 0]))
    scr = project(p, view, fov, size)
    zbuf[:] = np.where(np.isfinite(zbuf), zbuf + 0.004, zbuf)

    def shade(fi, bary):
        tri = faces[fi]
        uv = bary @ uvs[tri]
        tx = np.clip((uv[:, 0] * tw).astype(int), 0, tw - 1)
        ty = np.clip((uv[:, 1] * th).astype(int), 0, th - 1)
        nn = bary @ n[tri]
        nn /= np.linalg.norm(nn, axis=1, keepdims=True)
        lit = np.where(nn @ ldir > 0.1, 1.0, 0.78)
        return tex[ty, tx] * lit[:, None]

    raster(img, zbuf, scr, faces, shade)
    return img


def to_image(img, background=(255, 255, 255)):
    """Pixels nothing was drawn on (NaN) show the background."""
    img = np.where(np.isnan(img), np.asarray(background, dtype=float), img)
    return Image.fromarray(img.clip(0, 255).astype(np.uint8))


def sheet(images, columns):
    w, h = images[0].size
    rows = (len(images) + columns - 1) // columns
    out = Image.new('RGB', (w * columns, h * rows), (255, 255, 255))
    for i, im in enumerate(images):
        out.paste(im, ((i % columns) * w, (i // columns) * h))
    return out
