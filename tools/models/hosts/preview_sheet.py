"""The hosts' preview sheets: one row per model, its animation sets at a few
times, each figure placed and seen as its scene places and sees it; and,
when the studio stage has been built, the scenes themselves: the hosts drawn
over the stage as the introduction, the eye-catch and the dancing inset see
them (the stage drawn by the models' own preview renderer)."""
import math
import os

import numpy as np
from PIL import Image, ImageDraw

import rig
import softrender

# file: (world placement (rotation about y, translation), eye, look-at, field of view)
VIEWS = {
    'rilla_news.x': (0.25, (0.75, 0.1, 0.9), (0, 1, -1.7), (0.75, 0.62, 0.9), 0.42),
    'sobelin_news.x': (-0.25, (-0.75, 0.1, 0.9), (0, 1, -1.7), (-0.75, 0.62, 0.9), 0.42),
    'rilla_seiza_player.x': (-math.pi / 2, (-0.6, 0.1, -0.725), (0, 0.9, -2.4), (-0.6, 0.35, -0.725), 0.5),
    'sobelin_seiza_player.x': (math.pi / 2, (0.6, 0.1, -0.725), (0, 0.9, -2.4), (0.6, 0.35, -0.725), 0.5),
    'sobelin_seiza_announcer.x': (-0.2, (-0.6, 0.1, 0.9), (0, 0.9, -1.6), (-0.6, 0.45, 0.9), 0.34),
    'rilla_seiza_announcer.x': (0.2, (0.6, 0.1, 0.9), (0, 0.9, -1.6), (0.6, 0.45, 0.9), 0.34),
    'rilla_umauma.x': (0.25, (0.6, -0.05, 0.9), (0, 1, -1.7), (0.6, 0.64, 0.9), 0.42),
    'sobelin_umauma.x': (-0.25, (-0.6, -0.05, 0.9), (0, 1, -1.7), (-0.6, 0.64, 0.9), 0.42),
    'sobelin_formula.x': (0.0, (0, 0, 0), (0.5, 0.9, -1.8), (0, 0.56, 0), 0.62),
}


def _times(name, motion):
    if name == 'Rest':
        return [0, 120]
    if motion.loop:
        n = 4 if motion.length <= 60 else 6
        return [motion.length * k / n for k in range(n)]
    return [round(motion.length * f) for f in (0.25, 0.5)]


# (file, rotation about y, translation, set, time speed) of each scene's figures
INTRO = [('rilla_news.x', 0.25, (0.75, 0.1, 0.9), 1.0), ('sobelin_news.x', -0.25, (-0.75, 0.1, 0.9), 1.0)]
EYECATCH = [('rilla_seiza_player.x', -math.pi / 2, (-0.6, 0.1, -0.725), 1.0),
            ('sobelin_seiza_player.x', math.pi / 2, (0.6, 0.1, -0.725), 0.95),
            ('sobelin_seiza_announcer.x', -0.2, (-0.6, 0.1, 0.9), 1.0),
            ('rilla_seiza_announcer.x', 0.2, (0.6, 0.1, 0.9), 1.0)]
INSET = [('rilla_umauma.x', 0.25, (0.6, -0.05, 0.9), 1 / 1.5),
         ('sobelin_umauma.x', -0.25, (-0.6, -0.05, 0.9), 1 / 1.5)]
STUDIO_EYE, STUDIO_TARGET = (0, 1, -1.7), (0, 0.65, 1.7)


def _scene(stage_view, figures, files, built, textures, frame, sets=(0, 0)):
    stage_preview, stage, run_dir = stage_view[:3]
    view, stage_time = stage_view[3:]
    base = np.asarray(stage_preview.render(run_dir, stage, view, stage_time, {})).astype(float)
    h, w = base.shape[:2]
    for (fname, angle, pos, speed), set_index in zip(figures, sets):
        host, anim_sets = files[fname]
        skel, mesh = built[host]
        motion = anim_sets[set_index][1]
        world = rig.affine(rig.rotation_y(math.degrees(angle)), pos)
        img = softrender.render(skel, mesh, textures[host], motion.pose(frame * speed), None, None,
                                size=(w, h), world=world, view=view)
        base = np.where(np.isnan(img), base, img)
    return Image.fromarray(base.clip(0, 255).astype(np.uint8))


def write_scenes(path, files, built, run_dir, models_dir, textures):
    import sys
    sys.path.append(models_dir)
    import preview as stage_preview
    import xfile
    stage = xfile.read(os.path.join(run_dir, 'data', 'graphics', 'xfiles', 'stage.x'))
    studio = stage_preview.look_at_view(STUDIO_EYE, STUDIO_TARGET)
    frames = []
    for sets, t in (((0, 0), 0), ((2, 3), 26), ((1, 4), 40), ((5, 6), 14)):
        frames.append(_scene((stage_preview, stage, run_dir, studio, 0.0), INTRO, files, built,
                             textures, t, sets))
    for frame in (60, 180, 300, 359):
        view = stage_preview.parse_view(stage, 'Camera@%g' % (frame / 6.0))[0]
        frames.append(_scene((stage_preview, stage, run_dir, view, frame / 6.0), EYECATCH, files,
                             built, textures, frame, (0, 0, 0, 0)))
    for frame in (0, 30, 60, 150):
        frames.append(_scene((stage_preview, stage, run_dir, studio, 0.0), INSET, files, built,
                             textures, frame))
    softrender.sheet(frames, 4).save(path)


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
    run_dir = os.path.dirname(os.path.dirname(os.path.dirname(xdir)))
    if os.path.isfile(os.path.join(xdir, 'stage.x')):
        textures = {h: Image.open(os.path.join(xdir, 'host_%s.tga' % h)) for h in built}
        write_scenes(os.path.splitext(path)[0] + '_scenes.png', files, built, run_dir,
                     os.path.dirname(os.path.dirname(os.path.abspath(__file__))), textures)
