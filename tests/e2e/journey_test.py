"""The whole game as a new player meets it, from a run directory without
config.txt: the logo, the title, the options dialog (level, think time, the
bare-king handicap and the hint mode changed, OK writes config.txt), Start,
the eye-catch, the introduction clicked through remark by remark, a match
against the bare king played by clicks until the player has mated it, the
won picture, the white fade back to the title, and Exit; config.txt then
holds the match settings and the graphics settings.

    journey_test.py CASE    runs one case (the names of CASES)

A picture of every stage (journey-NN-stage.png) goes to the run directory,
kept with KV_E2E_KEEP, and also to the folder KV_E2E_PICTURES when that is
set (scripts/play does, with KV_PLAY_JOURNEY=1).
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvgame  # noqa: E402
from kvgame import Game, black_share, mean_level, white_share  # noqa: E402
from app_test import logo_on_white  # noqa: E402
from eyecatch_test import is_scene  # noqa: E402
from intro_test import BODY, click_on, game_remarks, wait_remark, wait_studio  # noqa: E402
from match_test import Match, Oracle, board_visible, drive  # noqa: E402
from title_test import GRAPHICS_KEYS, OK, atlas, check, open_dialog, shows, wait_title  # noqa: E402

START, EXIT = (320, 304), (320, 432)
# The finish banner's place, and its two looks in finish.tga (lost, won).
BANNER_BOX = (64, 192, 576, 288)
BANNER_LOOKS = [(0, 0, 1, 0.1875), (0, 0.1875, 1, 0.375)]
LOST, WON = 0, 1
# The settings a player picks for a short first game: the weakest level, a
# second per move, the engine left with its bare king, hints on.
CHOSEN = {"level": 1, "think": 1, "handicap": 10, "turn": 1, "hint": 1}
SHOGI_SECTION = {"Level": "1", "ThinkTime": "1", "Handicap": "10", "PlayerTern": "1", "Formula": "1"}
# The engine's side of the bare-king handicap as the second engine knows it.
ORACLE_BARE_KING = 11


class Journey:
    """The run of the game with a picture kept at each stage."""

    def __init__(self, game):
        self.game = game
        self.stage = 0
        self.started = time.monotonic()

    def keep(self, name, image):
        self.stage += 1
        file_name = f"journey-{self.stage:02d}-{name}.png"
        image.save(self.game.path(file_name))
        if os.environ.get("KV_E2E_PICTURES"):
            image.save(os.path.join(os.environ["KV_E2E_PICTURES"], file_name))
        print(f"{time.monotonic() - self.started:6.1f} s  {name}", flush=True)
        return image


def banner_look(game, image):
    return shows(game.crop(image, BANNER_BOX), atlas("finish.tga"), BANNER_LOOKS)


def choose_options(game, journey):
    dialog = open_dialog(game)
    defaults = dialog.wait_values({"level": 5, "handicap": 0, "think": 5, "turn": 0, "hint": 0})
    journey.keep("options-defaults", game.capture())
    dialog.step("level", False, 4)
    dialog.step("think", False, 4)
    dialog.step("handicap", True, 10)
    dialog.step("hint", True)
    # The handicap turns who moves first over to the engine by itself.
    dialog.wait_values(CHOSEN)
    journey.keep("options-chosen", game.capture())
    check(defaults, "the dialog showed no values")
    dialog.click(*OK)
    journey.keep("title-after-ok", wait_title(game, 10))
    written = game.config()
    check(list(written) == ["Shogi Setting"], f"config.txt after OK holds {list(written)}")
    shogi = written["Shogi Setting"]
    check({k: shogi.get(k) for k in SHOGI_SECTION} == SHOGI_SECTION and shogi.get("Font"),
          f"Shogi Setting after OK: {shogi}")


def watch_eyecatch(game, journey):
    game.click(*START)
    game.move(600, 470)
    journey.keep("white-after-start", game.wait_image(lambda im: white_share(im) > 0.9, 10,
                                                      "the white fade after Start"))
    journey.keep("eyecatch", game.wait_image(is_scene, 30, "the eye-catch after the white fade"))
    journey.keep("eyecatch-black", game.wait_image(lambda im: black_share(im) > 0.95, 40,
                                                   "the eye-catch's fade to black"))


def read_introduction(game, journey):
    """Each remark of the game's script in its balloon, clicked on."""
    remarks = game_remarks()
    check(remarks, "the game's script has no remarks")
    journey.keep("studio", wait_studio(game))
    previous = None
    for number, (side, lines) in enumerate(remarks):
        image = wait_remark(game, side, lines, previous, 15, f"remark {number + 1} of {len(remarks)} (speaker {side})")
        if number in (0, len(remarks) - 1):
            journey.keep(f"remark-{number + 1}", image)
        previous = game.crop(image, BODY)
        click_on(game)


def win_match(game, journey, match):
    first = match.wait_event(("start",), 60, "the match to start after the introduction")
    check(sum(1 for c in first.board if c != 15 and c >= 16) == 1, "the engine has more than its king")
    opening = match.wait_event(("reply",), 20, "the engine's first move")
    check(opening.ply == 1, "the engine did not move first")
    journey.keep("match", game.wait_image(board_visible, 30, "the board after the match's fade-in"))
    oracle = Oracle(ORACLE_BARE_KING, level=4)
    oracle.play(opening.move)
    ended = drive(match, oracle, max_plies=80)
    check(ended.event == "won", f"the match ended as {ended.event}, after ply {ended.ply}")
    print(f"mated at ply {ended.ply}", flush=True)
    journey.keep("won", game.wait_image(lambda im: banner_look(game, im) == WON, 15, "the won picture"))
    journey.keep("white-after-match", game.wait_image(lambda im: mean_level(im) > 225, 120,
                                                      "the white fade at the match's end"))


def whole_journey():
    os.environ["WINEDEBUG"] = "-all,warn+seh"  # the match's position lines
    with Game() as game:
        check(not os.path.exists(game.path("config.txt")), "the run directory already has config.txt")
        journey = Journey(game)
        game.start()
        journey.keep("logo", game.wait_image(lambda im: logo_on_white(game, im), 20, "the logo on white"))
        journey.keep("title", wait_title(game, 40))
        choose_options(game, journey)
        watch_eyecatch(game, journey)
        read_introduction(game, journey)
        win_match(game, journey, Match(game))
        journey.keep("title-again", wait_title(game, 60))
        game.click(*EXIT)
        check(game.wait_exit(20) == 0, "Exit did not end the game cleanly")
        sections = game.config()
        check(list(sections) == ["Shogi Setting", "Graphics Setting"], f"config.txt holds {list(sections)}")
        shogi = sections["Shogi Setting"]
        check({k: shogi.get(k) for k in SHOGI_SECTION} == SHOGI_SECTION, f"Shogi Setting at exit: {shogi}")
        check(list(sections["Graphics Setting"]) == GRAPHICS_KEYS,
              f"Graphics Setting at exit: {sections['Graphics Setting']}")
        print(f"the whole journey took {time.monotonic() - journey.started:.0f} s")


CASES = {f.__name__: f for f in (whole_journey,)}

if __name__ == "__main__":
    kvgame.run_case(CASES)
