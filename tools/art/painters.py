"""The painters the layout tables name. Each takes the whole image, its
region in texels (left, top, right, bottom) and its words from the table,
and returns the image with the region painted."""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from artkit import (PALETTE, Smooth, canvas, colour, draw_koma, draw_text, fit_font, font, ink_box,
                    shadow, tint, vertical_gradient, wood_grain)

PAINTERS = {}


def painter(name):
    def register(fn):
        PAINTERS[name] = fn
        return fn
    return register


def place(image, box, picture):
    out = image.copy()
    out.alpha_composite(picture, (box[0], box[1]))
    return out


def size_of(box):
    return box[2] - box[0], box[3] - box[1]


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


# ------------------------------------------------------------ title screen

def asanoha(width, height, spacing, line_colour, line_width):
    """The hemp-leaf lattice: a triangle grid with every triangle's centre
    joined to its three corners."""
    sm = Smooth(width, height)
    row_h = spacing * math.sqrt(3) / 2
    rows = int(height / row_h) + 3
    cols = int(width / spacing) + 3

    def point(i, j):
        return ((i + (j % 2) * 0.5) * spacing - spacing, j * row_h - row_h)

    for j in range(rows):
        for i in range(cols):
            a, b = point(i, j), point(i + 1, j)
            shift = 0 if j % 2 == 0 else 1
            c = point(i + shift, j + 1)
            d = point(i + shift - 1, j + 1)
            for tri in ((a, b, c), (a, c, d)):
                cx = sum(p[0] for p in tri) / 3
                cy = sum(p[1] for p in tri) / 3
                for p in tri:
                    sm.line([(cx, cy), p], line_colour, line_width)
                sm.line([tri[0], tri[1], tri[2], tri[0]], line_colour, line_width)
    return sm.image()


@painter("wallpaper")
def wallpaper(image, box, *_):
    w, h = size_of(box)
    yy, xx = np.mgrid[0:h, 0:w].astype(float)
    r = np.sqrt(((xx - w * 0.5) / (w * 0.62)) ** 2 + ((yy - h * 0.36) / (h * 0.75)) ** 2)
    t = np.clip(r, 0, 1) ** 1.3
    inner = np.array([232, 170, 88], float)
    outer = np.array([96, 38, 18], float)
    rgb = inner + (outer - inner) * t[..., None]
    base = Image.fromarray(np.dstack([rgb, np.full((h, w), 255.0)]).astype(np.uint8), "RGBA")
    base = tint(base, wood_grain(w, h, 7, strength=0.025))
    lattice = asanoha(w, h, 64, (255, 236, 196, 40), 1.2)
    base.alpha_composite(lattice)
    # A soft glow behind the logo and a darker band at the foot for the buttons.
    glow = canvas(w, h)
    ImageDraw.Draw(glow).ellipse((w * 0.18, h * 0.02, w * 0.82, h * 0.62), fill=(255, 236, 180, 70))
    base.alpha_composite(glow.filter(ImageFilter.GaussianBlur(w / 14)))
    foot = vertical_gradient(w, h, (0, 0, 0), (0, 0, 0))
    alpha = (np.clip((yy - h * 0.55) / (h * 0.45), 0, 1) ** 1.5 * 90).astype(np.uint8)
    foot.putalpha(Image.fromarray(alpha, "L"))
    base.alpha_composite(foot)
    return place(image, box, base)


def seal(size, text):
    """A vermilion name seal with its characters in white, written top to
    bottom."""
    sm = Smooth(size, size)
    sm.rounded((2, 2, size - 2, size - 2), size * 0.12, fill=colour("accent"))
    sm.rounded((size * 0.08, size * 0.08, size * 0.92, size * 0.92), size * 0.08,
               outline=colour("cream"), width=max(2, size * 0.03))
    img = sm.image()
    vertical = "\n".join(text)
    fnt = fit_font("mincho", vertical, size * 0.62, size * 0.74, size * 0.4)
    draw_text(img, (0, 0, size, size), vertical, fnt, colour("cream"), embolden=max(1, size // 60))
    return img


@painter("logo")
def logo(image, box, title, subtitle, seal_text):
    w, h = size_of(box)
    pic = canvas(w, h)
    title_font = fit_font("mincho", title, w * 0.78, h * 0.5, h * 0.42, stroke=h // 40)
    title_box = (w * 0.04, h * 0.10, w * 0.86, h * 0.72)
    ink = canvas(w, h)
    draw_text(ink, title_box, title, title_font, colour("cream"), stroke=h // 36,
              stroke_fill=colour("lacquer"), embolden=h // 170)
    pic.alpha_composite(shadow(ink.split()[3], (h // 60, h // 40), h // 60, 170))
    # A warm band across the lower half of each glyph, like gilding.
    gild = vertical_gradient(w, h, (255, 250, 232), PALETTE["gold"])
    ink_arr = np.asarray(ink).copy()
    fill = (ink_arr[..., 0] > 200) & (ink_arr[..., 3] > 0)
    g = np.asarray(gild)
    ink_arr[fill, :3] = g[fill, :3]
    pic.alpha_composite(Image.fromarray(ink_arr, "RGBA"))
    stamp = seal(int(h * 0.34), seal_text).rotate(-6, resample=Image.BICUBIC, expand=True)
    pic.alpha_composite(stamp, (int(w * 0.83), int(h * 0.12)))
    sub = canvas(w, h)
    sub_font = font("latin", h * 0.075)
    spaced = " ".join(subtitle)
    draw_text(sub, (0, h * 0.74, w, h * 0.90), spaced, sub_font, colour("cream"), stroke=h // 110,
              stroke_fill=colour("lacquer"))
    pic.alpha_composite(sub)
    return place(image, box, pic)


@painter("maker")
def maker(image, box, name, line):
    """The maker's mark on white: an emblem (a piece on a seal) and the name,
    centred as one group."""
    w, h = size_of(box)
    pic = canvas(w, h, (255, 255, 255, 255))
    letters, spaced = " ".join(name), " ".join(line)
    name_font = fit_font("latin", letters, w * 0.62, h * 0.5, h * 0.5)
    line_font = fit_font("latin", spaced, w * 0.6, h * 0.16, h * 0.16)
    text_w = max(ink_box(letters, name_font)[2], ink_box(spaced, line_font)[2])
    gap = h * 0.08
    left = (w - (h + gap + text_w)) / 2
    emblem = Smooth(h, h)
    emblem.rounded((h * 0.1, h * 0.1, h * 0.9, h * 0.9), h * 0.16, fill=colour("accent"))
    em = draw_koma(emblem.image(), h / 2, h / 2 + h * 0.02, h * 0.46, h * 0.58, "", outline=2.0)
    pic.alpha_composite(em, (int(left), 0))
    text_left = left + h * 0.92 + gap
    draw_text(pic, (text_left, h * 0.12, w, h * 0.66), letters, name_font, colour("slate"), align="left")
    draw_text(pic, (text_left + h * 0.03, h * 0.66, w, h * 0.86), spaced, line_font, colour("accent"),
              align="left")
    return place(image, box, pic)
