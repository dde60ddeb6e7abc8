"""The introduction end to end: after Start on the title the two hosts talk
in the speech balloon as data/scripts/start.txt says, a click moves the
dialogue on, a host's gesture changes the picture and goes back to rest,
Escape closes the program cleanly, and the next scene follows the last line.
Cases with a script of their own run the game from a run directory whose
data/scripts holds only that script.

    intro_test.py CASE    runs one case (the names of CASES)
"""

import os
import sys
import time

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvgame  # noqa: E402
from kvgame import Game, black_share  # noqa: E402
from app_test import MODE_MENU, choose  # noqa: E402
from title_test import FAST, check, quit_with_escape, wait_title  # noqa: E402

# --- what the scene looks like (the 640 x 480 virtual screen) ----------------------
CREAM = (255, 246, 224)      # the balloon's body
TEXT = (143, 139, 130)       # the balloon's lines
BODY = (215, 60, 430, 140)   # inside the body on either side
# Inside the tail: low right when the picture is mirrored (speaker 0), low
# left when it is not (speaker 1).
TAILS = {0: (392, 154, 400, 159), 1: (245, 149, 253, 154)}
LINE_LEFT, LINE_RIGHT, FIRST_LINE_TOP, LINE_HEIGHT = 216, 430, 74, 16
SIDE_OFFSET = {0: (0, 0), 1: (5, -5)}
# Presenter 0 stands right of the middle, presenter 1 left of it.
PRESENTERS = {0: (400, 190, 560, 420), 1: (80, 190, 240, 420)}
STUDIO_WALL = (0, 0, 640, 40)
STUDIO_WALL_SHARES = numpy.array([0.235, 0.235, 0.53])  # of its mean red, green, blue


def near_share(image, colour, tolerance):
    values = kvgame.pixels(image)
    return float((numpy.abs(values - numpy.asarray(colour)).max(axis=2) <= tolerance).mean())


def balloon(game, image):
    """The side whose balloon is shown, else None."""
    if near_share(game.crop(image, BODY), CREAM, 4) < 0.5:
        return None
    shares = {side: near_share(game.crop(image, box), CREAM, 4) for side, box in TAILS.items()}
    side = max(shares, key=shares.get)
    return side if shares[side] > 0.8 and shares[1 - side] < 0.2 else None


def text_lines(game, image, side):
    """Which of the balloon's four lines hold text."""
    dx, dy = SIDE_OFFSET[side]
    lines = []
    for k in range(4):
        top = FIRST_LINE_TOP + LINE_HEIGHT * k + dy
        box = (LINE_LEFT + dx, top, LINE_RIGHT + dx, top + LINE_HEIGHT)
        lines.append(near_share(game.crop(image, box), TEXT, 40) > 0.003)
    return lines


def wait_balloon(game, side, timeout=40):
    return game.wait_image(lambda im: balloon(game, im) == side, timeout, f"the balloon of speaker {side}")


def click_on(game):
    """A click away from everything else on the screen."""
    game.click(320, 440)
    game.move(600, 470)


def to_introduction(game):
    game.start()
    wait_title(game)
    game.click(320, 304)
    game.move(600, 470)


def with_script(game, lines):
    """The run directory's data with this script (Shift-JIS, CRLF) in
    data/scripts; lines=None leaves no script at all."""
    game.damage("data/scripts/start.txt",
                lambda _: None if lines is None else "\r\n".join(lines).encode("cp932") + b"\r\n")


def remarks_of(lines):
    """(speaker, lines with text) of each remark of a script, as the balloon
    shows it: the t text and every n token start a line, at most four."""
    remarks = []
    for i, line in enumerate(lines):
        if line[:3] in ("[0]", "[1]") and i + 1 < len(lines):
            tokens = [t for t in lines[i + 1].split("\\") if t]
            count = min(4, sum(1 for t in tokens if t[0] in "tn"))
            remarks.append((int(line[1]), [k < count for k in range(4)]))
    return remarks


def game_remarks():
    """The remarks of the game's own script in the run directory."""
    with open(os.path.join(kvgame.env_path("KV_GAME_DIR"), "data", "scripts", "start.txt"), "rb") as f:
        return remarks_of(f.read().decode("cp932").splitlines())


def wait_remark(game, side, lines, previous, timeout, what):
    """The picture once a remark stands in its balloon: on its speaker's
    side, with its lines, and with a body unlike the previous remark's (none
    before the first)."""
    def shown(im):
        if balloon(game, im) != side or text_lines(game, im, side) != lines:
            return False
        return previous is None or kvgame.difference(game.crop(im, BODY), previous) > 1
    return game.wait_image(shown, timeout, what)


def presenter(game, image, which):
    return game.crop(image, PRESENTERS[which])


def wait_studio(game):
    """The studio once the fade-in is over: two pictures a moment apart
    alike and not darkened."""
    def settled():
        first = game.capture()
        if not is_studio(game, first) or black_share(first) > 0.02:
            return None
        time.sleep(0.25)
        second = game.capture()
        return second if kvgame.difference(first, second) < 3 else None
    return game.wait_for(settled, 40, "the studio after the fade-in")


def studio_reference(game):
    """The studio without a balloon, the presenters at rest."""
    image = wait_studio(game)
    check(balloon(game, image) is None, "a balloon before the script's first pause was over")
    return image


def is_studio(game, image):
    """The studio's blue-violet wall across the top, however dimmed by a
    fade; a black picture is no studio."""
    wall = kvgame.pixels(game.crop(image, STUDIO_WALL)).reshape(-1, 3).mean(axis=0)
    if wall.sum() < 15:
        return False
    return bool(numpy.abs(wall / wall.sum() - STUDIO_WALL_SHARES).max() < 0.03)


def leads_on(game, timeout=20):
    """A picture that is neither the studio nor black: the next scene."""
    game.wait_image(lambda im: not is_studio(game, im) and black_share(im) < 0.5, timeout,
                    "the scene after the introduction")
    check(game.running(), "the game ended after the introduction")


def wait_gesture_and_rest(game, rest, which, threshold=12, calm=7, calm_seconds=1.5, timeout=15):
    """The presenter's picture moves well away from its rest picture, then
    stays near it for a while."""
    rest_crop = presenter(game, rest, which)
    game.wait_for(lambda: kvgame.difference(presenter(game, game.capture(), which), rest_crop) > threshold,
                  5, f"presenter {which}'s gesture")
    still = [None]

    def back_at_rest():
        now = time.monotonic()
        if kvgame.difference(presenter(game, game.capture(), which), rest_crop) > calm:
            still[0] = None
            return False
        still[0] = still[0] or now
        return now - still[0] >= calm_seconds
    game.wait_for(back_at_rest, timeout, f"presenter {which} back at rest")


# --- cases ----------------------------------------------------------------------
# The opening pause (6 s of frames) leaves a loaded machine time to see the
# studio settle without a balloon before the first remark.
DIALOGUE = ["# a note, then a blank line", "", "[w360]",
            "[0]", "tひとこと\\a0[4,150]\\w",
            "[1]", "t一行目\\n二行目\\n三行目\\w"]


def dialogue():
    """A remark of each speaker on its own side with its lines, a gesture
    there and back, a click to move on, and the scene after the last line."""
    with Game(config=FAST) as game:
        with_script(game, DIALOGUE)
        to_introduction(game)
        studio = studio_reference(game)
        image = wait_balloon(game, 0)
        check(text_lines(game, image, 0) == [True, False, False, False], "speaker 0's one line")
        wait_gesture_and_rest(game, studio, 0)
        # Presenter 1 did not move meanwhile, and the script waits for a click.
        image = game.capture()
        check(balloon(game, image) == 0, "the first remark went without a click")
        check(kvgame.difference(presenter(game, image, 1), presenter(game, studio, 1)) < 4.5,
              "presenter 1 moved without being asked")
        click_on(game)
        image = wait_balloon(game, 1, timeout=5)
        check(text_lines(game, image, 1) == [True, True, True, False], "speaker 1's three lines")
        time.sleep(1.0)
        check(balloon(game, game.capture()) == 1, "the last remark went without a click")
        click_on(game)
        game.wait_image(lambda im: balloon(game, im) is None, 5, "the balloon to go")
        game.wait_image(lambda im: black_share(im) > 0.9, 10, "the fade to black at the end")
        leads_on(game)
        quit_with_escape(game)


def whole_script():
    """The game's own script clicked through: every remark on its speaker's
    side with as many lines as the script gives it."""
    remarks = game_remarks()
    check(len(remarks) >= 5, f"the game's script has {len(remarks)} remarks")
    with Game(config=FAST) as game:
        to_introduction(game)
        wait_studio(game)
        previous = None
        for number, (side, lines) in enumerate(remarks):
            image = wait_remark(game, side, lines, previous, 10, f"remark {number + 1} (speaker {side}, lines {lines})")
            previous = game.crop(image, BODY)
            click_on(game)
        leads_on(game)
        quit_with_escape(game)


def mode_change():
    """A screen-mode change while a balloon is up: the balloon stays, and its
    lines keep to their places in the smaller window, as a font built for
    the old width would not."""
    with Game(config=FAST) as game:
        with_script(game, DIALOGUE)
        to_introduction(game)
        wait_balloon(game, 0)
        click_on(game)
        wait_balloon(game, 1, timeout=5)
        choose(game, MODE_MENU, 0)
        game.wait_for(lambda: tuple(game.refresh()["client"][2:]) == (640, 480), 10, "a 640x480 client area")
        game.activate()
        image = wait_balloon(game, 1, timeout=5)
        check(text_lines(game, image, 1) == [True, True, True, False], "speaker 1's three lines at 640 x 480")
        quit_with_escape(game)


def escape_closes():
    with Game(config=FAST) as game:
        to_introduction(game)
        wait_balloon(game, 0)
        quit_with_escape(game)
        check("Graphics Setting" in game.config(), "config.txt lost its graphics settings")


def no_script():
    """Without start.txt the studio shows no balloon and the scene ends by
    itself."""
    with Game(config=FAST) as game:
        with_script(game, None)
        to_introduction(game)
        seen = game.wait_image(lambda im: is_studio(game, im), 40, "the studio")
        # From the studio to the next scene without a click, and never a balloon.
        def next_scene():
            image = game.capture()
            check(balloon(game, image) is None, "a balloon without a script")
            return not is_studio(game, image) and black_share(image) < 0.5
        check(balloon(game, seen) is None, "a balloon without a script")
        game.wait_for(next_scene, 10, "the scene after the introduction")
        quit_with_escape(game)


CASES = {f.__name__: f for f in (dialogue, whole_script, mode_change, escape_closes, no_script)}

if __name__ == "__main__":
    kvgame.run_case(CASES)
