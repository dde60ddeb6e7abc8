"""Mouse cursors and program icons: a small shogi piece, turned so that its
tip is the cursor's hot spot.

    icons.py cursor normal|pressed OUT.cur
    icons.py icon large|small OUT.ico
"""
import sys

from PIL import Image

from artkit import Smooth, canvas, colour, draw_koma, koma_points, write_cur, write_ico

SIZE = 32

# Cursor looks: the angle the piece leans by (radians, negative = tip to the
# upper left) and its size. Pressed, the piece stands straighter and a little
# smaller, as if pushed onto the board.
CURSORS = {
    "normal": {"angle": -0.70, "w": 17.0, "h": 25.0},
    "pressed": {"angle": -0.40, "w": 15.5, "h": 23.0},
}
MARGIN = 1.0


def cursor(look):
    """The piece placed so that nothing of it is cut off at the image's
    edges; the hot spot is its tip."""
    spec = CURSORS[look]
    outline = koma_points(0.0, 0.0, spec["w"], spec["h"], spec["angle"])
    cx = MARGIN - min(x for x, _ in outline)
    cy = MARGIN - min(y for _, y in outline)
    tx, ty = outline[0][0] + cx, outline[0][1] + cy
    img = draw_koma(canvas(SIZE, SIZE), cx, cy, spec["w"], spec["h"], "", spec["angle"], outline=1.3)
    # A vermilion tip makes the hot spot easy to see on the cream pieces.
    tip = Smooth(SIZE, SIZE)
    tip.ellipse((tx - 2.0, ty - 1.0, tx + 2.0, ty + 3.0), fill=colour("accent"))
    img = Image.alpha_composite(img, tip.image())
    return img, (int(round(tx)), int(round(ty + 0.5)))


def icon(kind):
    img = canvas(SIZE, SIZE)
    if kind == "large":
        plate = Smooth(SIZE, SIZE)
        plate.rounded((1, 1, 31, 31), 6, fill=colour("accent_dark"))
        plate.rounded((2, 2, 30, 30), 5, fill=colour("accent"))
        img = Image.alpha_composite(img, plate.image())
        return draw_koma(img, 16, 16.5, 21, 26, "王", outline=1.2, text_px=14, face="gothic", embolden=0.3)
    return draw_koma(img, 16, 16, 24, 30, "王", outline=1.4, text_px=16, face="gothic", embolden=0.3)


def main(argv):
    what, look, out = argv[1:4]
    if what == "cursor":
        img, hot = cursor(look)
        write_cur(out, img, hot)
    elif what == "icon":
        write_ico(out, icon(look))
    else:
        raise SystemExit(f"unknown kind {what}")


if __name__ == "__main__":
    main(sys.argv)
