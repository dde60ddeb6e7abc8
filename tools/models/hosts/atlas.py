"""Layout of a host's 512 x 512 texture: one region per kind of surface.

Each region is painted by paint.py and mapped by the primitives of body.py;
(u, v) inside a region run 0..1, v downwards as in the image.
"""
import math

SIZE = 512

REGIONS = {
    'head': (0, 0, 512, 256),      # lat-long map of the head: skin, eyes, mouth
    'hair': (0, 256, 256, 128),    # lat-long map of the hair shell
    'torso': (256, 256, 256, 128), # around the body (front in the middle), neck to hem
    'arm': (0, 384, 128, 64),      # around the arm, shoulder to wrist
    'leg': (128, 384, 128, 64),    # around the leg, hip to ankle
    'tail': (256, 384, 128, 64),   # hair locks, root to tip
    'skirt': (384, 384, 128, 64),  # skirt or coat tails, waist to hem
    'skin': (0, 448, 64, 64),
    'shoe': (64, 448, 64, 64),
    'accent': (128, 448, 64, 64),  # ribbons, tie, hair clips
    'lid': (192, 448, 64, 64),     # a closed eye, over one eye's patch of the head
}

MARGIN = 2  # texels kept inside a region so filtering never reads a neighbour


def face_warp(u):
    """The head map spends more texels on the face: u = 0.5 is the front."""
    w = 2.0 * u - 1.0
    return 0.5 + 0.5 * math.sin(w * math.pi / 2)


def face_unwarp(x):
    return 0.5 + math.asin(max(-1.0, min(1.0, 2.0 * x - 1.0))) / math.pi


def uv(region, u, v):
    x0, y0, w, h = REGIONS[region]
    if region == 'head':
        u = face_warp(u)
    u = min(max(u, 0.0), 1.0)
    v = min(max(v, 0.0), 1.0)
    return ((x0 + MARGIN + u * (w - 2 * MARGIN)) / SIZE,
            (y0 + MARGIN + v * (h - 2 * MARGIN)) / SIZE)
