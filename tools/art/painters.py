"""The painters the layout tables name. Each takes the whole image, its
region in texels (left, top, right, bottom) and its words from the table,
and returns the image with the region painted."""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from artkit import (MARGIN, PALETTE, SUPERSAMPLE, Smooth, canvas, colour, draw_koma, draw_text, fit_font, font,
                    ink_box, shadow, tint, vertical_gradient, wood_grain)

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


# ------------------------------------------------------------ widgets

# The three looks of every button: face colours (top, bottom of the
# gradient), rim, text colour and how far the face sinks when pressed.
LOOKS = {
    "normal": {"face": ("wood_light", "wood"), "rim": "wood_deep", "text": "lacquer", "sink": 0,
               "shine": 90},
    "hover": {"face": ((255, 236, 184), "wood_light"), "rim": "accent", "text": "accent_dark",
              "sink": 0, "shine": 130},
    "pressed": {"face": ("wood", "wood_dark"), "rim": "wood_deep", "text": "cream", "sink": 2,
                "shine": 0},
}


def rgb(name):
    return name if isinstance(name, tuple) else PALETTE[name]


def plate(w, h, look, radius, seed, round_shape=False):
    """A wooden plate with a rim, a shine along its top and a drop shadow;
    pressed, it sits lower with no shadow and a shade along its top edge.
    Returns the picture and the face's box, for placing its text."""
    spec = LOOKS[look]
    margin = max(2, h // 20)
    # Pressed, the face sinks into the room its shadow leaves, but no lower
    # than the cell's clear margin.
    sink = min(spec["sink"] * max(1, h // 32), margin + 2 - MARGIN)
    face_box = (margin, margin + sink, w - margin, h - margin - 2 + sink)

    def outline(sm, fill):
        if round_shape:
            sm.ellipse(face_box, fill=fill)
        else:
            sm.rounded(face_box, radius, fill=fill)

    mask = Smooth(w, h)
    outline(mask, (255, 255, 255, 255))
    mask = mask.image().split()[3]
    pic = canvas(w, h)
    if not sink:
        pic.alpha_composite(shadow(mask, (0, 2), 1.5, 150))
    top, bottom = spec["face"]
    face = tint(vertical_gradient(w, h, rgb(top), rgb(bottom)), wood_grain(w, h, seed, 0.05))
    pic.paste(face, (0, 0), mask)
    rim = Smooth(w, h)
    inset = max(1.5, h / 28)
    if round_shape:
        rim.ellipse(face_box, outline=colour(spec["rim"]), width=inset)
    else:
        rim.rounded(face_box, radius, outline=colour(spec["rim"]), width=inset)
    band = Smooth(w, h)
    x0, y0, x1, y1 = face_box
    if spec["shine"]:
        band.rounded((x0 + inset * 2, y0 + inset * 1.5, x1 - inset * 2, y0 + (y1 - y0) * 0.42),
                     radius * 0.7, fill=(255, 255, 255, spec["shine"] // 2))
    else:
        band.rounded((x0 + inset, y0 + inset, x1 - inset, y0 + (y1 - y0) * 0.3), radius * 0.7,
                     fill=(40, 20, 8, 60))
    shine = band.image()
    keep = Image.new("L", (w, h), 0)
    keep.paste(mask, (0, 0))
    shine.putalpha(Image.fromarray(np.minimum(np.asarray(shine.split()[3]), np.asarray(keep)), "L"))
    pic.alpha_composite(shine)
    pic.alpha_composite(rim.image())
    # A clear outermost texel keeps filtering from mixing in the next look.
    arr = np.asarray(pic).copy()
    arr[[0, -1], :, 3] = 0
    arr[:, [0, -1], 3] = 0
    return Image.fromarray(arr, "RGBA"), face_box


def face_for(text):
    """Latin words read better in the Latin face than in the Gothic one's
    full-width-looking ASCII."""
    return "latin" if text.isascii() else "gothic"


def engraved(pic, box, text, fnt, look):
    """Text cut into a plate: an edge below (light on light wood, dark on the
    pressed, darker face), the ink above."""
    edge = (40, 20, 8, 120) if LOOKS[look]["sink"] else (255, 246, 224, 150)
    draw_text(pic, box, text, fnt, edge, dy=1)
    draw_text(pic, box, text, fnt, colour(LOOKS[look]["text"]), embolden=max(0, fnt.size // 40))


@painter("button")
def button(image, box, look, text, caption=None):
    w, h = size_of(box)
    pic, (x0, y0, x1, y1) = plate(w, h, look, h * 0.3, box[0] * 7 + box[1])
    if caption:
        main_h = (y1 - y0) * 0.62
        fnt = fit_font(face_for(text), text, (x1 - x0) * 0.8, main_h * 0.68, main_h * 0.8)
        engraved(pic, (x0, y0 + 2, x1, y0 + main_h), text, fnt, look)
        small = fit_font("latin", caption, (x1 - x0) * 0.6, (y1 - y0) * 0.2, (y1 - y0) * 0.2)
        spaced = " ".join(caption)
        draw_text(pic, (x0, y0 + main_h - 1, x1, y1 - 3), spaced, small,
                  colour(LOOKS[look]["text"], 170))
    else:
        fnt = fit_font(face_for(text), text, (x1 - x0) * 0.78, (y1 - y0) * 0.48, (y1 - y0) * 0.56)
        engraved(pic, (x0, y0, x1, y1), text, fnt, look)
    return place(image, box, pic)


@painter("arrow")
def arrow(image, box, look):
    """A round plate with a triangle pointing left (the right arrow is the
    same picture read mirrored)."""
    w, h = size_of(box)
    pic, (x0, y0, x1, y1) = plate(w, h, look, h * 0.5, 11 + box[1], round_shape=True)
    cx, cy, r = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) * 0.22
    tri = Smooth(w, h)
    tri.polygon([(cx - r * 1.05, cy), (cx + r * 0.75, cy - r), (cx + r * 0.75, cy + r)],
                fill=colour(LOOKS[look]["text"]))
    pic.alpha_composite(tri.image())
    return place(image, box, pic)


@painter("window")
def window(image, box, title_band):
    """The dialog frame, painted into three quarters of the texture in both
    directions: its middle third stretches, so everything in it is uniform
    along the stretch. Fully opaque where it can be grabbed."""
    w, h = size_of(box)
    q = w // 3
    band = q * int(title_band) // 64
    # The dialogs squeeze the border pieces down to a quarter of their height,
    # so the filter reads them from the second mipmap level, where a texel
    # stands for a block of 4 x 4. The frame's lines down the sides fill
    # whole blocks (edges and widths multiples of 4 texels), so that every
    # level shows them alike on both sides; boxes end just short of their
    # right and bottom coordinates, which the drawing would otherwise include.
    line = q // 32

    def inside(x0, y0, x1, y1):
        return x0, y0, x1 - 1 / SUPERSAMPLE, y1 - 1 / SUPERSAMPLE

    pic = canvas(w, h)
    mask_sm = Smooth(w, h)
    m = q * 4 // 64
    radius = q * 18 // 64
    mask_sm.rounded(inside(m, m, w - m, h - m), radius, fill=(255, 255, 255, 255))
    mask = mask_sm.image().split()[3]
    pic.alpha_composite(shadow(mask, (0, q // 32), q / 24, 160))
    frame = tint(vertical_gradient(w, h, PALETTE["wood"], PALETTE["wood_dark"]),
                 wood_grain(w, h, 3, 0.07))
    pic.paste(frame, (0, 0), mask)
    border = q * 12 // 64
    paper = Smooth(w, h)
    paper.rounded(inside(border, band, w - border, h - border), radius * 0.5, fill=colour("paper"))
    pic.alpha_composite(paper.image())
    rim = Smooth(w, h)
    rim.rounded(inside(m, m, w - m, h - m), radius, outline=colour("wood_deep"), width=line)
    rim.rounded(inside(border, band, w - border, h - border), radius * 0.5, outline=colour("wood_deep"),
                width=line)
    rim.line([(border, band - q * 6 / 64), (w - border, band - q * 6 / 64)], colour("accent"), q / 22)
    rim.line([(m * 3, m * 1.6), (w - m * 3, m * 1.6)], (255, 246, 224, 110), q / 40)
    # A vermilion diamond with a gold rim at each end of the title band, in
    # the corner pieces (which are never stretched).
    for cx in (q * 0.42, w - q * 0.42):
        cy, r = band * 0.46, q * 0.13
        rim.polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], fill=colour("gold"))
        r2 = r * 0.7
        rim.polygon([(cx, cy - r2), (cx + r2, cy), (cx, cy + r2), (cx - r2, cy)], fill=colour("accent"))
    pic.alpha_composite(rim.image())
    # The paper is fully opaque: the frame's own hit mask only counts alpha 255.
    arr = np.asarray(pic).copy()
    inside = np.asarray(mask) > 250
    arr[inside, 3] = 255
    return place(image, box, Image.fromarray(arr, "RGBA"))


# ------------------------------------------------------------ dialog texts

@painter("label")
def label(image, box, text):
    """A row heading of a dialog: dark text on the frame's paper, left aligned
    after a small vermilion diamond."""
    w, h = size_of(box)
    pic = canvas(w, h)
    mark = Smooth(w, h)
    s = h * 0.14
    left = max(s * 0.2, MARGIN)     # the tip stays out of the cell's clear margin
    mark.polygon([(left + s, h / 2 - s), (left + s * 2, h / 2), (left + s, h / 2 + s), (left, h / 2)],
                 fill=colour("accent"))
    pic.alpha_composite(mark.image())
    fnt = fit_font("gothic", text, w - s * 3.5, h * 0.62, h * 0.66)
    draw_text(pic, (s * 3.2, 0, w, h), text, fnt, colour("lacquer"), align="left",
              embolden=max(0, fnt.size // 40))
    return place(image, box, pic)


@painter("value")
def value(image, box, text, align="center"):
    """A setting's value in the accent colour."""
    w, h = size_of(box)
    pic = canvas(w, h)
    fnt = fit_font("gothic", text, w * 0.9, h * 0.66, h * 0.72)
    draw_text(pic, (w * 0.04, 0, w * 0.96, h), text, fnt, colour("accent_dark"), align=align,
              embolden=max(1, fnt.size // 30))
    return place(image, box, pic)


@painter("digit")
def digit(image, box, text):
    w, h = size_of(box)
    pic = canvas(w, h)
    # Large, so that two digits side by side read as one number.
    fnt = fit_font("latin", "0", w * 0.88, h * 0.86, h * 1.3)
    draw_text(pic, (0, 0, w, h), text, fnt, colour("accent_dark"))
    return place(image, box, pic)


# ------------------------------------------------------------ match

MARKERS = {
    "cursor": {"ring": (255, 200, 90), "core": (255, 244, 200), "width": 0.05},
    "select": {"ring": (255, 96, 40), "core": (255, 200, 150), "width": 0.07},
}


@painter("marker")
def marker(image, box, kind):
    """A glowing ring on black: the board markers are added onto the scene,
    so black leaves the board as it is. Four sparkles show the turning."""
    w, h = size_of(box)
    spec = MARKERS[kind]
    yy, xx = np.mgrid[0:h, 0:w].astype(float)
    cx, cy = (w - 1) / 2, (h - 1) / 2
    r = np.hypot(xx - cx, yy - cy) / (w / 2)
    ring_r = 0.78
    ring = np.exp(-((r - ring_r) / spec["width"]) ** 2)
    glow = 0.45 * np.exp(-((r - ring_r) / (spec["width"] * 3.5)) ** 2)
    angle = np.arctan2(yy - cy, xx - cx)
    sparkle = np.exp(-((r - ring_r) / 0.12) ** 2) * np.clip(np.cos(angle * 4), 0, 1) ** 24
    strength = np.clip(ring + glow + sparkle, 0, 1)
    core = np.clip(ring * 1.4 - 0.6, 0, 1)
    col = np.array(spec["ring"], float) * strength[..., None]
    col += (np.array(spec["core"], float) - np.array(spec["ring"], float)) * core[..., None]
    # The tile's outer texels stay black, so the sampled border adds nothing.
    col[r > 0.98] = 0
    arr = np.dstack([col.clip(0, 255), np.full((h, w), 255.0)]).astype(np.uint8)
    return place(image, box, Image.fromarray(arr, "RGBA"))


@painter("message")
def message(image, box, text):
    """A question on a dialog's paper."""
    w, h = size_of(box)
    pic = canvas(w, h)
    fnt = fit_font("gothic", text, w * 0.94, h * 0.62, h * 0.66)
    draw_text(pic, (0, 0, w, h), text, fnt, colour("lacquer"), embolden=max(1, fnt.size // 36))
    return place(image, box, pic)


@painter("balloon")
def balloon(image, box, *_):
    """A speech balloon with its tail at the lower left; it is shown
    mirrored for the speaker on the right. The body leaves room for four
    lines of text in its upper part."""
    w, h = size_of(box)
    body = (w * 0.015, h * 0.03, w * 0.985, h * 0.72)
    tail = [(w * 0.2, h * 0.66), (w * 0.33, h * 0.68), (w * 0.1, h * 0.97)]

    def shape(sm, fill):
        sm.rounded(body, h * 0.24, fill=fill)
        sm.polygon(tail, fill=fill)

    mask_sm = Smooth(w, h)
    shape(mask_sm, (255, 255, 255, 255))
    mask = mask_sm.image().split()[3]
    pic = canvas(w, h)
    pic.alpha_composite(shadow(mask, (3, 5), 4, 120))
    # The rim: the shape in dark wood, then the same shape shrunk, in cream.
    rim = Smooth(w, h)
    shape(rim, colour("wood_deep"))
    pic.alpha_composite(rim.image())
    inner = Smooth(w, h)
    k = w * 0.008
    inner.rounded((body[0] + k, body[1] + k, body[2] - k, body[3] - k), h * 0.24 - k, fill=colour("cream"))
    inner.polygon([(tail[0][0] + k * 1.2, tail[0][1]), (tail[1][0] - k * 1.6, tail[1][1]),
                   (tail[2][0] + k * 1.4, tail[2][1] - k * 2.6)], fill=colour("cream"))
    pic.alpha_composite(inner.image())
    return place(image, box, pic)


BANNERS = {
    "won": {"cloth": ((226, 78, 50), (150, 36, 22)), "ink": "gold", "edge": "lacquer"},
    "lost": {"cloth": ((92, 104, 138), (46, 54, 80)), "ink": "cream", "edge": "lacquer"},
}


@painter("banner")
def banner(image, box, kind, text, caption):
    """A ribbon across the screen with the result written on it."""
    w, h = size_of(box)
    spec = BANNERS[kind]
    top, bottom = spec["cloth"]
    cloth = vertical_gradient(w, h, top, bottom)
    notch = h * 0.22
    m = h * 0.1
    outline = [(m, m), (w - m, m), (w - m - notch, h / 2), (w - m, h - m), (m, h - m), (m + notch, h / 2)]
    mask_sm = Smooth(w, h)
    mask_sm.polygon(outline, fill=(255, 255, 255, 255))
    mask = mask_sm.image().split()[3]
    pic = canvas(w, h)
    pic.alpha_composite(shadow(mask, (0, int(h * 0.04)), h * 0.03, 150))
    pic.paste(cloth, (0, 0), mask)
    trim = Smooth(w, h)
    for y in (m + h * 0.07, h - m - h * 0.07):
        trim.line([(m + notch * 0.7, y), (w - m - notch * 0.7, y)], colour("gold", 220), h * 0.018)
    pic.alpha_composite(trim.image())
    main_h = h * 0.56
    fnt = fit_font("mincho", text, w * 0.66, main_h * 0.68, main_h)
    draw_text(pic, (0, m, w, m + main_h + h * 0.06), text, fnt, colour(spec["ink"]), stroke=max(2, h // 40),
              stroke_fill=colour(spec["edge"]), embolden=max(1, h // 100))
    spaced = " ".join(caption)
    small = fit_font("latin", spaced, w * 0.5, h * 0.14, h * 0.14)
    draw_text(pic, (0, m + main_h + h * 0.02, w, h - m - h * 0.06), spaced, small, colour("cream"))
    return place(image, box, pic)
