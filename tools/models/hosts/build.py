#!/usr/bin/env python3
"""Writes the two hosts' models and textures into the game's data folder.

    build.py DATA_DIR [--preview SHEET.png]

DATA_DIR/graphics/xfiles/ gets the nine .x files, DATA_DIR/graphics/ the two
textures they name (as paths relative to the game's working directory).
The preview draws every model in a few poses of its animation sets.

Animation time counts frames: one tick per frame (AnimTicksPerSecond 1).
The loader numbers the animation sets from the last one in the file, so each
file lists its sets last-to-first and the rest set, number 0, comes last.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import numpy as np  # noqa: E402

import animate  # noqa: E402
import body  # noqa: E402
import motions as mo  # noqa: E402
import paint  # noqa: E402
import xwrite  # noqa: E402

KEY_STEP = 2
TICKS_PER_SECOND = 1


def _texture_name(host):
    return 'host_%s.tga' % host


def _news(host):
    # Rilla stands right of the middle, Sobelin left of it: each points with the
    # hand nearer the middle and waves with the outer one.
    near = (lambda m: m) if host == 'rilla' else mo.mirror_keys
    far = mo.mirror_keys if host == 'rilla' else (lambda m: m)
    return [
        ('Rest', animate.rest()),
        ('Nod', animate.Motion(mo.NOD, mo.STAND)),
        ('Wave', animate.Motion(far(mo.WAVE), mo.STAND)),
        ('Point', animate.Motion(near(mo.POINT), mo.STAND)),
        ('Bow', animate.Motion(mo.BOW, mo.STAND)),
        ('Surprise', animate.Motion(mo.SURPRISE, mo.STAND)),
        ('Laugh', animate.Motion(mo.LAUGH, mo.STAND)),
    ]


def _seiza(motion):
    return [('Seiza', animate.Motion(motion, mo.SEIZA, mo.BREATH, loop=True))]


# file: (host, [(set name, motion), ...] numbered from 0 as the program sees them)
FILES = {
    'rilla_news.x': ('rilla', _news('rilla')),
    'sobelin_news.x': ('sobelin', _news('sobelin')),
    'rilla_seiza_player.x': ('rilla', _seiza(mo.PLAYER)),
    'sobelin_seiza_player.x': ('sobelin', _seiza(mo.mirror_keys(mo.PLAYER))),
    'rilla_seiza_announcer.x': ('rilla', _seiza(mo.mirror_keys(mo.ANNOUNCER))),
    'sobelin_seiza_announcer.x': ('sobelin', _seiza(mo.ANNOUNCER)),
    'rilla_umauma.x': ('rilla', [('Dance', animate.Motion(mo.UMAUMA, mo.STAND, loop=True))]),
    'sobelin_umauma.x': ('sobelin', [('Dance', animate.Motion(mo.mirror_keys(mo.UMAUMA), mo.STAND,
                                                              loop=True))]),
    'sobelin_formula.x': ('sobelin', [('Cheer', animate.Motion(mo.CHEER, mo.STAND, loop=True))]),
}


def bake(skel, motion):
    """Local matrices of every bone every KEY_STEP ticks, ends included."""
    times = list(range(0, motion.length, KEY_STEP)) + [motion.length]
    tracks = {name: [] for name in skel.names}
    for t in times:
        locals_ = skel.local_matrices(motion.pose(t))
        for name, m in zip(skel.names, locals_):
            tracks[name].append((t, m))
    return tracks


def write_model(path, host, sets, built):
    skel, mesh = built
    pos, nrm, uvs, faces, face_mat = mesh.arrays()
    w = xwrite.Writer()
    w.ticks_per_second(TICKS_PER_SECOND)
    bind = skel.bind_matrices()
    top = host.capitalize()

    def bone(depth, i):
        def children(d):
            for c in skel.children(i):
                bone(d, c)
        w.frame(depth, skel.names[i], skel.local_matrices({})[i], children)

    def body_frames(d):
        w.frame(d, top + '_Body', np.identity(4),
                lambda dd: w.mesh(dd, top + '_Mesh', pos, nrm, uvs, faces, face_mat, body.MATERIALS,
                                  'data/graphics/' + _texture_name(host),
                                  (skel.names, mesh.weights, bind)))
        bone(d, 0)

    w.frame(0, top, np.identity(4), body_frames)
    for name, motion in reversed(sets):
        w.animation_set(name, bake(skel, motion), motion.loop)
    with open(path, 'w', newline='\r\n') as f:
        f.write(w.text())


def main(argv):
    data = argv[1]
    xdir = os.path.join(data, 'graphics', 'xfiles')
    os.makedirs(xdir, exist_ok=True)
    built = {h: body.build(h) for h in ('rilla', 'sobelin')}
    for host in built:
        paint.paint(host).save(os.path.join(data, 'graphics', _texture_name(host)))
    for name, (host, sets) in FILES.items():
        write_model(os.path.join(xdir, name), host, sets, built[host])
    if len(argv) > 3 and argv[2] == '--preview':
        import preview_sheet
        preview_sheet.write(argv[3], FILES, built, data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
