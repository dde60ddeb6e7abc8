"""Shared pieces of the 2D art generators: the palette, fonts, smooth shapes
drawn at four times the size and scaled down, crisp text drawn at the final
size, and writers for the file formats the game opens (TGA, BMP, ICO, CUR).

Everything is deterministic: the same sources give the same bytes, so a
rebuild never changes a picture by chance.
"""
import struct

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

# One warm palette across every screen: kaya wood, cream paper, lacquer and a
# vermilion accent (the colour of a name seal).
PALETTE = {
    "wood_light": (236, 200, 128),
    "wood": (217, 169, 90),
    "wood_dark": (139, 90, 43),
    "wood_deep": (92, 52, 24),
    "lacquer": (46, 26, 14),
    "cream": (255, 246, 224),
    "cream_dark": (240, 222, 184),
    "paper": (250, 238, 208),
    "accent": (200, 64, 42),
    "accent_dark": (142, 42, 27),
    "accent_light": (236, 112, 72),
    "gold": (255, 214, 120),
    "boxwood": (240, 217, 160),
    "slate": (70, 82, 110),
}

FONT_FILES = {
    "gothic": "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "mincho": "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
    "latin": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "serif": "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
}

SUPERSAMPLE = 4

# Texels along the sides a texture's regions share, kept clear so that the
# filter finds nothing of a neighbour there (paint.py clears them). No
# picture is shown at less than half its size (640 x 480 is the smallest
# screen), so the filter reads mipmap levels 0 and 1 only, whose texels
# stand for at most two of the picture's.
MARGIN = 2


def colour(name, alpha=255):
    if isinstance(name, tuple):
        return name if len(name) == 4 else name + (alpha,)
    return PALETTE[name] + (alpha,)


def font(kind, px):
    return ImageFont.truetype(FONT_FILES[kind], int(px))


def canvas(width, height, fill=(0, 0, 0, 0)):
    return Image.new("RGBA", (int(width), int(height)), fill)


class Smooth:
    """A drawing at SUPERSAMPLE times the size; `image()` scales it down so
    that curved edges are soft while the result stays sharp."""

    def __init__(self, width, height):
        self.width, self.height = int(width), int(height)
        self.big = canvas(self.width * SUPERSAMPLE, self.height * SUPERSAMPLE)
        self.draw = ImageDraw.Draw(self.big)

    def s(self, *values):
        return [v * SUPERSAMPLE for v in values]

    def rounded(self, box, radius, fill=None, outline=None, width=0):
        self.draw.rounded_rectangle(self.s(*box), radius * SUPERSAMPLE, fill=fill,
                                    outline=outline, width=int(width * SUPERSAMPLE))

    def ellipse(self, box, fill=None, outline=None, width=0):
        self.draw.ellipse(self.s(*box), fill=fill, outline=outline,
                          width=int(width * SUPERSAMPLE))

    def polygon(self, points, fill=None, outline=None, width=0):
        pts = [(x * SUPERSAMPLE, y * SUPERSAMPLE) for x, y in points]
        self.draw.polygon(pts, fill=fill, outline=outline, width=int(width * SUPERSAMPLE))

    def line(self, points, fill, width):
        pts = [(x * SUPERSAMPLE, y * SUPERSAMPLE) for x, y in points]
        self.draw.line(pts, fill=fill, width=max(1, int(width * SUPERSAMPLE)))

    def image(self):
        return self.big.resize((self.width, self.height), Image.LANCZOS)


def shape_mask(width, height, paint):
    """An 8-bit coverage mask of a shape drawn by `paint(smooth, fill)`."""
    sm = Smooth(width, height)
    paint(sm, (255, 255, 255, 255))
    return sm.image().split()[3]


def vertical_gradient(width, height, top, bottom):
    t = np.linspace(0.0, 1.0, int(height))[:, None, None]
    a = np.array(top[:3], float)[None, None, :]
    b = np.array(bottom[:3], float)[None, None, :]
    rgb = np.repeat(a + (b - a) * t, int(width), axis=1)
    alpha = np.full((int(height), int(width), 1), 255.0)
    return Image.fromarray(np.concatenate([rgb, alpha], axis=2).clip(0, 255).astype(np.uint8), "RGBA")


def wood_grain(width, height, seed, strength=0.06, horizontal=True):
    """A brightness factor (float array) of fine straight grain: a few long
    streaks of differing width, as on a planed board."""
    rng = np.random.default_rng(seed)
    n = int(height if horizontal else width)
    base = np.zeros(n)
    for _ in range(12):
        freq = rng.uniform(0.02, 0.4)
        base += rng.uniform(0.3, 1.0) * np.sin(np.arange(n) * freq + rng.uniform(0, 6.28))
    base += rng.normal(0, 0.6, n)
    base = base / (np.abs(base).max() + 1e-9)
    wave = np.sin(np.linspace(0, rng.uniform(2, 5), int(width if horizontal else height)))
    if horizontal:
        field = base[:, None] + 0.15 * wave[None, :]
    else:
        field = base[None, :] + 0.15 * wave[:, None]
    return 1.0 + strength * field


def tint(image, factor):
    """Multiplies the colour (not the alpha) of an RGBA image by a factor array."""
    arr = np.asarray(image).astype(float)
    arr[..., :3] *= factor[..., None]
    return Image.fromarray(arr.clip(0, 255).astype(np.uint8), "RGBA")


def fill_masked(size, source, mask):
    """`source` (an RGBA image of `size`) cut out by `mask`."""
    out = canvas(*size)
    out.paste(source, (0, 0), mask)
    return out


def shadow(mask, offset, blur, alpha):
    """A soft drop shadow of a coverage mask."""
    w, h = mask.size
    shade = Image.new("L", (w, h), 0)
    shade.paste(mask, offset)
    shade = shade.filter(ImageFilter.GaussianBlur(blur)).point(lambda v: v * alpha // 255)
    out = canvas(w, h, (40, 20, 8, 0))
    out.putalpha(shade)
    return out


def ink_box(text, fnt, stroke=0):
    return ImageDraw.Draw(canvas(1, 1)).multiline_textbbox(
        (0, 0), text, font=fnt, stroke_width=stroke, spacing=fnt.size // 6, align="center")


def fit_font(kind, text, max_w, max_h, start_px, stroke=0):
    """The largest font up to start_px whose ink fits max_w x max_h."""
    px = int(start_px)
    while px > 6:
        fnt = font(kind, px)
        l, t, r, b = ink_box(text, fnt, stroke)
        if r - l <= max_w and b - t <= max_h:
            return fnt
        px -= 1
    return font(kind, 6)


def draw_text(image, box, text, fnt, fill, stroke=0, stroke_fill=None, align="center",
              embolden=0, dy=0):
    """Text drawn at its final size (glyphs stay crisp), its ink centred in
    box vertically and centred or left-aligned horizontally."""
    x0, y0, x1, y1 = box
    l, t, r, b = ink_box(text, fnt, stroke)
    if align == "left":
        x = x0 - l
    else:
        x = (x0 + x1 - (r - l)) / 2 - l
    y = (y0 + y1 - (b - t)) / 2 - t + dy
    d = ImageDraw.Draw(image)
    kwargs = dict(font=fnt, spacing=fnt.size // 6, align="center")
    if stroke:
        d.multiline_text((x, y), text, fill=stroke_fill, stroke_width=stroke,
                         stroke_fill=stroke_fill, **kwargs)
    d.multiline_text((x, y), text, fill=fill, stroke_width=embolden, stroke_fill=fill, **kwargs)


# ---------------------------------------------------------------- writers

def write_tga(path, image):
    """Uncompressed 32-bit true-colour TGA, origin at the top left, 8 alpha
    bits: the layout the texture loader and the hit masks read."""
    img = image.convert("RGBA")
    w, h = img.size
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 0x28)
    bgra = np.asarray(img)[..., [2, 1, 0, 3]].tobytes()
    with open(path, "wb") as f:
        f.write(header + bgra)


def write_bmp24(path, image):
    img = image.convert("RGB")
    img.save(path, "BMP")


def _dib_32(image):
    """BITMAPINFOHEADER + bottom-up BGRA pixels + 1-bit AND mask, as icon and
    cursor files hold them (the header's height counts both masks)."""
    img = image.convert("RGBA")
    w, h = img.size
    px = np.asarray(img)[::-1][..., [2, 1, 0, 3]]
    row_bytes = ((w + 31) // 32) * 4
    and_mask = bytearray()
    for row in np.asarray(img)[::-1]:
        bits = np.packbits((row[:, 3] == 0).astype(np.uint8))
        and_mask += bits.tobytes().ljust(row_bytes, b"\0")
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, px.size + len(and_mask), 0, 0, 0, 0)
    return header + px.tobytes() + bytes(and_mask)


def _icon_dir(kind, image, field1, field2):
    data = _dib_32(image)
    w, h = image.size
    head = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, field1, field2, len(data), 6 + 16)
    return head + entry + data


def write_ico(path, image):
    with open(path, "wb") as f:
        f.write(_icon_dir(1, image, 1, 32))


def write_cur(path, image, hotspot):
    with open(path, "wb") as f:
        f.write(_icon_dir(2, image, hotspot[0], hotspot[1]))


def read_tga(path):
    """Reads the TGA files write_tga makes (for the checks and the sheet)."""
    with open(path, "rb") as f:
        data = f.read()
    idlen, cmap, kind = data[0], data[1], data[2]
    w, h = struct.unpack("<HH", data[12:16])
    bpp, desc = data[16], data[17]
    if kind != 2 or cmap != 0 or bpp != 32:
        raise ValueError(f"{path}: not an uncompressed 32-bit TGA")
    px = np.frombuffer(data[18 + idlen:18 + idlen + w * h * 4], np.uint8).reshape(h, w, 4)
    if not desc & 0x20:
        px = px[::-1]
    return Image.fromarray(px[..., [2, 1, 0, 3]].copy(), "RGBA"), desc


def koma_points(cx, cy, w, h, angle=0.0):
    """Outline of a shogi piece (tip up), turned by angle radians about its
    centre: narrow shoulders near the top, the widest edge at the base."""
    shape = [(0, -h / 2), (w * 0.40, -h * 0.27), (w / 2, h / 2), (-w / 2, h / 2), (-w * 0.40, -h * 0.27)]
    c, s = np.cos(angle), np.sin(angle)
    return [(cx + x * c - y * s, cy + x * s + y * c) for x, y in shape]


def draw_koma(image, cx, cy, w, h, kanji, angle=0.0, outline=2.0, text_px=None, face="mincho", embolden=None):
    """A boxwood piece with a dark rim and its name in Mincho, onto image."""
    size = image.size
    body = Smooth(*size)
    body.polygon(koma_points(cx, cy + h * 0.04, w, h, angle), fill=(40, 20, 8, 110))
    rim = koma_points(cx, cy, w, h, angle)
    body.polygon(rim, fill=colour("wood_deep"))
    inset = koma_points(cx, cy, w - 2 * outline * 1.4, h - 2 * outline * 1.4, angle)
    body.polygon(inset, fill=colour("boxwood"))
    out = Image.alpha_composite(image, body.image())
    if kanji:
        px = text_px or int(min(w, h) * 0.42)
        # Tiny glyphs are drawn large and scaled down, so that one-pixel
        # strokes keep their weight instead of snapping to a faint column.
        k = SUPERSAMPLE if px < 20 else 1
        layer = canvas(size[0] * k, size[1] * k)
        fnt = font(face, px * k)
        bold = (max(0, px // 28) if embolden is None else embolden) * k
        draw_text(layer, (k * (cx - w / 2), k * (cy - h * 0.30), k * (cx + w / 2), k * (cy + h * 0.48)),
                  kanji, fnt, colour("lacquer"), embolden=int(bold))
        if k > 1:
            layer = layer.resize(size, Image.LANCZOS)
        if angle:
            layer = layer.rotate(-np.degrees(angle), resample=Image.BICUBIC, center=(cx, cy))
        out = Image.alpha_composite(out, layer)
    return out
