"""Paints a host's texture: face, hair, clothes, in the host's flat palette.

Each region is computed per texel at twice the size and filtered down, so the
outlines of the eyes and the mouth stay clean. Coordinates of the face are
angles on the head (radians): fx to the viewer's right, fy downwards, 0 where
the front of the head meets its equator.
"""
import math

import numpy as np
from PIL import Image

import atlas
import hosts

SS = 2  # supersampling factor


def _grid(region):
    x0, y0, w, h = atlas.REGIONS[region]
    m = atlas.MARGIN
    xs = (np.arange(w * SS) + 0.5) / SS
    ys = (np.arange(h * SS) + 0.5) / SS
    u = np.clip((xs - m) / (w - 2 * m), 0, 1)
    v = np.clip((ys - m) / (h - 2 * m), 0, 1)
    return np.meshgrid(u, v)


def _fill(shape, colour):
    out = np.zeros(shape + (3,))
    out[...] = np.asarray(colour, dtype=float)
    return out


def _over(img, mask, colour, alpha=1.0):
    a = np.clip(mask, 0, 1)[..., None] * alpha
    img[...] = img * (1 - a) + np.asarray(colour, dtype=float) * a


def _ellipse(x, y, cx, cy, rx, ry):
    """1 inside, 0 outside, soft over about a texel."""
    d = np.sqrt(((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2)
    return np.clip((1.0 - d) * min(rx, ry) * 160, 0, 1)


def _face(p, host, u, v):
    az = 2 * math.pi * np.vectorize(atlas.face_unwarp)(u)
    fx, fy = az - math.pi, v * math.pi - math.pi / 2
    img = _fill(u.shape, p['skin'])
    rilla = host == 'rilla'
    for s in (-1, 1):
        ex, ey = s * 0.37, 0.2
        rx, ry = (0.15, 0.2) if rilla else (0.14, 0.18)
        _over(img, _ellipse(fx, fy, s * 0.58, 0.46, 0.11, 0.06), p['blush'], 0.55)
        # the eye: white, iris with a darker top, pupil, highlights
        _over(img, _ellipse(fx, fy, ex, ey, rx, ry), (255, 255, 255))
        iris = _ellipse(fx, fy, ex, ey + 0.015, rx * 0.8, ry * 0.9)
        _over(img, iris, p['eye'])
        _over(img, iris * np.clip((ey - fy) / ry + 0.2, 0, 1), p['eye_dark'], 0.8)
        _over(img, _ellipse(fx, fy, ex, ey + 0.03, rx * 0.36, ry * 0.42), p['eye_dark'])
        _over(img, _ellipse(fx, fy, ex - s * 0.03 - 0.03, ey - 0.06, rx * 0.3, ry * 0.26), (255, 255, 255))
        _over(img, _ellipse(fx, fy, ex + 0.04, ey + 0.08, rx * 0.14, ry * 0.12), (255, 255, 255), 0.9)
        # upper lash line, thicker to the outside, with a flick on Rilla
        lash = (np.abs(np.sqrt(((fx - ex) / (rx * 1.08)) ** 2 + ((fy - ey) / (ry * 1.05)) ** 2) - 1.0) < 0.1) \
            & (fy < ey - ry * 0.25)
        _over(img, lash.astype(float), p['line'])
        if rilla:
            _over(img, _ellipse(fx, fy, ex + s * rx * 1.05, ey - ry * 0.55, 0.035, 0.02), p['line'])
        # eyebrow
        brow = (np.abs(np.sqrt(((fx - ex) / 0.13) ** 2 + ((fy - (ey - 0.2)) / 0.08) ** 2) - 1.0) < 0.12) \
            & (fy < ey - 0.24)
        _over(img, brow.astype(float), p['hair_shade'], 0.9)
    # mouth
    if rilla:   # an open smile
        m = _ellipse(fx, fy, 0.0, 0.53, 0.085, 0.07) * (fy > 0.53)
        _over(img, m, p['mouth'])
        _over(img, _ellipse(fx, fy, 0.0, 0.585, 0.05, 0.03) * (fy > 0.53), (255, 150, 150))
        _over(img, (np.abs(fy - 0.53) < 0.008) * (np.abs(fx) < 0.085), p['line'])
    else:       # a small cat-like smile
        for s in (-1, 1):
            arc = np.abs(np.sqrt(((fx - s * 0.04) / 0.042) ** 2 + ((fy - 0.5) / 0.035) ** 2) - 1) < 0.2
            _over(img, (arc & (fy > 0.5)).astype(float), p['line'])
    _over(img, _ellipse(fx, fy, 0.0, 0.37, 0.018, 0.012), p['blush'], 0.8)
    return img


def _hair(p, u, v, along):
    img = _fill(u.shape, p['hair'])
    _over(img, np.clip((v - 0.45) * 2.5, 0, 1), p['hair_shade'], 0.7)
    strands = 0.5 + 0.5 * np.sin(u * 2 * math.pi * (24 if along else 3) + np.sin(v * 9) * 0.8)
    _over(img, (strands > 0.9).astype(float), p['hair_shade'], 0.45)
    shine_v = 0.22 if not along else 0.18
    band = np.exp(-((v - shine_v - 0.02 * np.sin(u * 2 * math.pi * 12)) / 0.035) ** 2)
    _over(img, band * (strands < 0.75), p['hair_shine'], 0.85)
    return img


def _torso(p, host, u, v):
    img = _fill(u.shape, p['top'])
    front = np.abs(u - 0.5)           # 0 at the front, 0.5 at the back
    y = 0.68 - v * 0.38               # height on the body
    _over(img, np.clip((front - 0.3) * 5, 0, 1), p['top_shade'], 0.5)
    if host == 'rilla':
        collar = (y > 0.545) & (y < 0.585) | ((y > 0.585 - (0.16 - front) * 0.5) & (y < 0.585) & (front < 0.16))
        _over(img, collar.astype(float), p['collar'])
        _over(img, ((y > 0.548) & (y < 0.556)).astype(float) * (front > 0.1), p['top'])
        _over(img, _ellipse(u, y, 0.5, 0.512, 0.045, 0.014), p['accent'])
        for s in (-1, 1):
            _over(img, _ellipse(u, y, 0.5 + s * 0.02, 0.494, 0.012, 0.02), p['accent'])
        _over(img, (y < 0.41).astype(float), p['bottom'])
    else:
        vee = (front < 0.02 + (y - 0.47) * 0.8) & (y < 0.585)
        _over(img, vee.astype(float), p['collar'])
        tie = (front < 0.012 + (0.56 - y) * 0.06) & (y > 0.47) & (y < 0.575)
        _over(img, tie.astype(float), p['accent'])
        for by in (0.455, 0.43):
            _over(img, _ellipse(u, y, 0.5, by, 0.012, 0.005), p['top_shade'])
        _over(img, ((y < 0.425) & (y > 0.415)).astype(float), p['top_shade'])
    _over(img, (y > 0.585).astype(float), p['skin'])
    return img


def _arm(p, host, u, v):
    img = _fill(u.shape, p['top'])
    if host == 'rilla':
        _over(img, (v > 0.36).astype(float), p['collar'])
        _over(img, (v > 0.43).astype(float), p['skin'])
    else:
        _over(img, (v > 0.9).astype(float), p['collar'])
    _over(img, np.clip((np.abs(u - 0.5) - 0.3) * 5, 0, 1) * (img[..., 0] > -1), p['top_shade'], 0.35)
    return img


def _leg(p, host, u, v):
    if host == 'rilla':
        img = _fill(u.shape, p['skin'])
        _over(img, (v > 0.5).astype(float), p['socks'])
        _over(img, ((v > 0.5) & (v < 0.56)).astype(float), p['top'])
    else:
        img = _fill(u.shape, p['bottom'])
        _over(img, (np.abs(u - 0.25) < 0.01).astype(float) + (np.abs(u - 0.75) < 0.01), (50, 50, 58), 0.6)
    return img


def _skirt(p, host, u, v):
    if host == 'rilla':
        img = _fill(u.shape, p['bottom'])
        pleats = 0.5 + 0.5 * np.cos(u * 2 * math.pi * 12)
        _over(img, pleats * v, (40, 36, 66), 0.6)
        _over(img, ((v > 0.78) & (v < 0.86)).astype(float), p['collar'])
    else:
        img = _fill(u.shape, p['top'])
        _over(img, np.clip(v * 1.2 - 0.2, 0, 1), p['top_shade'], 0.4)
        _over(img, (np.minimum(u, 1 - u) < 0.012).astype(float), p['top_shade'])
    return img


def _lid(p, host, u, v):
    # a closed eye: skin with the lash line curved downwards, a happy squint
    img = _fill(u.shape, p['skin'])
    x = (u - 0.5) / 0.36
    curve = 0.5 + 0.14 * (1 - x ** 2)
    _over(img, ((np.abs(v - curve) < 0.05) & (np.abs(x) < 1)).astype(float), p['line'])
    if host == 'rilla':
        _over(img, _ellipse(u, v, 0.5 + 0.36 * 1.05, 0.47, 0.05, 0.03), p['line'])
    return img


def paint(host):
    p = hosts.PALETTES[host]
    img = np.zeros((atlas.SIZE * SS, atlas.SIZE * SS, 3))
    painters = {
        'head': lambda u, v: _face(p, host, u, v),
        'hair': lambda u, v: _hair(p, u, v, False),
        'tail': lambda u, v: _hair(p, u, v, True),
        'torso': lambda u, v: _torso(p, host, u, v),
        'arm': lambda u, v: _arm(p, host, u, v),
        'leg': lambda u, v: _leg(p, host, u, v),
        'skirt': lambda u, v: _skirt(p, host, u, v),
        'skin': lambda u, v: _fill(u.shape, p['skin']),
        'shoe': lambda u, v: _shoe(p, u, v),
        'accent': lambda u, v: _fill(u.shape, p['accent']),
        'lid': lambda u, v: _lid(p, host, u, v),
    }
    for region, painter in painters.items():
        x0, y0, w, h = atlas.REGIONS[region]
        u, v = _grid(region)
        img[y0 * SS:(y0 + h) * SS, x0 * SS:(x0 + w) * SS] = painter(u, v)
    rgb = img.reshape(atlas.SIZE, SS, atlas.SIZE, SS, 3).mean(axis=(1, 3))
    alpha = np.full((atlas.SIZE, atlas.SIZE, 1), 255.0)
    return Image.fromarray(np.concatenate([rgb, alpha], axis=2).clip(0, 255).astype(np.uint8), 'RGBA')


def _shoe(p, u, v):
    img = _fill(u.shape, p['shoes'])
    _over(img, np.clip((0.45 - v) * 4, 0, 1), tuple(min(255, c + 40) for c in p['shoes']), 0.5)
    return img
