"""Damaged or missing data in a run's own copy of the run directory: a
scene that cannot be built is reported once and the game goes on to the
next scene; the title, which has nowhere to go on to, asks again until the
player silences the boxes, and Escape or the window's close still end the
game.

    damaged_data_test.py CASE    runs one case (the names of CASES)
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvgame  # noqa: E402
from kvgame import Game  # noqa: E402
from intro_test import wait_studio  # noqa: E402
from match_test import START_BUTTON, board_visible  # noqa: E402
from title_test import FAST, check, quit_with_escape, wait_title  # noqa: E402

XFILES = "data/graphics/xfiles/"


def cut_in_half(content):
    return content[:len(content) // 2]


def zeros(content):
    return bytes(len(content))


def missing(_):
    return None


def launch(game):
    """Starts the game; its failure box may already be up."""
    game.launch()
    deadline = time.monotonic() + 30
    while not game.game_windows():
        check(time.monotonic() < deadline and game.running(), "the game's window did not come")
        time.sleep(0.2)
    game.window = game.game_windows()[0]


def to_title(game):
    pass


def to_start(game):
    wait_title(game)
    game.click(*START_BUTTON)


def wait_match(game):
    game.wait_image(board_visible, 60, "the match's board")


# (scene, file, damage, what leads to the scene, what comes after it)
SCENES = [
    ("logo", "data/graphics/tesk.tga", cut_in_half, to_title, wait_title),
    ("eye-catch", XFILES + "porvo_station.x", missing, to_start, wait_studio),
    # Cut inside its animation keys: the mesh before them is whole.
    ("eye-catch's host", XFILES + "rilla_seiza_player.x", cut_in_half, to_start, wait_studio),
    ("introduction", XFILES + "rilla_news.x", zeros, to_start, wait_match),
    ("introduction's balloon", "data/graphics/fukidasi.tga", cut_in_half, to_start, wait_match),
]


def scenes_go_on():
    for scene, name, damage, reach, after in SCENES:
        with Game(config=FAST) as game:
            game.damage(name, damage)
            launch(game)
            reach(game)
            texts = game.answer_failure(120, suppress=False)
            check(any(os.path.basename(name) in t for t in texts), f"{scene}: the failure box said {texts}")
            # Once: the next scene comes without another box.
            after(game)
            game.check_boxes()
            quit_with_escape(game)


def alt_f4(game):
    game.activate()
    game.key("alt+F4")
    return game.wait_exit(20)


def escape(game):
    game.activate()
    return game.exit_with_key("Escape", 20)


# (file, damage, how the player ends the game)
TITLES = [
    ("data/graphics/gui.tga", missing, escape),
    (XFILES + "koma_fu.x", cut_in_half, alt_f4),
    ("data/graphics/logo.tga", cut_in_half, escape),
]


def title_asks_until_closed():
    for name, damage, close in TITLES:
        with Game(config=FAST) as game:
            game.damage(name, damage)
            launch(game)
            what = f"{os.path.basename(name)}, {close.__name__}"
            # No: the title is tried again and fails again; Yes silences it.
            for suppress in (False, True):
                texts = game.answer_failure(60, suppress=suppress)
                check(any(os.path.basename(name) in t for t in texts), f"{what}: the failure box said {texts}")
            time.sleep(1.0)
            game.check_boxes()
            game.check_clean_exit(close(game), f"{what}: the game")


CASES = {f.__name__: f for f in (scenes_go_on, title_asks_until_closed)}

if __name__ == "__main__":
    kvgame.run_case(CASES)
