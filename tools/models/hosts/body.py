"""Builds a host's skinned mesh from smooth parts bound to the skeleton."""
import math

import numpy as np

import hosts
from mesh import Mesh, blend, chain, ellipsoid, smoothstep, tube
from rig import Skeleton

# Every material shows the host's texture; emissive lifts the shadow side so the
# hosts keep their flat, bright toon colours under the scenes' lights.
MATERIALS = [
    {'name': 'skin', 'diffuse': (0.78, 0.78, 0.78, 1.0), 'emissive': (0.3, 0.3, 0.3)},
    {'name': 'hair', 'diffuse': (0.8, 0.8, 0.8, 1.0), 'emissive': (0.28, 0.28, 0.28)},
    {'name': 'clothes', 'diffuse': (0.78, 0.78, 0.78, 1.0), 'emissive': (0.3, 0.3, 0.3)},
]
SKIN, HAIR, CLOTHES = 0, 1, 2


def build(host):
    skel = Skeleton(hosts.bones(host), {'Lids': hosts.LIDS_OPEN})
    b = skel.index
    mesh = Mesh(MATERIALS)
    head_c = np.array(hosts.HEAD_CENTRE)
    head_r = np.array(hosts.HEAD_RADII)

    # Head: the face is painted on the front of its lat-long map.
    first = len(mesh.positions)
    chin = lambda az, pol: 1.0 - 0.07 * smoothstep((pol - 1.9) / 1.2)  # noqa: E731
    ellipsoid(mesh, head_c, head_r, 22, 12, 'head', lambda p: {b['Head']: 1.0}, SKIN, scale=chin)
    # the lids lie on the head's surface in the bind pose, over the painted eyes
    for s in (-1, 1):
        az = math.pi + s * 0.37
        ellipsoid(mesh, head_c, head_r * 1.004, 6, 3, 'lid', lambda p: {b['Lids']: 1.0}, SKIN,
                  scale=chin, patch=(az - 0.2, az + 0.2, 1.47, 2.0))

    _hair(mesh, host, b, head_c, head_r)
    for i in range(first, len(mesh.positions)):
        mesh.positions[i] = mesh.positions[i] - (0.0, hosts.HEAD_DROP, 0.0)
    _torso(mesh, host, b)
    for side in (1, -1):
        _arm(mesh, host, b, side)
        _leg(mesh, host, b, side)
    return skel, mesh


def _hair(mesh, host, b, head_c, head_r):
    head = {b['Head']: 1.0}
    rilla = host == 'rilla'

    def edge(az):
        away = abs(math.pi - az)          # 0 at the face, pi at the back of the head
        front = 1.22 if rilla else 1.12
        sides = 1.95 if rilla else 1.75
        e = front + (sides - front) * smoothstep((away - 0.35) / 0.9)
        e += (2.25 - sides) * smoothstep((away - 1.8) / 1.0)
        # pointed locks along the fringe
        strands = 7 if rilla else 5
        lock = abs(math.sin(away * strands * 0.5 * math.pi / 1.2))
        e += (0.16 if rilla else 0.2) * (1 - lock) * (1 - smoothstep((away - 0.9) / 0.6))
        if not rilla:   # a side-swept fringe: longer on the viewer's left
            e += 0.12 * smoothstep((az - math.pi) / 0.8) * (1 - smoothstep((away - 1.0) / 0.5))
        return e

    def swell(az, pol):
        return 1.075 + 0.05 * (pol / edge(az)) ** 3 + 0.02 * smoothstep((1.0 - pol) / 1.0)

    ellipsoid(mesh, head_c + (0, 0.008, 0.006), head_r, 24, 8, 'hair', lambda p: head, HAIR,
              polar_end=edge, scale=swell)

    if rilla:
        for s, sfx in ((1, 'L'), (-1, 'R')):
            bones = [b['Tail_%s%d' % (sfx, k)] for k in (1, 2, 3)]
            path = [(s * 0.15, 0.875, 0.03), (s * 0.185, 0.80, 0.045), (s * 0.2, 0.72, 0.055),
                    (s * 0.205, 0.63, 0.06), (s * 0.2, 0.54, 0.06), (s * 0.19, 0.47, 0.055)]
            radii = [(0.028, 0.03), (0.045, 0.042), (0.048, 0.044), (0.042, 0.04),
                     (0.03, 0.03), (0.012, 0.012)]
            tube(mesh, path, radii, 10, 'tail',
                 lambda t, p, bones=bones: chain(t, bones, [0.3, 0.66], 0.2), HAIR)
            # a bow tying each tail
            for dz in (-1, 1):
                ellipsoid(mesh, (s * 0.16, 0.885, 0.03 + dz * 0.03), (0.014, 0.022, 0.03), 6, 4,
                          'accent', lambda p: head, CLOTHES)
    else:
        bones = [b['Tail_1'], b['Tail_2'], b['Tail_3']]
        path = [(0, 0.86, 0.14), (0, 0.80, 0.185), (0, 0.72, 0.2), (0, 0.63, 0.205),
                (0, 0.55, 0.2), (0, 0.49, 0.19)]
        radii = [(0.035, 0.03), (0.05, 0.04), (0.05, 0.042), (0.044, 0.038), (0.03, 0.026),
                 (0.01, 0.01)]
        tube(mesh, path, radii, 10, 'tail', lambda t, p: chain(t, bones, [0.3, 0.66], 0.2), HAIR)
        ellipsoid(mesh, (0, 0.872, 0.142), (0.03, 0.018, 0.018), 8, 6, 'accent',
                  lambda p: head, CLOTHES)
        tuft = [b['Tuft_1'], b['Tuft_2']]
        tube(mesh, [(0, 0.93, -0.005), (0.005, 0.975, -0.02), (0.025, 1.005, -0.035),
                    (0.05, 1.0, -0.045)],
             [(0.014, 0.01), (0.012, 0.009), (0.009, 0.007), (0.003, 0.003)], 6, 'tail',
             lambda t, p: chain(t, tuft, [0.45], 0.3), HAIR, front=(0, 0, -1))


def _torso(mesh, host, b):
    rilla = host == 'rilla'
    rings = [(0.30, 0.07, 0.056), (0.33, 0.082, 0.064), (0.37, 0.084, 0.066), (0.41, 0.074, 0.058),
             (0.45, 0.072, 0.056), (0.49, 0.079, 0.061), (0.53, 0.082, 0.062), (0.56, 0.078, 0.056),
             (0.578, 0.058, 0.046), (0.595, 0.032, 0.031), (0.63, 0.029, 0.029), (0.68, 0.028, 0.028)]
    bones = [b['Hips'], b['Spine'], b['Chest'], b['Neck'], b['Head']]
    y0, y1 = rings[0][0], rings[-1][0]
    joints = [(y - y0) / (y1 - y0) for y in (0.40, 0.47, 0.585, 0.64)]
    tube(mesh, [(0, y, 0) for y, _, _ in rings], [(a, c) for _, a, c in rings], 16, 'torso',
         lambda t, p: chain(t, bones, joints, 0.1), CLOTHES, front=(0, 0, -1),
         cap_end=False, v_range=(1.0, 0.0))

    # Skirt (Rilla) or coat tails (Sobelin): the front follows the thighs a little so
    # that it stays over the legs when she sits or bows.
    front_bone = b['Skirt_F'] if rilla else b['Coat_F']
    back_bone = b['Skirt_B'] if rilla else b['Coat_B']
    if rilla:
        rings = [(0.40, 0.076, 0.06), (0.36, 0.1, 0.082), (0.31, 0.128, 0.108), (0.255, 0.15, 0.128)]
    else:
        rings = [(0.42, 0.075, 0.059), (0.37, 0.1, 0.08), (0.32, 0.114, 0.09), (0.28, 0.12, 0.094)]

    def weight(t, p):
        s = smoothstep(t * 1.2)
        w = {b['Hips']: 1.0 - s}
        z = -p[2] / max(abs(p[2]) + abs(p[0]), 1e-6)     # 1 at the front, -1 at the back
        if z > 0:
            xl = smoothstep(0.5 + p[0] / 0.12)
            w[b['Thigh_L']] = s * 0.55 * z * xl
            w[b['Thigh_R']] = s * 0.55 * z * (1 - xl)
            w[front_bone] = s * (1 - 0.55 * z)
        else:
            w[back_bone] = s
        return {k: v for k, v in w.items() if v > 1e-4}

    tube(mesh, [(0, y, 0) for y, _, _ in rings], [(a, c) for _, a, c in rings], 20, 'skirt',
         weight, CLOTHES, cap_start=False, cap_end=False)


def _arm(mesh, host, b, side):
    sfx = 'L' if side > 0 else 'R'
    bones = [b['Shoulder_' + sfx], b['UpperArm_' + sfx], b['ForeArm_' + sfx], b['Hand_' + sfx]]
    path = [(side * 0.055, 0.565, 0), (side * 0.085, 0.555, 0), (side * 0.095, 0.505, 0),
            (side * 0.105, 0.455, 0), (side * 0.112, 0.41, 0), (side * 0.12, 0.36, 0)]
    if host == 'rilla':   # puffed short sleeves
        radii = [(0.03, 0.03), (0.04, 0.038), (0.036, 0.034), (0.024, 0.024), (0.021, 0.021),
                 (0.019, 0.019)]
    else:
        radii = [(0.03, 0.03), (0.034, 0.032), (0.03, 0.029), (0.027, 0.026), (0.025, 0.024),
                 (0.023, 0.022)]
    tube(mesh, path, radii, 10, 'arm', lambda t, p: chain(t, bones, [0.12, 0.58, 0.98], 0.16),
         CLOTHES, front=(0, 0, -1))
    hand = b['Hand_' + sfx]
    ellipsoid(mesh, (side * 0.125, 0.328, -0.002), (0.022, 0.034, 0.02), 8, 6, 'skin',
              lambda p: {hand: 1.0}, SKIN)


def _leg(mesh, host, b, side):
    sfx = 'L' if side > 0 else 'R'
    bones = [b['Hips'], b['Thigh_' + sfx], b['Shin_' + sfx], b['Foot_' + sfx]]
    x = side * 0.052
    wide = 1.0 if host == 'rilla' else 1.05
    rings = [(0.37, 0.05), (0.33, 0.05), (0.28, 0.046), (0.23, 0.04), (0.19, 0.035),
             (0.15, 0.037), (0.10, 0.032), (0.06, 0.026)]
    y0, y1 = rings[0][0], rings[-1][0]
    joints = [(y0 - y) / (y0 - y1) for y in (0.35, 0.19, 0.055)]
    tube(mesh, [(x, y, 0) for y, _ in rings], [(r * wide, r * wide) for _, r in rings], 10, 'leg',
         lambda t, p: chain(t, bones, joints, 0.14), CLOTHES, front=(0, 0, -1))
    foot = b['Foot_' + sfx]
    ellipsoid(mesh, (x, 0.03, -0.022), (0.034, 0.03, 0.056), 10, 6, 'shoe',
              lambda p: {foot: 1.0}, CLOTHES)
