#!/usr/bin/env python3
"""Renders previews of X-file models to PNG with a small software rasterizer.

    preview.py RUN_DIR OUT.png MODEL.x VIEW [VIEW ...]

A VIEW is "ex,ey,ez:tx,ty,tz[@time]" (a look-at camera; eye and target in
world units) or "Camera@time" (the view of the model's own frame whose name
contains "Camera", at that animation time of set 0). A view ending in
"!flip" shows the model turned over about z, as the match shows a
promoted piece. The light comes from KV_PREVIEW_LIGHT ("x,y,z", the
direction it shines in; the match's (-1,-1,-1) by default). Views are laid out side
by side, 400 x 300 each. Textures are read relative to RUN_DIR as the game
does; faces are culled as the game's counter-clockwise culling does, so a
face wound the wrong way shows as a hole.
"""
import math
import os
import sys

import numpy as np
from PIL import Image

import modelkit as mk
import xfile

W, H = 400, 300
FOV = math.pi / 4
LIGHT = np.array(mk.normalize(tuple(float(v) for v in os.environ.get("KV_PREVIEW_LIGHT", "-1,-1,-1").split(","))))


def mat(m):
    return np.array(m, dtype=float).reshape(4, 4)


def animated_locals(doc, time):
    """Frame name -> local matrix at `time` (set 0, matrix keys only; other
    frames keep their file matrices)."""
    out = {}
    if not doc.animation_sets or time is None:
        return out
    tps = doc.ticks_per_second or 4800
    tick = time * tps
    for a in doc.animation_sets[0].animations:
        keys = a.keys.get(xfile.MATRIX)
        if not keys:
            continue
        if tick <= keys[0][0]:
            out[a.frame] = mat(keys[0][1])
            continue
        if tick >= keys[-1][0]:
            out[a.frame] = mat(keys[-1][1])
            continue
        for (t0, m0), (t1, m1) in zip(keys, keys[1:]):
            if t0 <= tick <= t1:
                s = (tick - t0) / max(t1 - t0, 1)
                out[a.frame] = mat(m0) * (1 - s) + mat(m1) * s
                break
    return out


def world_items(doc, time):
    """(frame name, combined matrix, meshes) for every frame."""
    anim = animated_locals(doc, time)
    items = []

    def walk(f, parent):
        m = anim.get(f.name, mat(f.matrix)) @ parent
        items.append((f.name, m, f.meshes))
        for c in f.children:
            walk(c, m)
    for f in doc.frames:
        walk(f, np.eye(4))
    return items


def load_texture(run_dir, name, cache):
    if name not in cache:
        path = os.path.join(run_dir, *name.replace("\\", "/").split("/"))
        img = Image.open(path).convert("RGB")
        cache[name] = np.asarray(img, dtype=float) / 255.0
    return cache[name]


def look_at_view(eye, target):
    return np.linalg.inv(mat(mk.look_at_frame(eye, target)))


def render(run_dir, doc, view, time, cache, flip=False):
    turn = np.diag([-1.0, -1.0, 1.0, 1.0]) if flip else np.eye(4)
    return render_scene(run_dir, [(doc, turn, time)], view, cache)


def render_scene(run_dir, placed, view, cache):
    """Renders (document, world matrix, animation time) entries together."""
    colour = np.ones((H, W, 3)) * np.array([0.82, 0.86, 0.9])
    depth = np.full((H, W), np.inf)
    t = math.tan(FOV / 2)
    sx, sy = 1 / (t * W / H), 1 / t
    items = [(m @ world, meshes) for doc, world, time in placed for _, m, meshes in world_items(doc, time)]
    for m, meshes in items:
        for mesh in meshes:
            p = np.hstack([np.array(mesh.positions), np.ones((len(mesh.positions), 1))]) @ m
            n = np.array(mesh.normals if mesh.normals else [(0, 1, 0)] * len(mesh.positions)) @ m[:3, :3]
            n /= np.linalg.norm(n, axis=1, keepdims=True) + 1e-12
            v = p @ view
            z = v[:, 2]
            px = (v[:, 0] / np.maximum(z, 1e-6) * sx + 1) * W / 2
            py = (1 - v[:, 1] / np.maximum(z, 1e-6) * sy) * H / 2
            uvs = np.array(mesh.uvs) if mesh.uvs else np.zeros((len(mesh.positions), 2))
            shade = 0.35 + 0.65 * np.clip(n @ -LIGHT, 0, 1)
            for fi, face in enumerate(mesh.faces):
                mi = mesh.face_materials[fi] if mesh.face_materials else 0
                mtl = mesh.materials[mi] if mesh.materials else None
                tex = load_texture(run_dir, mtl.texture, cache) if mtl and mtl.texture else None
                diff = np.array(mtl.diffuse[:3]) if mtl else np.array([0.5, 0.5, 0.5])
                for k in range(1, len(face) - 1):
                    tri = [face[0], face[k], face[k + 1]]
                    if min(z[tri]) < 0.01:
                        continue
                    ax, ay = px[tri], py[tri]
                    area = (ax[1] - ax[0]) * (ay[2] - ay[0]) - (ay[1] - ay[0]) * (ax[2] - ax[0])
                    if area <= 0:
                        continue
                    x0, x1 = max(int(ax.min()), 0), min(int(ax.max()) + 1, W)
                    y0, y1 = max(int(ay.min()), 0), min(int(ay.max()) + 1, H)
                    if x0 >= x1 or y0 >= y1:
                        continue
                    X, Y = np.meshgrid(np.arange(x0, x1) + 0.5, np.arange(y0, y1) + 0.5)
                    w0 = ((ax[1] - X) * (ay[2] - Y) - (ay[1] - Y) * (ax[2] - X)) / area
                    w1 = ((ax[2] - X) * (ay[0] - Y) - (ay[2] - Y) * (ax[0] - X)) / area
                    w2 = 1 - w0 - w1
                    inside = (w0 >= 0) & (w1 >= 0) & (w2 >= 0)
                    if not inside.any():
                        continue
                    iz = w0 / z[tri[0]] + w1 / z[tri[1]] + w2 / z[tri[2]]
                    zz = 1 / np.maximum(iz, 1e-9)
                    region = depth[y0:y1, x0:x1]
                    ok = inside & (zz < region)
                    if not ok.any():
                        continue
                    region[ok] = zz[ok]
                    b = [w0 / z[tri[0]] * zz, w1 / z[tri[1]] * zz, w2 / z[tri[2]] * zz]
                    s = b[0] * shade[tri[0]] + b[1] * shade[tri[1]] + b[2] * shade[tri[2]]
                    if tex is not None:
                        u = b[0] * uvs[tri[0], 0] + b[1] * uvs[tri[1], 0] + b[2] * uvs[tri[2], 0]
                        vv = b[0] * uvs[tri[0], 1] + b[1] * uvs[tri[1], 1] + b[2] * uvs[tri[2], 1]
                        th, tw = tex.shape[:2]
                        ti = (np.mod(vv, 1.0) * th).astype(int).clip(0, th - 1)
                        tj = (np.mod(u, 1.0) * tw).astype(int).clip(0, tw - 1)
                        c = tex[ti, tj] * diff
                    else:
                        c = np.broadcast_to(diff, X.shape + (3,))
                    colour[y0:y1, x0:x1][ok] = (c * s[..., None])[ok]
    return Image.fromarray((np.clip(colour, 0, 1) * 255).astype(np.uint8))


def parse_view(doc, view):
    view, flip = (view[:-5], True) if view.endswith("!flip") else (view, False)
    text, _, at = view.partition("@")
    time = float(at) if at else None
    if text == "Camera":
        for name, m, _ in world_items(doc, time if time is not None else 0.0):
            if name and "Camera" in name:
                cam = m
        return np.linalg.inv(cam), time, flip
    e, t = text.split(":")
    return look_at_view(tuple(map(float, e.split(","))), tuple(map(float, t.split(",")))), time, flip


def main():
    run_dir, out, model = sys.argv[1:4]
    doc = xfile.read(model)
    cache = {}
    views = [parse_view(doc, s) for s in sys.argv[4:]]
    sheet = Image.new("RGB", (W * len(views), H))
    for i, (view, time, flip) in enumerate(views):
        sheet.paste(render(run_dir, doc, view, time, cache, flip), (i * W, 0))
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    sheet.save(out)


if __name__ == "__main__":
    main()
