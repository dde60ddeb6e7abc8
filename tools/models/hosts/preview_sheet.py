"""The hosts' preview sheet: one row per model, its animation sets at a few
times, each figure placed and seen as its scene places and sees it."""
import math
import os

from PIL import Image, ImageDraw

import softrender
import rig

# file: (world placement (rotation about y, translation), eye, look-at, field of view)
VIEWS = {
    'rilla_news.x': (0.25, (0.75, 0.1, 0.9), (0, 1, -1.7), (0.75, 0.62, 0.9), 0.42),
    'sobelin_news.x': (-0.25, (-0.75, 0.1, 0.9), (0, 1, -1.7), (-0.75, 0.62, 0.9), 0.42),
    'rilla_seiza_player.x': (-math.pi / 2, (-0.6, 0.1, -0.725), (0, 0.9, -2.4), (-0.6, 0.35, -0.725), 0.5),
    'sobelin_seiza_player.x': (math.pi / 2, (0.6, 0.1, -0.725), (0, 0.9, -2.4), (0.6, 0.35, -0.725), 0.5),
    'sobelin_seiza_announcer.x': (-0.2, (-0.6, 0.1, 0.9), (0, 0.9, -1.6), (-0.6, 0.45, 0.9), 0.34),
    'rilla_seiza_announcer.x': (0.2, (0.6, 0.1, 0.9), (0, 0.9, -1.6), (0.6, 0.45, 0.9), 0.34),
    'rilla_umauma.x': (0.25, (0.6, -0.05, 0.9), (0, 1, -1.7), (0.6, 0.47, 0.9), 0.42),
    'sobelin_umauma.x': (-0.25, (-0.6, -0.05, 0.9), (0, 1, -1.7), (-0.6, 0.47, 0.9), 0.42),
    'sobelin_formula.x': (0.0, (0, 0, 0), (0.5, 0.9, -1.8), (0, 0.5, 0), 0.5),
}


def _times(name, motion):
    if name == 'Rest':
        return [0, 120]
    if motion.loop:
        n = 4 if motion.length <= 60 else 6
        return [motion.length * k / n for k in range(n)]
    return [round(motion.length * f) for f in (0.25, 0.5)]


def write(path, files, built, xdir):
    rows = []
    for fname, (host, sets) in files.items():
        skel, mesh = built[host]
        tex = Image.open(os.path.join(xdir, 'host_%s.tga' % host))
        angle, pos, eye, target, fov = VIEWS[fname]
        world = rig.affine(rig.rotation_y(math.degrees(angle)), pos)
        frames = []
        for set_name, motion in sets:
            for t in _times(set_name, motion):
                im = softrender.to_image(softrender.render(skel, mesh, tex, motion.pose(t), eye, target,
                                                           fov=fov, size=(150, 200), world=world))
                ImageDraw.Draw(im).text((4, 4), '%s %s' % (set_name, int(t)), fill=(0, 0, 0))
                frames.append(im)
        row = softrender.sheet(frames, len(frames))
        ImageDraw.Draw(row).text((4, 188), fname, fill=(90, 90, 90))
        rows.append(row)
    width = max(r.size[0] for r in rows)
    out = Image.new('RGB', (width, sum(r.size[1] for r in rows)), (255, 255, 255))
    y = 0
    for r in rows:
        out.paste(r, (0, y))
        y += r.size[1]
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    out.save(path)
