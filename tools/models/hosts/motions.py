"""The hosts' motions as key lists.

A pose names bones with rotations in degrees (rx, ry, rz; see rig.py for the
directions) and, with '@bone', translations in scene units. Keys are written
as changes from a base pose (standing, or kneeling in seiza) at a time in
ticks; one tick is one frame of the scenes, which advance the animation by one
per frame (the dance by 1 / 1.5). Between keys the channels follow smooth
Catmull-Rom curves; a loop wraps its curve around its end so it repeats
without a seam. Gestures start and end on their base pose, with a small
counter-move before the main move and a little overshoot after it.

Gestures are written for the hand on the character's right (the one nearer
the middle of the studio for Rilla); mirror() gives the other side.
"""
import math

# ---------------------------------------------------------------------------
# Base poses

STAND = {
    'UpperArm_L': (4, 0, -5), 'UpperArm_R': (4, 0, 5),
    'ForeArm_L': (12, 0, 0), 'ForeArm_R': (12, 0, 0),
    'Hand_L': (0, 0, 4), 'Hand_R': (0, 0, -4),
}

# Knees folded under, sitting on the heels, hands resting on the thighs.
SEIZA = {
    '@Hips': (0.0, -0.245, 0.03),
    'Spine': (-4, 0, 0), 'Chest': (2, 0, 0), 'Head': (4, 0, 0),
    'Thigh_L': (70, 0, -2), 'Thigh_R': (70, 0, 2),
    'Shin_L': (-158, 0, 0), 'Shin_R': (-158, 0, 0),
    'Foot_L': (-100, 0, 0), 'Foot_R': (-100, 0, 0),
    'UpperArm_L': (16, 0, -2), 'UpperArm_R': (16, 0, 2),
    'ForeArm_L': (40, 0, -6), 'ForeArm_R': (40, 0, 6),
    'Hand_L': (14, 0, 0), 'Hand_R': (14, 0, 0),
    'Skirt_F': (-55, 0, 0), 'Skirt_B': (12, 0, 0),
    'Coat_F': (-50, 0, 0), 'Coat_B': (12, 0, 0),
}

# ---------------------------------------------------------------------------
# Idle layers: (bone, channel, amplitude, period in ticks, phase in turns);
# channel 0-2 rotate, 3-5 translate.

BREATH = [
    ('Chest', 0, 1.6, 120, 0.0), ('Spine', 0, 0.6, 120, 0.05),
    ('Neck', 0, -0.8, 120, 0.1),
    ('Shoulder_L', 2, 1.2, 120, 0.0), ('Shoulder_R', 2, -1.2, 120, 0.0),
    ('UpperArm_L', 2, -0.8, 120, 0.1), ('UpperArm_R', 2, 0.8, 120, 0.1),
]

SWAY = [
    ('Hips', 2, 1.4, 240, 0.0), ('Spine', 2, -0.8, 240, 0.05), ('Chest', 2, -0.6, 240, 0.1),
    ('Head', 2, 2.6, 240, 0.35), ('Head', 1, 2.0, 240, 0.6), ('Head', 0, 1.0, 120, 0.3),
    ('ForeArm_L', 0, 2.0, 240, 0.2), ('ForeArm_R', 0, 2.0, 240, 0.7),
    ('Thigh_L', 2, -1.4, 240, 0.0), ('Thigh_R', 2, -1.4, 240, 0.0),
]

# Blinks (ticks) of the looping sets: twice in the rest, once a double blink.
REST_BLINKS = (70, 184, 196)
SEIZA_BLINKS = (50, 170)
DANCE_BLINKS = (45, 125)

# ---------------------------------------------------------------------------
# Gestures of the news show: (ticks, [(time, pose change), ...])

NOD = (40, [
    (0, {}),
    (6, {'Head': (5, 0, 0), 'Neck': (2, 0, 0)}),
    (15, {'Head': (-20, 0, 2), 'Neck': (-7, 0, 0), 'Chest': (-2, 0, 0)}),
    (22, {'Head': (-3, 0, 1)}),
    (28, {'Head': (-11, 0, 1), 'Neck': (-3, 0, 0)}),
    (36, {'Head': (1, 0, 0)}),
    (40, {}),
])

WAVE = (90, [
    (0, {}),
    (6, {'UpperArm_R': (0, 0, 8), 'Chest': (0, 0, 1)}),
    (16, {'UpperArm_R': (16, 0, -130), 'ForeArm_R': (0, 0, -40), 'Hand_R': (0, 0, 10),
          'Head': (2, -4, 7), 'Chest': (0, 0, 3), 'Hips': (0, 0, -1.5)}),
    (26, {'UpperArm_R': (16, 0, -134), 'ForeArm_R': (0, 0, -46), 'Hand_R': (0, 0, -14),
          'Head': (2, -4, 8), 'Chest': (0, 0, 3), 'Hips': (0, 0, -1.5)}),
    (36, {'UpperArm_R': (16, 0, -130), 'ForeArm_R': (0, 0, -10), 'Hand_R': (0, 0, 14),
          'Head': (2, -4, 6), 'Chest': (0, 0, 3), 'Hips': (0, 0, -1.5)}),
    (46, {'UpperArm_R': (16, 0, -134), 'ForeArm_R': (0, 0, -46), 'Hand_R': (0, 0, -14),
          'Head': (2, -4, 8), 'Chest': (0, 0, 3), 'Hips': (0, 0, -1.5)}),
    (56, {'UpperArm_R': (16, 0, -130), 'ForeArm_R': (0, 0, -10), 'Hand_R': (0, 0, 14),
          'Head': (2, -4, 6), 'Chest': (0, 0, 3), 'Hips': (0, 0, -1.5)}),
    (70, {'UpperArm_R': (8, 0, -35), 'ForeArm_R': (20, 0, -10), 'Head': (0, 0, 2)}),
    (80, {'UpperArm_R': (-2, 0, 4), 'ForeArm_R': (-4, 0, 0)}),
    (90, {}),
])


POINT = (80, [
    (0, {}),
    (7, {'UpperArm_R': (-10, 0, 6), 'Chest': (2, 4, 0), 'Head': (2, 0, 0)}),
    (18, {'UpperArm_R': (78, 14, -14), 'ForeArm_R': (-8, 0, 0), 'Hand_R': (-10, 0, 0),
          'Chest': (-3, -8, 0), 'Spine': (-2, -4, 0), 'Head': (-8, 14, 0)}),
    (24, {'UpperArm_R': (72, 14, -14), 'ForeArm_R': (-4, 0, 0), 'Hand_R': (-6, 0, 0),
          'Chest': (-3, -8, 0), 'Spine': (-2, -4, 0), 'Head': (-10, 16, 0)}),
    (50, {'UpperArm_R': (74, 14, -14), 'ForeArm_R': (-4, 0, 0), 'Hand_R': (-6, 0, 0),
          'Chest': (-3, -8, 0), 'Spine': (-2, -4, 0), 'Head': (-6, 10, 4)}),
    (66, {'UpperArm_R': (6, 0, 0), 'ForeArm_R': (14, 0, 0), 'Head': (0, 2, 0)}),
    (74, {'UpperArm_R': (-3, 0, 2), 'ForeArm_R': (-4, 0, 0)}),
    (80, {}),
])

BOW = (90, [
    (0, {}),
    (8, {'Spine': (3, 0, 0), 'Head': (3, 0, 0), '@Hips': (0, 0.004, 0)}),
    (16, {'UpperArm_L': (14, 0, 12), 'UpperArm_R': (14, 0, -12),
          'ForeArm_L': (30, 0, -18), 'ForeArm_R': (30, 0, 18)}),
    # the legs turn back against the hips, so the feet stay where they stand
    (32, {'Hips': (-6, 0, 0), 'Spine': (-12, 0, 0), 'Chest': (-9, 0, 0), 'Neck': (-4, 0, 0),
          'Head': (-6, 0, 0), 'UpperArm_L': (26, 0, 12), 'UpperArm_R': (26, 0, -12),
          'ForeArm_L': (30, 0, -18), 'ForeArm_R': (30, 0, 18),
          'Thigh_L': (6, 0, 0), 'Thigh_R': (6, 0, 0)}),
    (54, {'Hips': (-7, 0, 0), 'Spine': (-13, 0, 0), 'Chest': (-10, 0, 0), 'Neck': (-4, 0, 0),
          'Head': (-7, 0, 0), 'UpperArm_L': (27, 0, 12), 'UpperArm_R': (27, 0, -12),
          'ForeArm_L': (30, 0, -18), 'ForeArm_R': (30, 0, 18),
          'Thigh_L': (7, 0, 0), 'Thigh_R': (7, 0, 0)}),
    (72, {'Spine': (2, 0, 0), 'Chest': (2, 0, 0), 'Head': (4, 0, 0),
          'UpperArm_L': (6, 0, 4), 'UpperArm_R': (6, 0, -4)}),
    (82, {'Head': (-1, 0, 0)}),
    (90, {}),
])

SURPRISE = (60, [
    (0, {}),
    (4, {'@Hips': (0, -0.009, 0), 'Spine': (-3, 0, 0), 'Head': (-4, 0, 0),
         'Thigh_L': (14, 0, 0), 'Thigh_R': (14, 0, 0), 'Shin_L': (-28, 0, 0), 'Shin_R': (-28, 0, 0),
         'Foot_L': (14, 0, 0), 'Foot_R': (14, 0, 0)}),
    (9, {'@Hips': (0, 0.02, 0), 'Chest': (7, 0, 0), 'Head': (12, 0, 0),
         'UpperArm_L': (20, 0, 55), 'UpperArm_R': (20, 0, -55),
         'ForeArm_L': (95, -20, 0), 'ForeArm_R': (95, 20, 0),
         'Thigh_L': (0, 0, 4), 'Thigh_R': (0, 0, -4)}),
    (14, {'@Hips': (0, 0.004, 0), 'Chest': (8, 0, 0), 'Head': (10, 0, 0),
          'UpperArm_L': (22, 0, 58), 'UpperArm_R': (22, 0, -58),
          'ForeArm_L': (100, -20, 0), 'ForeArm_R': (100, 20, 0)}),
    (36, {'Chest': (4, 0, 0), 'Head': (6, 0, -4),
          'UpperArm_L': (18, 0, 46), 'UpperArm_R': (18, 0, -46),
          'ForeArm_L': (90, -16, 0), 'ForeArm_R': (90, 16, 0)}),
    (50, {'Head': (-2, 0, -2), 'UpperArm_L': (2, 0, 4), 'UpperArm_R': (2, 0, -4),
          'ForeArm_L': (10, 0, 0), 'ForeArm_R': (10, 0, 0)}),
    (60, {}),
])

_HOLD_BELLY = {'UpperArm_L': (22, 0, 8), 'UpperArm_R': (22, 0, -8),
               'ForeArm_L': (78, 0, -25), 'ForeArm_R': (78, 0, 25)}


def _laugh_key(t, up):
    pose = dict(_HOLD_BELLY)
    pose.update({'Head': (14 + (4 if up else 0), 0, 4), 'Chest': (4 + (3 if up else 0), 0, 0),
                 '@Hips': (0, 0.006 if up else 0.0, 0)})
    return t, pose


LAUGH = (80, [
    (0, {}),
    (6, {'Head': (-5, 0, 0), 'Chest': (-3, 0, 0)}),
    _laugh_key(14, True), _laugh_key(20, False), _laugh_key(26, True), _laugh_key(32, False),
    _laugh_key(38, True), _laugh_key(44, False), _laugh_key(50, True),
    (62, {'Head': (3, 0, 2), 'UpperArm_L': (6, 0, 2), 'UpperArm_R': (6, 0, -2),
          'ForeArm_L': (20, 0, 0), 'ForeArm_R': (20, 0, 0)}),
    (72, {'Head': (-1, 0, 0)}),
    (80, {}),
])

# ---------------------------------------------------------------------------
# Eye-catch: kneeling players and announcers (loops)

PLAYER = (240, [
    (0, {}),
    (40, {'Head': (-10, 0, 6), 'Chest': (-2, 0, 0)}),
    (70, {'Head': (-12, 0, 8), 'Chest': (-2, 0, 0), 'UpperArm_R': (8, 0, -4),
          'ForeArm_R': (50, 0, -14), 'Hand_R': (0, 0, 10)}),
    (100, {'Head': (-14, 0, 2), 'Spine': (-6, 0, 0), 'Chest': (-6, 0, 0),
           'UpperArm_R': (40, 0, -6), 'ForeArm_R': (-6, 0, 0), 'Hand_R': (-20, 0, 0)}),
    (118, {'Head': (-16, 0, 0), 'Spine': (-12, 0, 0), 'Chest': (-8, 0, 0),
           'UpperArm_R': (62, 0, -8), 'ForeArm_R': (-20, 0, 0), 'Hand_R': (-30, 0, 0)}),
    (128, {'Head': (-15, 0, 0), 'Spine': (-12, 0, 0), 'Chest': (-8, 0, 0),
           'UpperArm_R': (58, 0, -8), 'ForeArm_R': (-16, 0, 0), 'Hand_R': (-40, 0, 0)}),
    (150, {'Head': (-6, 0, 0), 'Spine': (-2, 0, 0), 'UpperArm_R': (6, 0, 0),
           'ForeArm_R': (4, 0, 0)}),
    (190, {'Head': (-4, 0, -5)}),
    (240, {}),
])

ANNOUNCER = (240, [
    (0, {}),
    (20, {'Head': (-2, 0, 6), 'Chest': (0, 0, 2)}),
    (40, {'Head': (-8, 0, 4), 'UpperArm_R': (24, 0, 6), 'ForeArm_R': (70, 0, -10),
          'Hand_R': (0, 0, -10)}),
    (55, {'Head': (2, 0, 3), 'UpperArm_R': (28, 0, 10), 'ForeArm_R': (80, 0, -14),
          'Hand_R': (0, 0, 14)}),
    (70, {'Head': (-8, 0, 2), 'UpperArm_R': (26, 0, 8), 'ForeArm_R': (74, 0, -10),
          'Hand_R': (0, 0, -6)}),
    (95, {'Head': (0, 0, -4)}),
    (130, {'Head': (-12, 0, 0), 'Neck': (-4, 0, 0)}),
    (142, {'Head': (0, 0, 0)}),
    (154, {'Head': (-10, 0, 0), 'Neck': (-3, 0, 0)}),
    (175, {'Head': (2, 0, -5)}),
    (205, {'Head': (-3, 0, 3), 'Chest': (0, 0, 1)}),
    (240, {}),
])

# ---------------------------------------------------------------------------
# The dance: a cheerful pony-ride, hands on the reins and a gallop bounce,
# then one hand swinging a lasso over the head. 160 ticks, beats every 20.


def _lasso(a, head):
    # the right hand up and out, swinging a circle over the head; a is its phase
    return {'Shoulder_R': (0, 0, -8),
            'UpperArm_R': (4 + 10 * math.sin(a), 0, -162 + 10 * math.cos(a)),
            'ForeArm_R': (30 * math.cos(a), 0, 12 + 22 * math.sin(a)), 'Hand_R': (0, 30 * math.cos(a), 10),
            'Head': head}


def _gallop(t, lasso, right_lift):
    lift = 'L' if right_lift else 'R'
    other = 'R' if right_lift else 'L'
    s = 1 if right_lift else -1
    pose = {
        '@Hips': (0.022 * s, -0.024, 0), 'Hips': (4, 0, 6 * s), 'Spine': (-5, 0, -4 * s),
        'Chest': (2, 4 * s, -3 * s), 'Head': (-4, 6 * s, 10 * s),
        # the free knee comes up and a little out, so the step reads from the front
        'Thigh_' + lift: (36, 0, 14 * s), 'Shin_' + lift: (-62, 0, 0), 'Foot_' + lift: (20, 0, 0),
        # the standing leg bends just enough to keep its foot on the floor as the hips drop
        'Thigh_' + other: (23, 0, 0), 'Shin_' + other: (-46, 0, 0), 'Foot_' + other: (23, 0, 0),
        'UpperArm_L': (48, 0, 10), 'UpperArm_R': (48, 0, -10),
        'ForeArm_L': (42, 0, -22), 'ForeArm_R': (42, 0, 22),
        'Hand_L': (0, 0, 10), 'Hand_R': (0, 0, -10),
        'Skirt_F': (-10, 0, 0), 'Coat_F': (-8, 0, 0),
    }
    if lasso is not None:
        # right hand up, circling: lasso is the phase of the circle in turns
        a = 2 * math.pi * lasso
        pose.update(_lasso(a, (6, -8, 6 * s)))
    return pose


def _up(t, lasso):
    pose = {'@Hips': (0, 0.012, 0), 'Chest': (4, 0, 0), 'Head': (5, 0, 0),
            'UpperArm_L': (60, 0, 10), 'UpperArm_R': (60, 0, -10),
            'ForeArm_L': (30, 0, -22), 'ForeArm_R': (30, 0, 22),
            'Skirt_F': (4, 0, 0), 'Skirt_B': (-6, 0, 0), 'Coat_B': (-6, 0, 0)}
    if lasso is not None:
        a = 2 * math.pi * lasso
        pose.update(_lasso(a, (8, -8, 0)))
    return pose


def _dance_keys():
    keys = []
    for beat in range(8):
        t = beat * 20
        lasso = None if beat < 4 else (beat - 4) / 2.0
        keys.append((t, _gallop(t, lasso, beat % 2 == 0)))
        keys.append((t + 10, _up(t + 10, None if lasso is None else lasso + 0.25)))
    return keys


UMAUMA = (160, _dance_keys())

# The hint figure: a little hop with both arms up, "over here!"
CHEER = (60, [
    (0, {'@Hips': (0, -0.015, 0), 'Spine': (-6, 0, 0), 'Head': (-4, 0, 0),
         'Thigh_L': (20, 0, 0), 'Thigh_R': (20, 0, 0), 'Shin_L': (-40, 0, 0), 'Shin_R': (-40, 0, 0),
         'Foot_L': (20, 0, 0), 'Foot_R': (20, 0, 0),
         'UpperArm_L': (20, 0, 20), 'UpperArm_R': (20, 0, -20)}),
    (12, {'@Hips': (0, 0.05, 0), 'Chest': (4, 0, 0), 'Head': (8, 0, 0),
          'UpperArm_L': (8, 0, 150), 'UpperArm_R': (8, 0, -150),
          'ForeArm_L': (0, 0, 20), 'ForeArm_R': (0, 0, -20), 'Thigh_L': (6, 0, 4),
          'Thigh_R': (6, 0, -4), 'Shin_L': (-12, 0, 0), 'Shin_R': (-12, 0, 0)}),
    (22, {'@Hips': (0, 0.01, 0), 'Head': (4, 0, 4),
          'UpperArm_L': (8, 0, 140), 'UpperArm_R': (8, 0, -140),
          'ForeArm_L': (0, 0, -20), 'ForeArm_R': (0, 0, 20)}),
    (32, {'@Hips': (0, -0.008, 0), 'Head': (0, 0, -6), 'Spine': (-2, 0, 0),
          'Thigh_L': (10, 0, 0), 'Thigh_R': (10, 0, 0), 'Shin_L': (-20, 0, 0), 'Shin_R': (-20, 0, 0),
          'Foot_L': (10, 0, 0), 'Foot_R': (10, 0, 0),
          'UpperArm_L': (8, 0, 150), 'UpperArm_R': (8, 0, -150),
          'ForeArm_L': (0, 0, 24), 'ForeArm_R': (0, 0, -24)}),
    (44, {'@Hips': (0, 0.0, 0), 'Head': (2, 0, 4),
          'UpperArm_L': (14, 0, 70), 'UpperArm_R': (14, 0, -70),
          'ForeArm_L': (30, 0, 0), 'ForeArm_R': (30, 0, 0)}),
])


def mirror(pose):
    """The same pose on the other side of the body."""
    out = {}
    for name, value in pose.items():
        if name.endswith('_L'):
            other = name[:-2] + '_R'
        elif name.endswith('_R'):
            other = name[:-2] + '_L'
        else:
            other = name
        a, b, c = value
        out[other] = (-a, b, c) if name.startswith('@') else (a, -b, -c)
    return out


def mirror_keys(motion):
    length, keys = motion
    return length, [(t, mirror(p)) for t, p in keys]
