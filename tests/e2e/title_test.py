"""The title screen and the options dialog end to end, through real clicks:
the title after the logo, its buttons' looks and tumbling pieces, Start and
Exit, every row of the options dialog, OK and cancel against config.txt, the
values after reopening and after a restart, and dragging the dialog.

    title_test.py CASE    runs one case (the names of CASES)
"""

import os
import sys
import time

import numpy
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvgame  # noqa: E402
from kvgame import Game, GameFailure, white_share  # noqa: E402

GRAPHICS_KEYS = ["ScreenWidth", "ScreenHeight", "IsWindowed", "IsWaitVSYNC", "FPS", "IsUseSound"]
FAST = "[Graphics Setting]\nFPS=1\n"

# --- the title's buttons (virtual rectangles; UV normal, hover, pressed) ------
TITLE_BUTTONS = {
    "start": ((224, 280, 416, 328), [(0, 0, 0.5, 0.125), (0, 0.125, 0.5, 0.25), (0, 0.25, 0.5, 0.375)]),
    "option": ((224, 344, 416, 392), [(0.5, 0, 1, 0.125), (0.5, 0.125, 1, 0.25), (0.5, 0.25, 1, 0.375)]),
    "exit": ((224, 408, 416, 456), [(0, 0.375, 0.5, 0.5), (0, 0.5, 0.5, 0.625), (0.5, 0.375, 1, 0.5)]),
}
NORMAL, HOVER, PRESSED = 0, 1, 2
LOGO_BOX = (64, 0, 576, 256)

# --- the options dialog, with the window at its first place (64, 0) -----------
WINDOW_LEFT = 64
ROWS = {  # value pictures, left and right arrows, in dialog coordinates
    "level": (380, 416, 64),
    "handicap": (380, 416, 120),
    "think": (380, 416, 176),
    "turn": (380, 416, 232),
    "font": (380, 416, 288),
    "hint": (380, 416, 344),
}
CANCEL = (248 + 48, 416)
OK = (352 + 48, 416)
CELL = 0.09375
VALUE_BOXES = {
    "level": (320, 64, 352, 96),
    "handicap": (224, 120, 352, 152),
    "ones": (288, 176, 320, 208),
    "tens": (256, 176, 288, 208),
    "turn": (288, 232, 352, 264),
    "hint": (288, 344, 352, 376),
}
NAME_LINE = (200, 324, 400, 346)
PANEL_INNER = (40, 60, 470, 440)


def digit_uv(d):
    return (CELL * d, 0, CELL * d + CELL, CELL)


def handicap_uv(h):
    c, r = divmod(h, 8)
    return (0.375 * c, 0.1875 + CELL * r, 0.375 * c + 0.375, 0.1875 + CELL * r + CELL)


def turn_uv(p):
    return (0.375, 0.75 + CELL * p, 0.5625, 0.84375 + CELL * p)


def hint_uv(f):
    return (0.78125, 0.375 + CELL * f, 1, 0.46875 + CELL * f)


PICTURES = {
    "level": [digit_uv(d) for d in range(10)],
    "ones": [digit_uv(d) for d in range(10)],
    "tens": [digit_uv(d) for d in range(10)],
    "handicap": [handicap_uv(h) for h in range(11)],
    "turn": [turn_uv(p) for p in range(2)],
    "hint": [hint_uv(f) for f in range(2)],
}


def check(condition, message):
    if not condition:
        raise GameFailure(message)


# --- pictures -------------------------------------------------------------------
_ATLASES = {}


def atlas(name):
    if name not in _ATLASES:
        path = os.path.join(kvgame.env_path("KV_GAME_DIR"), "data", "graphics", name)
        _ATLASES[name] = Image.open(path).convert("RGBA")
    return _ATLASES[name]


def cut(texture, uv, size):
    """The region of the texture as drawn: a span given right to left (or
    bottom to top) is read mirrored. RGBA floats of the given size."""
    w, h = texture.size
    ul, vt, ur, vb = uv
    region = texture.crop((round(min(ul, ur) * w), round(min(vt, vb) * h),
                           round(max(ul, ur) * w), round(max(vt, vb) * h)))
    if ul > ur:
        region = region.transpose(Image.FLIP_LEFT_RIGHT)
    if vt > vb:
        region = region.transpose(Image.FLIP_TOP_BOTTOM)
    return numpy.asarray(region.resize(size, Image.BILINEAR), dtype=numpy.float64)


def closest(shown, texture, candidates, over=None):
    """Index of the candidate picture that the captured crop shows. With a
    background colour the candidates are laid over it; without one only the
    texels opaque in every candidate are compared."""
    seen = numpy.asarray(shown.convert("RGB"), dtype=numpy.float64)
    looks = [cut(texture, uv, shown.size) for uv in candidates]
    if over is None:
        mask = numpy.min([look[..., 3] for look in looks], axis=0) > 250
        scores = [numpy.abs(seen[mask] - look[..., :3][mask]).mean() for look in looks]
    else:
        scores = []
        for look in looks:
            alpha = look[..., 3:] / 255.0
            laid = look[..., :3] * alpha + numpy.asarray(over, dtype=numpy.float64) * (1 - alpha)
            scores.append(numpy.abs(seen - laid).mean())
    best = int(numpy.argmin(scores))
    return best, scores


# Mean difference per channel up to which a crop counts as showing a picture.
SHOWS = 14


def shows(shown, texture, candidates, over=None, tolerance=SHOWS):
    """Index of the candidate picture that the crop clearly shows, else None."""
    best, scores = closest(shown, texture, candidates, over)
    return best if scores[best] < tolerance else None


def title_button_look(game, image, name, tolerance=SHOWS):
    box, looks = TITLE_BUTTONS[name]
    return shows(game.crop(image, box), atlas("gui.tga"), looks, tolerance=tolerance)


def title_shown(game, image):
    """The three buttons in their normal looks and the logo over the
    wallpaper, no white left over them."""
    return (all(title_button_look(game, image, name) == NORMAL for name in TITLE_BUTTONS)
            and white_share(game.crop(image, (0, 260, 640, 480))) < 0.05)


def wait_title(game, timeout=30):
    # The pointer away from the buttons, which would show their hover looks.
    game.move(600, 240)
    return game.wait_image(lambda im: title_shown(game, im), timeout, "the title with its three buttons")


def shift(box, dx, dy):
    return (box[0] + dx, box[1] + dy, box[2] + dx, box[3] + dy)


class Dialog:
    """The options dialog on screen, at its window's current place."""

    def __init__(self, game):
        self.game = game
        self.left = WINDOW_LEFT
        self.top = 0

    def at(self, x, y):
        return x + self.left, y + self.top

    def click(self, x, y):
        self.game.click(*self.at(x, y), hold=0.05)
        # The click is reported in the button's next update.
        time.sleep(0.05)

    def step(self, row, up, times=1):
        down_x, up_x, top = ROWS[row]
        for _ in range(times):
            self.click((up_x if up else down_x) + 16, top + 16)

    def panel_colour(self, image):
        box = shift((100, 100, 110, 110), self.left, self.top)
        return numpy.asarray(self.game.crop(image, box).convert("RGB"), dtype=numpy.float64).reshape(-1, 3).mean(0)

    def value(self, image, name):
        box = shift(VALUE_BOXES[name], self.left, self.top)
        return shows(self.game.crop(image, box), atlas("font.tga"), PICTURES[name],
                     over=self.panel_colour(image))

    def tens_hidden(self, image):
        box = shift(VALUE_BOXES["tens"], self.left, self.top)
        crop = numpy.asarray(self.game.crop(image, box).convert("RGB"), dtype=numpy.float64)
        return numpy.abs(crop - self.panel_colour(image)).max(axis=2).mean() < 6

    def values(self, image=None):
        """What the dialog shows: level, handicap, think time, who moves
        first, hint mode."""
        image = image or self.game.capture()
        ones, tens = self.value(image, "ones"), self.value(image, "tens")
        if self.tens_hidden(image):
            think = ones
        else:
            think = None if ones is None or tens is None else ones + 10 * tens
        return {"level": self.value(image, "level"), "handicap": self.value(image, "handicap"),
                "think": think, "turn": self.value(image, "turn"), "hint": self.value(image, "hint")}

    def wait_values(self, expected, timeout=5):
        def matches():
            shown = self.values()
            return shown if all(shown[k] == v for k, v in expected.items()) else None
        try:
            return self.game.wait_for(matches, timeout, f"the dialog to show {expected}")
        except GameFailure as failure:
            raise GameFailure(f"{failure}; it shows {self.values()}") from None

    def arrow_look(self, image, row, up):
        down_x, up_x, top = ROWS[row]
        box = shift(((up_x if up else down_x), top, (up_x if up else down_x) + 32, top + 32), self.left, self.top)
        arrow = [(0.75, 0.625, 0.875, 0.75), (0.75, 0.75, 0.875, 0.875), (0.75, 0.875, 0.875, 1)]
        if up:
            arrow = [(r, t, l, b) for l, t, r, b in arrow]
        return shows(self.game.crop(image, box), atlas("gui.tga"), arrow)


def start_with_dialog(game):
    game.start()
    wait_title(game)
    return open_dialog(game)


def open_dialog(game):
    game.click(320, 368)
    dialog = Dialog(game)
    game.wait_image(lambda im: white_share(game.crop(im, shift(PANEL_INNER, WINDOW_LEFT, 0))) < 0.2 and
                    shows(game.crop(im, shift((248, 400, 344, 432), WINDOW_LEFT, 0)), atlas("gui.tga"),
                          [(0.375, 0.625, 0.75, 0.75), (0, 0.625, 0.375, 0.75)]) == 0,
                    10, "the options dialog")
    return dialog


def close_dialog(game, dialog, button):
    dialog.click(*button)
    wait_title(game, 10)


def quit_with_escape(game, timeout=20):
    game.check_clean_exit(game.exit_with_key("Escape", timeout))


# --- cases ------------------------------------------------------------------------
def title_screen():
    with Game(config=FAST) as game:
        game.start()
        # The logo first, then the title.
        game.wait_image(lambda im: white_share(game.crop(im, (0, 0, 640, 170))) > 0.98, 20, "the logo")
        first = wait_title(game)
        # The pieces tumble: later pictures differ, but only away from the
        # buttons, which lie in front of them.
        def moved():
            image = game.capture()
            changed = kvgame.pixels(image) - kvgame.pixels(first)
            changed = numpy.abs(changed).max(axis=2) > 40
            return (image, changed) if changed.mean() > 0.002 else None
        later, changed = game.wait_for(moved, 10, "the pieces to move")
        for name, (box, looks) in TITLE_BUTTONS.items():
            l, t, r, b = game.virtual_box(later, box)
            opaque = cut(atlas("gui.tga"), looks[NORMAL], (r - l, b - t))[..., 3] > 250
            check(changed[t:b, l:r][opaque].mean() < 0.01, f"the {name} button changed while nobody touched it")
        # Each button shows its hover look under the pointer, and only that one.
        for name, (box, _) in TITLE_BUTTONS.items():
            game.move((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
            image = game.wait_image(lambda im: title_button_look(game, im, name) == HOVER, 5,
                                    f"the {name} button's hover look")
            others = [title_button_look(game, image, other) for other in TITLE_BUTTONS if other != name]
            check(others == [NORMAL, NORMAL], f"hovering {name}, the others look {others}")
        # Start: all three pressed (disabled) while the screen goes white
        # (the rising white is allowed for). The fade takes a second, less
        # than a loaded machine needs for a capture, so F11 holds the scene
        # while the looks are read...
        game.click(320, 304, hold=0.05)
        game.key("F11")
        game.wait_image(lambda im: all(title_button_look(game, im, name, tolerance=3 * SHOWS) == PRESSED
                                       for name in TITLE_BUTTONS),
                        5, "the three buttons' pressed looks after Start")
        game.key("F11")
        # The last, nearly white frames last a fraction of a second: any
        # picture well on the way to white counts.
        game.wait_image(lambda im: kvgame.mean_level(im) > 200, 5, "the white fade after Start")
        # ...and the game leads on to the scene after the title, still running.
        game.wait_image(lambda im: white_share(im) < 0.5, 30, "the scene after the title")
        check(game.running(), "the game ended after Start")
        # The match loads its models in its first frame (about a second under
        # Wine): a short key press within that frame passes unseen.
        time.sleep(2.0)
        quit_with_escape(game)


def title_exit():
    shogi = "[Shogi Setting]\nLevel=3\nFont=ＭＳ 明朝\n"
    with Game(config=shogi) as game:
        game.start()
        wait_title(game)
        game.click(320, 432)
        check(game.wait_exit(10) == 0, "Exit did not end the game cleanly")
        config = game.config()
        check(list(config["Graphics Setting"]) == GRAPHICS_KEYS, f"Graphics Setting {config.get('Graphics Setting')}")
        check(config["Shogi Setting"] == {"Level": "3", "Font": "ＭＳ 明朝"}, f"Shogi Setting {config['Shogi Setting']}")


def options_rows():
    with Game(config=FAST) as game:
        dialog = start_with_dialog(game)
        dialog.wait_values({"level": 5, "handicap": 0, "think": 5, "turn": 0, "hint": 0})
        # Level 1..9, each end pushed past once.
        dialog.step("level", False, 5)
        dialog.wait_values({"level": 1})
        dialog.step("level", True, 9)
        dialog.wait_values({"level": 9})
        # Think time 1..60: one digit up to 9, two from 10.
        dialog.step("think", False, 5)
        dialog.wait_values({"think": 1})
        dialog.step("think", True, 8)
        dialog.wait_values({"think": 9})
        check(dialog.tens_hidden(game.capture()), "think time 9 shows two digits")
        dialog.step("think", True, 1)
        dialog.wait_values({"think": 10})
        dialog.step("think", True, 51)
        dialog.wait_values({"think": 60})
        dialog.step("think", False, 1)
        dialog.wait_values({"think": 59})
        # Who moves first and the hint mode toggle from either arrow.
        for row, key in (("turn", "turn"), ("hint", "hint")):
            dialog.step(row, True)
            dialog.wait_values({key: 1})
            dialog.step(row, True)
            dialog.wait_values({key: 0})
            dialog.step(row, False)
            dialog.wait_values({key: 1})
            dialog.step(row, False)
            dialog.wait_values({key: 0})
        # A handicap makes the computer move first and fixes the row.
        dialog.step("handicap", True)
        image = dialog.wait_values({"handicap": 1, "turn": 1})
        image = game.capture()
        check([dialog.arrow_look(image, "turn", up) for up in (False, True)] == [PRESSED, PRESSED],
              "who-moves-first arrows are not disabled under a handicap")
        dialog.step("turn", True)
        dialog.step("turn", False)
        dialog.step("handicap", True, 10)
        dialog.wait_values({"handicap": 10, "turn": 1})
        dialog.step("handicap", False, 11)
        dialog.wait_values({"handicap": 0, "turn": 1})
        image = game.capture()
        check([dialog.arrow_look(image, "turn", up) for up in (False, True)] == [NORMAL, NORMAL],
              "who-moves-first arrows stay disabled back at an even game")
        dialog.step("turn", False)
        dialog.wait_values({"turn": 0})
        # A click on a right arrow's transparent corner is no click.
        _, up_x, top = ROWS["level"]
        dialog.click(up_x + 1, top + 1)
        time.sleep(0.2)
        dialog.wait_values({"level": 9, "handicap": 0, "think": 59, "turn": 0, "hint": 0})
        # The font row shows the face's name and the sample; with the one
        # face of this system both arrows stay on it.
        before = game.crop(game.capture(), shift(NAME_LINE, dialog.left, dialog.top))
        check(kvgame.spread(before) > 10, "the font row shows no face name")
        dialog.step("font", True, 2)
        dialog.step("font", False, 2)
        game.wait_image(lambda im: kvgame.difference(before, game.crop(im, shift(NAME_LINE, dialog.left,
                                                                             dialog.top))) < 3,
                        3, "the font row to stay on the single face")
        close_dialog(game, dialog, CANCEL)
        quit_with_escape(game)


OTHER_SECTIONS = ("[Shogi Setting]\nLevel=2\nExtra=keep me\nFont=ＭＳ 明朝\n\n"
                  "[Graphics Setting]\nFPS=1\nUnknown=a=b\n\n[Other]\nKey=値\n")


def expected_after_ok(level, handicap, think, turn, hint, font):
    lines = ["[Shogi Setting]", f"Level={level}", "Extra=keep me", f"Font={font}",
             f"Handicap={handicap}", f"ThinkTime={think}", f"PlayerTern={turn}", f"Formula={hint}",
             "", "[Graphics Setting]", "FPS=1", "Unknown=a=b", "", "[Other]", "Key=値", ""]
    return "\r\n".join(lines).encode("cp932")


def options_ok_and_restart():
    with Game(config=OTHER_SECTIONS) as game:
        dialog = start_with_dialog(game)
        dialog.wait_values({"level": 2, "handicap": 0, "think": 5, "turn": 0, "hint": 0})
        dialog.step("level", True, 4)
        dialog.step("think", True, 7)
        dialog.step("handicap", True, 3)
        dialog.step("hint", True)
        dialog.wait_values({"level": 6, "think": 12, "handicap": 3, "turn": 1, "hint": 1})
        close_dialog(game, dialog, OK)
        # "ＭＳ 明朝" is not a face of this system: the first face is taken.
        written = game.config_bytes()
        face = game.config()["Shogi Setting"]["Font"]
        check(face != "ＭＳ 明朝" and face, f"font {face!r} written")
        check(written == expected_after_ok(6, 3, 12, 1, 1, face), f"config.txt after OK: {written!r}")
        # The values are back when the dialog opens again.
        dialog = open_dialog(game)
        dialog.wait_values({"level": 6, "think": 12, "handicap": 3, "turn": 1, "hint": 1})
        close_dialog(game, dialog, CANCEL)
        check(game.config_bytes() == written, "cancel changed config.txt")
        quit_with_escape(game)
        saved = game.config_bytes()
    # And after a restart, read from config.txt.
    with Game(config_bytes=saved) as game:
        dialog = start_with_dialog(game)
        dialog.wait_values({"level": 6, "think": 12, "handicap": 3, "turn": 1, "hint": 1})
        check([dialog.arrow_look(game.capture(), "turn", up) for up in (False, True)] == [PRESSED, PRESSED],
              "who-moves-first arrows are live under a saved handicap")
        close_dialog(game, dialog, CANCEL)
        quit_with_escape(game)


def options_cancel():
    with Game(config=OTHER_SECTIONS) as game:
        game.start()
        wait_title(game)
        original = game.config_bytes()
        dialog = open_dialog(game)
        dialog.step("level", True, 3)
        dialog.step("hint", True)
        dialog.wait_values({"level": 5, "hint": 1})
        # A click on the dialog where the title's Option button lies beneath,
        # and cancel itself lies over Exit: neither title button may react.
        dialog.click(352 - WINDOW_LEFT + 20, 360)
        close_dialog(game, dialog, CANCEL)
        time.sleep(0.5)
        check(game.running() and title_shown(game, game.capture()), "a title button reacted under the dialog")
        check(game.config_bytes() == original, "cancel changed config.txt")
        # The title's buttons work again and the edit is gone.
        dialog = open_dialog(game)
        dialog.wait_values({"level": 2, "hint": 0})
        close_dialog(game, dialog, CANCEL)
        check(game.config_bytes() == original, "cancel changed config.txt")
        quit_with_escape(game)


def options_drag():
    with Game(config=FAST) as game:
        dialog = start_with_dialog(game)
        dialog.wait_values({"level": 5})
        before = game.capture()
        # Press on the title band, move in steps, release: 40 right, 20 down.
        sx, sy = game.to_screen(WINDOW_LEFT + 256, 20)
        game._xdotool("mousemove", sx, sy)
        game._xdotool("mousedown", "1")
        for step in range(1, 11):
            game._xdotool("mousemove", *game.to_screen(WINDOW_LEFT + 256 + 4 * step, 20 + 2 * step))
            time.sleep(0.03)
        game._xdotool("mouseup", "1")
        dialog.left, dialog.top = WINDOW_LEFT + 40, 20
        # Everything on the panel, values, arrows and the font row included,
        # now lies 40 right and 20 down.
        def panel_followed(image):
            moved = game.crop(image, shift(PANEL_INNER, dialog.left, dialog.top))
            return kvgame.difference(moved, game.crop(before, shift(PANEL_INNER, WINDOW_LEFT, 0))) < 4
        game.wait_image(panel_followed, 5, "the dialog's widgets to follow the drag")
        # The arrows react at their new places.
        dialog.step("level", True)
        dialog.wait_values({"level": 6})
        dialog.step("level", False, 2)
        dialog.wait_values({"level": 4})
        close_dialog(game, dialog, CANCEL)
        quit_with_escape(game)


CASES = {f.__name__: f for f in (title_screen, title_exit, options_rows, options_ok_and_restart,
                                 options_cancel, options_drag)}

if __name__ == "__main__":
    kvgame.run_case(CASES)
