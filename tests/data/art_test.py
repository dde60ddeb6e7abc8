"""Checks of the generated 2D data in the run directory: texture sizes and
formats, the pictures in every region the game cuts out of a texture, the
alpha its hit masks read, the cursors and icons, and the introduction script.

    art_test.py GAME_DIR ICON_DIR

The regions below are the game's own (the widgets' and scenes' UV
rectangles), written out here independently of the layout tables that paint
them, so that a layout that drifts from what the game reads is caught.
"""
import os
import re
import struct
import sys
import unittest

import numpy as np
from PIL import Image

GAME_DIR = ICON_DIR = None

# name: (width, height, format)
TEXTURES = {
    "gui.tga": (512, 512, "tga"),
    "window.tga": (512, 512, "tga"),
    "font.tga": (512, 512, "tga"),
    "stage_common.tga": (512, 512, "tga"),
    "fukidasi.tga": (512, 256, "tga"),
    "finish.tga": (1024, 1024, "tga"),
    "logo.tga": (1024, 512, "tga"),
    "tesk.tga": (512, 128, "tga"),
    "wallpaper.bmp": (1024, 1024, "bmp"),
}

# Buttons: (normal, hover, pressed) UV rectangles (left u, top v, right u, bottom v).
ARROW = ((0.75, 0.625, 0.875, 0.75), (0.75, 0.75, 0.875, 0.875), (0.75, 0.875, 0.875, 1))
BUTTONS = {
    "gui.tga": {
        "start": ((0, 0, 0.5, 0.125), (0, 0.125, 0.5, 0.25), (0, 0.25, 0.5, 0.375)),
        "option": ((0.5, 0, 1, 0.125), (0.5, 0.125, 1, 0.25), (0.5, 0.25, 1, 0.375)),
        "exit": ((0, 0.375, 0.5, 0.5), (0, 0.5, 0.5, 0.625), (0.5, 0.375, 1, 0.5)),
        "ok": ((0, 0.625, 0.375, 0.75), (0, 0.75, 0.375, 0.875), (0, 0.875, 0.375, 1)),
        "cancel": ((0.375, 0.625, 0.75, 0.75), (0.375, 0.75, 0.75, 0.875), (0.375, 0.875, 0.75, 1)),
        "arrow": ARROW,
    },
    "stage_common.tga": {
        "undo yes": ((0, 0.25, 0.375, 0.375), (0, 0.375, 0.375, 0.5), (0, 0.5, 0.375, 0.625)),
        "undo no": ((0.375, 0.25, 0.75, 0.375), (0.375, 0.375, 0.75, 0.5), (0.375, 0.5, 0.75, 0.625)),
        "promote yes": ((0, 0.625, 0.375, 0.75), (0, 0.75, 0.375, 0.875), (0, 0.875, 0.375, 1)),
        "promote no": ((0.375, 0.625, 0.75, 0.75), (0.375, 0.75, 0.75, 0.875), (0.375, 0.875, 0.75, 1)),
    },
}


def digit(d):
    return (0.09375 * d, 0, 0.09375 * d + 0.09375, 0.09375)


def handicap(h):
    c, r = divmod(h, 8)
    return (0.375 * c, 0.1875 + 0.09375 * r, 0.375 * c + 0.375, 0.28125 + 0.09375 * r)


# Pictures that must hold something: (texture, name, UV rectangle).
PICTURES = (
    [("font.tga", f"digit {d}", digit(d)) for d in range(10)]
    + [("font.tga", f"handicap {h}", handicap(h)) for h in range(11)]
    + [("font.tga", f"first {p}", (0.375, 0.75 + 0.09375 * p, 0.5625, 0.84375 + 0.09375 * p)) for p in (0, 1)]
    + [("font.tga", f"hint {f}", (0.78125, 0.375 + 0.09375 * f, 1, 0.46875 + 0.09375 * f)) for f in (0, 1)]
    + [("font.tga", name, uv) for name, uv in (
        ("level label", (0, 0.09375, 0.28125, 0.1875)),
        ("handicap label", (0.28125, 0.09375, 0.65625, 0.1875)),
        ("think time label", (0.375, 0.46875, 0.75, 0.5625)),
        ("seconds label", (0.375, 0.5625, 0.46875, 0.65625)),
        ("first label", (0.376953125, 0.65625, 0.845703125, 0.75)),
        ("font label", (0.65625, 0.09375, 0.9375, 0.1875)),
        ("hint label", (0.625, 0.5625, 1, 0.65625)))]
    + [("stage_common.tga", "undo question", (0.51, 0, 0.875, 0.125)),
       ("finish.tga", "lost", (0, 0, 1, 0.1875)),
       ("finish.tga", "won", (0, 0.1875, 1, 0.375))]
)

# Every rectangle the game cuts out of a texture shared by several pictures
# (the buttons' looks, the pictures above, the balloon, which fills its own).
CUT_OUT = ([(texture, f"{name} {look}", uv)
            for texture, buttons in BUTTONS.items() for name, looks in buttons.items()
            for look, uv in zip(("normal", "hover", "pressed"), looks)]
           + list(PICTURES) + [("fukidasi.tga", "balloon", (0, 0, 1, 1))])
# Texels along each side of a cut-out rectangle that the filter reads: at the
# side it reads the texels on both sides of it, and the game shows no picture
# at less than half its size, so mipmap level 1 is the coarsest it reads,
# whose texels stand for two.
FILTER_REACH = 2


def mip_level(texels, level, box):
    """A mipmap level of a plane of texels, as the texture loader makes it:
    every texel the first of its block (point filter, as Wine's D3DX) or the
    mean of it (box filter)."""
    n = 2 ** level
    if not box:
        return texels[::n, ::n]
    h, w = texels.shape
    return texels.reshape(h // n, n, w // n, n).mean(axis=(1, 3))


def load(name):
    path = os.path.join(GAME_DIR, "data", "graphics", name)
    return Image.open(path).convert("RGBA")


def region(image, uv):
    """Texels of a UV rectangle, mirrored rectangles read left to right."""
    w, h = image.size
    u0, v0, u1, v1 = uv
    u0, u1 = sorted((u0, u1))
    arr = np.asarray(image)
    return arr[int(v0 * h):int(v1 * h), int(u0 * w):int(u1 * w)]


def on_paper(texels):
    """Brightness of texels laid on the dialogs' paper, as the player sees them."""
    alpha = texels[..., 3:4].astype(float) / 255
    paper = np.array([250, 238, 208], float)
    return (texels[..., :3] * alpha + paper * (1 - alpha)).mean(axis=2)


def ink(texels):
    """Share of texels that show something, and how much the region varies
    on paper (text or a design, not a flat fill)."""
    return (texels[..., 3] > 0).mean(), on_paper(texels).std()


class TextureFiles(unittest.TestCase):
    def test_size_and_format(self):
        for name, (w, h, kind) in TEXTURES.items():
            with self.subTest(name):
                path = os.path.join(GAME_DIR, "data", "graphics", name)
                with open(path, "rb") as f:
                    head = f.read(18)
                if kind == "tga":
                    # Uncompressed true colour, 32 bits, 8 alpha bits.
                    self.assertEqual((head[1], head[2], head[16], head[17] & 0x0F), (0, 2, 32, 8))
                    self.assertEqual(struct.unpack("<HH", head[12:16]), (w, h))
                else:
                    self.assertEqual(head[:2], b"BM")
                    self.assertEqual(Image.open(path).size, (w, h))
                self.assertEqual(load(name).size, (w, h))
                for side in (w, h):
                    self.assertEqual(side & (side - 1), 0, "power of two")


class Buttons(unittest.TestCase):
    def test_every_look_is_a_picture_with_a_hit_mask(self):
        for texture, buttons in BUTTONS.items():
            image = load(texture)
            for name, looks in buttons.items():
                for look, uv in zip(("normal", "hover", "pressed"), looks):
                    with self.subTest(texture=texture, button=name, look=look):
                        texels = region(image, uv)
                        cover, spread = ink(texels)
                        # The hit mask is the normal look's alpha above 0:
                        # most of the rectangle must answer a click.
                        self.assertGreater(cover, 0.6)
                        self.assertGreater(spread, 12)
                        # A clear rim keeps the neighbouring looks from
                        # bleeding in when the texture is filtered.
                        for edge in (texels[0], texels[-1], texels[:, 0], texels[:, -1]):
                            self.assertEqual(edge[:, 3].max(), 0)

    def test_hover_and_pressed_look_different(self):
        for texture, buttons in BUTTONS.items():
            image = load(texture)
            for name, looks in buttons.items():
                pics = [region(image, uv).astype(float) for uv in looks]
                with self.subTest(texture=texture, button=name):
                    for a, b in ((0, 1), (0, 2), (1, 2)):
                        self.assertGreater(np.abs(pics[a] - pics[b]).mean(), 6)


class Pictures(unittest.TestCase):
    def test_regions_hold_pictures(self):
        for texture, name, uv in PICTURES:
            with self.subTest(texture=texture, picture=name):
                cover, spread = ink(region(load(texture), uv))
                self.assertGreater(cover, 0.03)
                self.assertGreater(spread, 10)

    def test_neighbouring_values_differ(self):
        image = load("font.tga")
        for a, b in ((digit(1), digit(7)), (handicap(7), handicap(8)),
                     ((0.375, 0.75, 0.5625, 0.84375), (0.375, 0.84375, 0.5625, 0.9375))):
            with self.subTest(a=a, b=b):
                changed = np.abs(on_paper(region(image, a)) - on_paper(region(image, b))) > 60
                self.assertGreater(changed.mean(), 0.01)

    def test_markers_glow_on_black(self):
        # Added onto the scene: black where nothing is, bright in the ring,
        # and the two tiles tell the cursor from the selection.
        image = load("stage_common.tga")
        tiles = [region(image, (u, 0.005, u + 0.24, 0.245)) for u in (0.005, 0.255)]
        for tile in tiles:
            rgb = tile[..., :3].astype(int)
            self.assertEqual(rgb[:3, :3].max(), 0)
            self.assertEqual(rgb[rgb.shape[0] // 2, rgb.shape[1] // 2].max(), 0)
            self.assertGreater(rgb.max(), 200)
        self.assertGreater(np.abs(tiles[0][..., :3].astype(int) - tiles[1][..., :3]).mean(), 5)

    def test_balloon_leaves_room_for_four_lines(self):
        # Text is written from 24 to 232 units across the 256 x 144 picture
        # and from 26 to 90 units down; the picture is read mirrored too.
        image = load("fukidasi.tga")
        texels = region(image, (24 / 256, 26 / 144, 232 / 256, 90 / 144))
        self.assertEqual(texels[..., 3].min(), 255)
        self.assertGreater(texels[..., :3].astype(float).mean(axis=2).min(), 200)

    def test_window_frame(self):
        image = load("window.tga")
        alpha = np.asarray(image)[..., 3]
        q = image.size[0] // 4
        # Grabbable: fully opaque texels in the title band of the top pieces.
        band = alpha[q // 8:q * 50 // 64, :3 * q]
        self.assertGreater((band == 255).mean(), 0.8)
        # The stretched centre is opaque paper, and so are the inner halves
        # of the border pieces that reach under the dialogs' widgets.
        self.assertEqual(alpha[q:2 * q, q:2 * q].min(), 255)
        self.assertEqual(alpha[q:2 * q, q // 2:q].min(), 255)
        self.assertEqual(alpha[2 * q:2 * q + q // 2, q:2 * q].min(), 255)
        # Corners are rounded: the outermost texel is clear.
        for y, x in ((0, 0), (0, 3 * q - 1), (3 * q - 1, 0), (3 * q - 1, 3 * q - 1)):
            self.assertEqual(alpha[y, x], 0)

    def test_full_pictures(self):
        logo = np.asarray(load("logo.tga"))
        self.assertEqual(logo[0, 0, 3], 0, "the logo lies over the title scene")
        self.assertGreater((logo[..., 3] > 0).mean(), 0.1)
        self.assertEqual(np.asarray(load("tesk.tga"))[..., 3].min(), 255)
        wall = np.asarray(load("wallpaper.bmp"))[..., :3].astype(float)
        self.assertGreater(wall.std(), 10)


class Filtering(unittest.TestCase):
    """The game draws every picture with bilinear filtering between mipmap
    levels, at exactly the rectangles above."""

    def test_cut_out_pictures_keep_clear_sides(self):
        # Clear texels on both sides of every side that lies inside the
        # texture: what the filter reads there shows nothing, neither of the
        # picture nor of its neighbour (a line along a button, for instance).
        for texture, name, uv in CUT_OUT:
            alpha = np.asarray(load(texture))[..., 3]
            h, w = alpha.shape
            u0, u1 = sorted((uv[0] * w, uv[2] * w))
            v0, v1 = uv[1] * h, uv[3] * h
            rows, columns = slice(int(v0), int(np.ceil(v1))), slice(int(u0), int(np.ceil(u1)))
            sides = {"left": (u0, w, lambda a, b: alpha[rows, a:b]),
                     "right": (u1, w, lambda a, b: alpha[rows, a:b]),
                     "top": (v0, h, lambda a, b: alpha[a:b, columns]),
                     "bottom": (v1, h, lambda a, b: alpha[a:b, columns])}
            for side, (at, size, strip) in sides.items():
                if 0 < at < size:
                    with self.subTest(texture=texture, picture=name, side=side):
                        reach = strip(int(np.floor(at)) - FILTER_REACH, int(np.ceil(at)) + FILTER_REACH)
                        self.assertEqual(reach.max(), 0)

    def test_squeezed_window_borders_read_alike_on_every_level(self):
        # The undo and promotion dialogs show the 128 texels of the frame's
        # left and right pieces 48 and 32 units high, so that at 640 x 480
        # they are read from mipmap levels 1 and 2. Whether a level keeps
        # the first texel of each block or their mean, it must show the
        # frame's lines alike (a line that only partly fills a block comes
        # out lighter, or not at all, where the first texel is taken): the
        # lines fill whole blocks.
        texels = np.asarray(load("window.tga")).astype(float)
        seen = texels[..., :3].mean(axis=2) * texels[..., 3] / 255
        q = seen.shape[0] // 4
        for level in (1, 2):
            n = 2 ** level
            first, mean = mip_level(seen, level, box=False), mip_level(seen, level, box=True)
            for side, x0 in (("left", 0), ("right", 2 * q)):
                piece = (slice(q // n, 2 * q // n), slice(x0 // n, (x0 + q) // n))
                with self.subTest(level=level, side=side):
                    self.assertLess(np.abs(first[piece] - mean[piece]).max(), 20)


def icon_file(path, kind):
    with open(path, "rb") as f:
        data = f.read()
    reserved, file_kind, count = struct.unpack("<HHH", data[:6])
    w, h, colours, _, f1, f2, size, offset = struct.unpack("<BBBBHHII", data[6:22])
    self_check = (reserved, file_kind, count)
    header = struct.unpack("<IiiHHI", data[offset:offset + 20])
    return self_check, (w, h), (f1, f2), header, data[offset + 40:offset + 40 + w * h * 4]


class CursorsAndIcons(unittest.TestCase):
    def test_cursors(self):
        for name in ("porvo_icon.cur", "porvo_rot_icon.cur"):
            with self.subTest(name):
                head, size, hotspot, dib, px = icon_file(
                    os.path.join(GAME_DIR, "data", "graphics", name), 2)
                self.assertEqual(head, (0, 2, 1))
                self.assertEqual(size, (32, 32))
                self.assertEqual(dib[:5], (40, 32, 64, 1, 32))
                bgra = np.frombuffer(px, np.uint8).reshape(32, 32, 4)[::-1]
                x, y = hotspot
                # The hot spot is on the picture, not on a clear texel.
                self.assertGreater(bgra[y, x, 3], 0)

    def test_icons(self):
        for ident in (107, 108):
            with self.subTest(ident):
                head, size, planes_bits, dib, px = icon_file(
                    os.path.join(ICON_DIR, f"icon{ident}.ico"), 1)
                self.assertEqual(head, (0, 1, 1))
                self.assertEqual((size, planes_bits), ((32, 32), (1, 32)))
                self.assertEqual(dib[:5], (40, 32, 64, 1, 32))
                alpha = np.frombuffer(px, np.uint8).reshape(32, 32, 4)[..., 3]
                self.assertGreater((alpha > 0).mean(), 0.3)


GESTURE = re.compile(r"a[01]\[([1-6]),([1-9][0-9]*)\]\r?$")


class IntroductionScript(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(GAME_DIR, "data", "scripts", "start.txt"), "rb") as f:
            cls.raw = f.read()
        cls.lines = cls.raw.split(b"\n")

    def test_shift_jis_without_split_bytes(self):
        self.raw.decode("cp932")
        for line in self.lines:
            text = line.decode("cp932")
            for ch in text:
                code = ch.encode("cp932")
                self.assertFalse(len(code) == 2 and code[1] == 0x5C, f"{ch!r} splits a text line")

    def test_only_the_script_tokens(self):
        remarks, speakers, gestures = 0, set(), set()
        lines = [line.rstrip(b"\r") for line in self.lines]
        i = 0
        while i < len(lines):
            line = lines[i]
            if line in (b"[0]", b"[1]"):
                speakers.add(line[1:2])
                i += 1
                self.assertLess(i, len(lines), "a remark header needs its text line")
                tokens = [t for t in lines[i].split(b"\\") if t]
                self.assertTrue(tokens[0].startswith(b"t"), lines[i].decode("cp932"))
                self.assertEqual(tokens[-1], b"w", "every remark waits for a click")
                shown = []
                for token in tokens[:-1]:
                    kind = token[:1]
                    if kind in (b"t", b"n"):
                        shown.append(token[1:])
                    else:
                        match = GESTURE.match(token.decode("ascii"))
                        self.assertIsNotNone(match, token)
                        gestures.add(int(match.group(1)))
                # The balloon shows four lines of about thirteen full-width characters.
                self.assertLessEqual(len(shown), 4)
                for text in shown:
                    self.assertLessEqual(len(text), 24, text.decode("cp932"))
                remarks += 1
            elif line.startswith(b"[w"):
                self.assertRegex(line.decode("ascii"), r"^\[w[1-9][0-9]*\]$")
            else:
                self.assertEqual(line, b"", "no other lines in the game's copy")
            i += 1
        self.assertGreaterEqual(remarks, 8)
        self.assertEqual(speakers, {b"0", b"1"})
        self.assertGreaterEqual(len(gestures), 4)


if __name__ == "__main__":
    GAME_DIR, ICON_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=1)
