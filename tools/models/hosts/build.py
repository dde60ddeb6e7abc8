#!/usr/bin/env python3
"""Writes the two hosts' models and textures into the game's data folder.

    build.py GAME_DIR [--preview SHEET.png]

GAME_DIR/data/graphics/xfiles/ gets the nine .x files and the two textures
they name (as paths relative to the game's run directory).
The preview draws every model in a few poses of its animation sets.

Animation time counts frames: one tick per frame (AnimTicksPerSecond 1).
The loader numbers the animation sets from the last one in the file, so each
file lists its sets last-to-first and the rest set, number 0, comes last.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.append(os.path.dirname(HERE))   # the shared X-file writer

import numpy as np  # noqa: E402

import animate  # noqa: E402
import body  # noqa: E402
import motions as mo  # noqa: E402
import paint  # noqa: E402
import xfile  # noqa: E402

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
    return [('Seiza', animate.Motion(motion, mo.SEIZA, mo.BREATH, loop=True, blinks=mo.SEIZA_BLINKS))]


# How far above its placement each figure's floor lies. Every scene places its
# figures at the top of the studio's dais (y = 0.1): the hosts of the news and the
# eye-catch stand or kneel on the cushions there (0.025 thick); the dancers are
# placed at y = -0.05 and so are lifted onto the same cushions (0.175); the hint
# figure is placed on the board's playing surface itself.
CUSHION = 0.025
LIFT = {'news': CUSHION, 'seiza': CUSHION, 'umauma': 0.15 + CUSHION, 'formula': 0.0}


def _lifted(sets, lift):
    for _, motion in sets:
        motion.base = dict(motion.base)
        motion.base['@Root'] = (0.0, lift, 0.0)
    return sets


def _file(name, host, sets):
    return name, (host, _lifted(sets, LIFT[name[:-2].split('_')[1]]))


# file: (host, [(set name, motion), ...] numbered from 0 as the program sees them)
FILES = dict([
    _file('rilla_news.x', 'rilla', _news('rilla')),
    _file('sobelin_news.x', 'sobelin', _news('sobelin')),
    _file('rilla_seiza_player.x', 'rilla', _seiza(mo.PLAYER)),
    _file('sobelin_seiza_player.x', 'sobelin', _seiza(mo.mirror_keys(mo.PLAYER))),
    _file('rilla_seiza_announcer.x', 'rilla', _seiza(mo.mirror_keys(mo.ANNOUNCER))),
    _file('sobelin_seiza_announcer.x', 'sobelin', _seiza(mo.ANNOUNCER)),
    _file('rilla_umauma.x', 'rilla', [('Dance', animate.Motion(mo.UMAUMA, mo.STAND, loop=True, blinks=mo.DANCE_BLINKS))]),
    _file('sobelin_umauma.x', 'sobelin',
          [('Dance', animate.Motion(mo.mirror_keys(mo.UMAUMA), mo.STAND, loop=True,
                                     blinks=mo.DANCE_BLINKS))]),
    _file('sobelin_formula.x', 'sobelin', [('Cheer', animate.Motion(mo.CHEER, mo.STAND, loop=True))]),
])


def bake(skel, motion):
    """Local matrices of every bone every KEY_STEP ticks, ends included."""
    times = list(range(0, motion.length, KEY_STEP)) + [motion.length]
    tracks = {name: [] for name in skel.names}
    for t in times:
        locals_ = skel.local_matrices(motion.pose(t))
        for name, m in zip(skel.names, locals_):
            tracks[name].append((t, m))
    return tracks


def _flat(m):
    return tuple(float(x) for x in np.asarray(m).reshape(-1))


def write_model(path, host, sets, built):
    skel, mesh = built
    pos, nrm, uvs, faces, face_mat = mesh.arrays()
    bind = skel.bind_matrices()
    texture = 'data/graphics/xfiles/' + _texture_name(host)
    materials = [xfile.Material(diffuse=m['diffuse'], emissive=m['emissive'], texture=texture)
                 for m in body.MATERIALS]
    per_bone = {}
    for v, infl in enumerate(mesh.weights):
        for bone, w in infl.items():
            per_bone.setdefault(bone, []).append((v, w))
    # one normal per vertex, indexed like the positions: a loader that sees two
    # normals for one position splits it into vertices that lose their bone weights
    skin = [xfile.SkinWeights(skel.names[b], [v for v, _ in e], [w for _, w in e],
                              _flat(np.linalg.inv(bind[b])))
            for b, e in sorted(per_bone.items())]
    top = host.capitalize()
    xmesh = xfile.Mesh(top + '_Mesh', pos.tolist(), faces.tolist(), normals=nrm.tolist(),
                       uvs=uvs.tolist(), materials=materials, face_materials=face_mat.tolist(),
                       skin=skin)
    rest = skel.local_matrices({})

    def bone(i):
        return xfile.Frame(skel.names[i], _flat(rest[i]), children=[bone(c) for c in skel.children(i)])

    root = xfile.Frame(top, children=[xfile.Frame(top + '_Body', meshes=[xmesh]), bone(0)])
    anim_sets = []
    for name, motion in reversed(sets):
        tracks = bake(skel, motion)
        anim_sets.append(xfile.AnimationSet(name, [
            xfile.Animation(frame, [xfile.AnimationKey(xfile.MATRIX, [(t, _flat(m)) for t, m in keys])],
                            closed=motion.loop)
            for frame, keys in tracks.items()]))
    xfile.write(path, [root], anim_sets, TICKS_PER_SECOND)


def main(argv):
    game = argv[1]
    xdir = os.path.join(game, 'data', 'graphics', 'xfiles')
    os.makedirs(xdir, exist_ok=True)
    built = {h: body.build(h) for h in ('rilla', 'sobelin')}
    for host in built:
        paint.paint(host).save(os.path.join(xdir, _texture_name(host)))
    for name, (host, sets) in FILES.items():
        write_model(os.path.join(xdir, name), host, sets, built[host])
    if len(argv) > 3 and argv[2] == '--preview':
        import preview_sheet
        preview_sheet.write(argv[3], FILES, built, xdir)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
