"""Review sheets of the game's 2D art, for a person to look at:

    sheet.py GRAPHICS_DIR ICON_DIR OUT_DIR

contact_sheet.png: every texture, cursor and icon on a checkerboard (so that
alpha shows), named with its size. screens.png: the pictures put together as
the game shows them on a 640 x 480 screen (title, options dialog, the match's
dialogs, speech balloons and result banners), with the texture regions the
game cuts out.
"""
import os
import sys

from PIL import Image, ImageDraw

from artkit import font, read_tga

CELL = 300
SCREEN = (640, 480)


def load(path):
    if path.endswith(".tga"):
        return read_tga(path)[0]
    return Image.open(path).convert("RGBA")


def checker(size, step=12):
    img = Image.new("RGBA", size, (200, 200, 200, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, size[1], step):
        for x in range((y // step) % 2 * step, size[0], step * 2):
            d.rectangle((x, y, x + step - 1, y + step - 1), fill=(150, 150, 150, 255))
    return img


def contact_sheet(files, out):
    cols = 4
    rows = (len(files) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * CELL, rows * (CELL + 24)), (40, 40, 40, 255))
    d = ImageDraw.Draw(sheet)
    label = font("latin", 13)
    for i, path in enumerate(files):
        img = load(path)
        scale = min((CELL - 12) / img.width, (CELL - 12) / img.height)
        if img.width <= 64:
            scale = int(scale)
        shown = img.resize((max(1, int(img.width * scale)), max(1, int(img.height * scale))),
                           Image.NEAREST if img.width <= 64 else Image.LANCZOS)
        x, y = (i % cols) * CELL + 6, (i // cols) * (CELL + 24) + 6
        tile = checker(shown.size)
        tile.alpha_composite(shown)
        sheet.paste(tile, (x, y))
        d.text((x, y + CELL - 8), f"{os.path.basename(path)}  {img.width} x {img.height}",
               fill=(255, 255, 255, 255), font=label)
    sheet.save(out)


def cut(img, uv, size):
    """The texture region uv, drawn at size; a mirrored rectangle (left u
    above right u) is read mirrored, as the game does."""
    u0, v0, u1, v1 = uv
    w, h = img.size
    flip = u0 > u1
    u0, u1 = sorted((u0, u1))
    part = img.crop((round(u0 * w), round(v0 * h), round(u1 * w), round(v1 * h)))
    part = part.resize((int(size[0]), int(size[1])), Image.BILINEAR)
    return part.transpose(Image.FLIP_LEFT_RIGHT) if flip else part


def put(screen, img, uv, rect):
    l, t, r, b = rect
    screen.alpha_composite(cut(img, uv, (r - l, b - t)), (int(l), int(t)))


def window(screen, img, rect):
    """The nine pieces of the dialog frame."""
    L, T, R, B = rect
    pieces = [
        ((L, T, L + 64, T + 64), (0, 0, 0.25, 0.25)),
        ((R - 64, T, R, T + 64), (0.5, 0, 0.75, 0.25)),
        ((L, B - 64, L + 64, B), (0, 0.5, 0.25, 0.75)),
        ((R - 64, B - 64, R, B), (0.5, 0.5, 0.75, 0.75)),
        ((L + 64, T + 64, R - 64, B - 64), (0.25, 0.25, 0.5, 0.5)),
        ((L + 64, T, R - 64, T + 64), (0.25, 0, 0.5, 0.25)),
        ((L + 64, B - 64, R - 64, B), (0.25, 0.5, 0.5, 0.75)),
        ((L, T + 64, L + 64, B - 64), (0, 0.25, 0.25, 0.5)),
        ((R - 64, T + 64, R, B - 64), (0.5, 0.25, 0.75, 0.5)),
    ]
    for r, uv in pieces:
        put(screen, img, uv, r)


def moved(rect, dx, dy):
    return (rect[0] + dx, rect[1] + dy, rect[2] + dx, rect[3] + dy)


def title_screen(tex):
    screen = tex["wallpaper.bmp"].resize(SCREEN, Image.LANCZOS)
    put(screen, tex["logo.tga"], (0, 0, 1, 1), (64, 0, 576, 256))
    gui = tex["gui.tga"]
    put(screen, gui, (0, 0, 0.5, 0.125), (224, 280, 416, 328))
    put(screen, gui, (0.5, 0.125, 1, 0.25), (224, 344, 416, 392))
    put(screen, gui, (0.5, 0.375, 1, 0.5), (224, 408, 416, 456))
    return screen


def options_screen(tex):
    screen = tex["wallpaper.bmp"].resize(SCREEN, Image.LANCZOS)
    window(screen, tex["window.tga"], (64, 0, 576, 480))
    f, gui = tex["font.tga"], tex["gui.tga"]
    at = lambda r: moved(r, 64, 0)  # noqa: E731 - relative to the window
    labels = [
        ((64, 64, 160, 96), (0, 0.09375, 0.28125, 0.1875)),
        ((64, 120, 192, 152), (0.28125, 0.09375, 0.65625, 0.1875)),
        ((64, 176, 192, 208), (0.375, 0.46875, 0.75, 0.5625)),
        ((320, 176, 352, 208), (0.375, 0.5625, 0.46875, 0.65625)),
        ((64, 232, 224, 264), (0.376953125, 0.65625, 0.845703125, 0.75)),
        ((64, 288, 160, 320), (0.65625, 0.09375, 0.9375, 0.1875)),
        ((64, 344, 192, 376), (0.625, 0.5625, 1, 0.65625)),
        # Values: level 5, handicap 3 (rook), 15 seconds, player first, hints on.
        ((320, 64, 352, 96), (0.46875, 0, 0.5625, 0.09375)),
        ((224, 120, 352, 152), (0, 0.46875, 0.375, 0.5625)),
        ((288, 176, 320, 208), (0.46875, 0, 0.5625, 0.09375)),
        ((256, 176, 288, 208), (0.09375, 0, 0.1875, 0.09375)),
        ((288, 232, 352, 264), (0.375, 0.75, 0.5625, 0.84375)),
        ((288, 344, 352, 376), (0.78125, 0.46875, 1, 0.5625)),
    ]
    for rect, uv in labels:
        put(screen, f, uv, at(rect))
    put(screen, gui, (0.375, 0.625, 0.75, 0.75), at((248, 400, 344, 432)))
    put(screen, gui, (0, 0.75, 0.375, 0.875), at((352, 400, 448, 432)))
    for i, top in enumerate((64, 120, 176, 232, 288, 344)):
        look = 0.875 if top == 232 else 0.625  # who-moves-first disabled with a handicap
        put(screen, gui, (0.75, look, 0.875, look + 0.125), at((380, top, 412, top + 32)))
        put(screen, gui, (0.875, look, 0.75, look + 0.125), at((416, top, 448, top + 32)))
    d = ImageDraw.Draw(screen)
    d.text((64 + 192, 288), "あいうえお", fill=(143, 139, 130, 255), font=font("gothic", 32))
    d.text((64 + 200, 324), "IPAGothic", fill=(143, 139, 130, 255), font=font("gothic", 16))
    return screen


def match_screen(tex):
    screen = Image.new("RGBA", SCREEN, (120, 90, 60, 255))
    sc = tex["stage_common.tga"]
    for x, uv in ((40, (0.005, 0.005, 0.245, 0.245)), (120, (0.255, 0.005, 0.495, 0.245))):
        black = Image.new("RGBA", (64, 64), (0, 0, 0, 255))
        black.alpha_composite(cut(sc, uv, (64, 64)))
        screen.paste(black, (x, 20))
    window(screen, tex["window.tga"], (128, 110, 512, 286))
    put(screen, sc, (0.51, 0, 0.875, 0.125), moved((144, 60, 240, 92), 128, 110))
    put(screen, sc, (0, 0.375, 0.375, 0.5), moved((80, 104, 176, 136), 128, 110))
    put(screen, sc, (0.375, 0.25, 0.75, 0.375), moved((208, 104, 304, 136), 128, 110))
    window(screen, tex["window.tga"], (128, 300, 512, 460))
    put(screen, sc, (0, 0.625, 0.375, 0.75), moved((80, 72, 176, 104), 128, 300))
    put(screen, sc, (0.375, 0.875, 0.75, 1), moved((208, 72, 304, 104), 128, 300))
    return screen


def talk_screen(tex):
    screen = Image.new("RGBA", SCREEN, (255, 255, 255, 255))
    balloon = tex["fukidasi.tga"]
    text = font("gothic", 16)
    d = ImageDraw.Draw(screen)
    for side, (ox, oy), top in ((0, (0, 0), 0), (1, (5, -5), 150)):
        uv = (1, 0, 0, 1) if side != 1 else (0, 0, 1, 1)
        put(screen, balloon, uv, (192 + ox, 48 + oy + top, 448 + ox, 192 + oy + top))
        for k, line in enumerate(("動かしたい自分の駒を", "クリックしてね。", "動ける升が明るく", "残るよ！")):
            d.text((216 + ox, 74 + 16 * k + oy + top), line, fill=(143, 139, 130, 255), font=text)
    put(screen, tex["finish.tga"], (0, 0, 1, 0.1875), (64, 330, 576, 426))
    put(screen, tex["finish.tga"], (0, 0.1875, 1, 0.375), (64, 384, 576, 480))
    return screen


def screens(tex, out):
    shots = [title_screen(tex), options_screen(tex), match_screen(tex), talk_screen(tex)]
    sheet = Image.new("RGBA", (SCREEN[0] * 2 + 12, SCREEN[1] * 2 + 12), (30, 30, 30, 255))
    for i, shot in enumerate(shots):
        sheet.paste(shot, ((i % 2) * (SCREEN[0] + 12), (i // 2) * (SCREEN[1] + 12)))
    sheet.save(out)


def main(argv):
    graphics, icons, out_dir = argv[1:4]
    os.makedirs(out_dir, exist_ok=True)
    names = sorted(n for n in os.listdir(graphics) if n.endswith((".tga", ".bmp", ".cur")))
    files = [os.path.join(graphics, n) for n in names]
    files += [os.path.join(icons, n) for n in sorted(os.listdir(icons)) if n.endswith(".ico")]
    contact_sheet(files, os.path.join(out_dir, "contact_sheet.png"))
    textures = {n: load(os.path.join(graphics, n)) for n in names if not n.endswith(".cur")}
    screens(textures, os.path.join(out_dir, "screens.png"))


if __name__ == "__main__":
    main(sys.argv)
