"""The two hosts: skeletons, proportions and palettes.

Units are the scene's: a host stands about 1.0 tall with the feet on y = 0,
faces -z, and the head (with hair) is a good third of the height. Both share
the body skeleton; the hair bones differ (Rilla's twin tails, Sobelin's
ponytail and the tuft on top), so each has its own follow-through.
"""

# name, parent, head position in the bind pose (arms hang slightly outwards)
BODY_BONES = [
    ('Root', None, (0.0, 0.0, 0.0)),
    ('Hips', 'Root', (0.0, 0.36, 0.0)),
    ('Spine', 'Hips', (0.0, 0.42, 0.0)),
    ('Chest', 'Spine', (0.0, 0.49, 0.0)),
    ('Neck', 'Chest', (0.0, 0.585, 0.0)),
    ('Head', 'Neck', (0.0, 0.625, 0.0)),
    # eyelids: a skin patch over each eye, kept inside the head until a blink
    # scales it out about the head's centre
    ('Lids', 'Head', (0.0, 0.79, 0.0)),
    ('Shoulder_L', 'Chest', (0.025, 0.565, 0.0)),
    ('UpperArm_L', 'Shoulder_L', (0.085, 0.56, 0.0)),
    ('ForeArm_L', 'UpperArm_L', (0.105, 0.455, 0.0)),
    ('Hand_L', 'ForeArm_L', (0.12, 0.36, 0.0)),
    ('Shoulder_R', 'Chest', (-0.025, 0.565, 0.0)),
    ('UpperArm_R', 'Shoulder_R', (-0.085, 0.56, 0.0)),
    ('ForeArm_R', 'UpperArm_R', (-0.105, 0.455, 0.0)),
    ('Hand_R', 'ForeArm_R', (-0.12, 0.36, 0.0)),
    ('Thigh_L', 'Hips', (0.052, 0.34, 0.0)),
    ('Shin_L', 'Thigh_L', (0.052, 0.19, 0.0)),
    ('Foot_L', 'Shin_L', (0.052, 0.045, 0.0)),
    ('Thigh_R', 'Hips', (-0.052, 0.34, 0.0)),
    ('Shin_R', 'Thigh_R', (-0.052, 0.19, 0.0)),
    ('Foot_R', 'Shin_R', (-0.052, 0.045, 0.0)),
]

HEAD_CENTRE = (0.0, 0.79, 0.0)
HEAD_RADII = (0.158, 0.15, 0.148)
# The lids' scale while the eyes are open: well inside the head, so that not
# even the outline pass, which pushes vertices out along their normals, shows them.
LIDS_OPEN = 0.9
# The head and hair are laid out around HEAD_CENTRE and then sit this much
# lower, down on the collar, so that hardly any neck shows.
HEAD_DROP = 0.022

RILLA_HAIR_BONES = [
    ('Tail_L1', 'Head', (0.14, 0.86, 0.03)),
    ('Tail_L2', 'Tail_L1', (0.19, 0.74, 0.05)),
    ('Tail_L3', 'Tail_L2', (0.205, 0.60, 0.06)),
    ('Tail_R1', 'Head', (-0.14, 0.86, 0.03)),
    ('Tail_R2', 'Tail_R1', (-0.19, 0.74, 0.05)),
    ('Tail_R3', 'Tail_R2', (-0.205, 0.60, 0.06)),
    ('Skirt_F', 'Hips', (0.0, 0.34, -0.05)),
    ('Skirt_B', 'Hips', (0.0, 0.34, 0.05)),
]

SOBELIN_HAIR_BONES = [
    ('Tail_1', 'Head', (0.0, 0.84, 0.15)),
    ('Tail_2', 'Tail_1', (0.0, 0.73, 0.19)),
    ('Tail_3', 'Tail_2', (0.0, 0.61, 0.20)),
    ('Tuft_1', 'Head', (0.0, 0.945, -0.01)),
    ('Tuft_2', 'Tuft_1', (0.02, 1.01, -0.03)),
    ('Coat_F', 'Hips', (0.0, 0.34, -0.05)),
    ('Coat_B', 'Hips', (0.0, 0.34, 0.05)),
]

# Flat colours (RGB) painted into each host's texture.
PALETTES = {
    'rilla': {
        'skin': (255, 226, 206), 'blush': (255, 160, 160),
        'hair': (226, 122, 74), 'hair_shade': (180, 84, 52), 'hair_shine': (255, 196, 150),
        'eye': (86, 150, 60), 'eye_dark': (34, 70, 28), 'line': (70, 40, 34),
        'mouth': (200, 70, 80),
        'top': (228, 62, 78), 'top_shade': (184, 40, 60), 'collar': (255, 250, 240),
        'bottom': (60, 56, 92), 'socks': (255, 250, 240), 'shoes': (120, 60, 40),
        'accent': (255, 214, 80),
    },
    'sobelin': {
        'skin': (250, 222, 200), 'blush': (250, 168, 160),
        'hair': (58, 66, 112), 'hair_shade': (36, 40, 76), 'hair_shine': (132, 146, 208),
        'eye': (70, 110, 200), 'eye_dark': (26, 36, 90), 'line': (40, 36, 56),
        'mouth': (190, 80, 90),
        'top': (40, 150, 142), 'top_shade': (26, 110, 106), 'collar': (250, 250, 255),
        'bottom': (70, 70, 78), 'socks': (70, 70, 78), 'shoes': (50, 44, 52),
        'accent': (250, 196, 60),
    },
}


def bones(host):
    extra = RILLA_HAIR_BONES if host == 'rilla' else SOBELIN_HAIR_BONES
    on_head = {'Head'}
    out = []
    for name, parent, (x, y, z) in BODY_BONES + extra:
        if parent in on_head:
            on_head.add(name)
            y -= HEAD_DROP
        out.append((name, parent, (x, y, z)))
    return out
