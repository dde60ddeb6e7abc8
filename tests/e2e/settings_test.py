"""config.txt that cannot be written, end to end: the options' OK and the
graphics settings written at exit each tell the player in a warning box, the
file stays byte for byte, and the chosen values hold for the rest of the run.
A file an editor saved in UTF-16 cannot be read: the run starts from the
defaults, OK tells the player, and the file stays byte for byte; one saved
as UTF-8 with a byte-order mark reads whole and keeps its mark.

    settings_test.py CASE    runs one case (the names of CASES)
"""

import os
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvgame  # noqa: E402
import title_test  # noqa: E402
from kvgame import Game  # noqa: E402
from title_test import OK, CANCEL, check  # noqa: E402

WARNING_CAPTION = "警告"
NOT_SAVED = "config.txt に書き込めませんでした。設定は保存されていません。"
SETTINGS = "[Shogi Setting]\nLevel=3\nThinkTime=5\n\n[Graphics Setting]\nFPS=1\n"
MODE_MENU = ("alt+s", "Right")
GRAPHICS_KEYS = ["ScreenWidth", "ScreenHeight", "IsWindowed", "IsWaitVSYNC", "FPS", "IsUseSound"]
UTF8_MARK = b"\xef\xbb\xbf"


def read_only(game):
    """Makes the run directory's config.txt read-only; returns its bytes."""
    os.chmod(game.path("config.txt"), stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
    return game.config_bytes()


def expect_not_saved(game):
    box = game.wait_box(WARNING_CAPTION, 20)
    check(NOT_SAVED in box["texts"], f"warning box texts {box['texts']}")
    game.answer_box(box)


def quit_with_menu_past_the_warning(game):
    # The graphics settings are written once the window has gone.
    game.activate()
    game.menu_command("alt+f", "Return")
    expect_not_saved(game)
    game.check_clean_exit(game.wait_exit(20))


def options_ok_not_saved():
    with Game(config=SETTINGS) as game:
        original = read_only(game)
        dialog = title_test.start_with_dialog(game)
        dialog.wait_values({"level": 3, "think": 5})
        dialog.step("level", True, 2)
        dialog.step("think", True)
        dialog.wait_values({"level": 5, "think": 6})
        dialog.click(*OK)
        expect_not_saved(game)
        title_test.wait_title(game, 10)
        check(game.config_bytes() == original, f"config.txt changed: {game.config_bytes()!r}")
        # The values hold for the run: the dialog opens with them.
        dialog = title_test.open_dialog(game)
        dialog.wait_values({"level": 5, "think": 6})
        title_test.close_dialog(game, dialog, CANCEL)
        quit_with_menu_past_the_warning(game)
        check(game.config_bytes() == original, f"config.txt changed at exit: {game.config_bytes()!r}")


def screen_mode_not_saved():
    with Game(config=SETTINGS) as game:
        original = read_only(game)
        game.start()
        game.menu_command(*MODE_MENU, "Return")
        game.wait_for(lambda: tuple(game.refresh()["client"][2:]) == (640, 480), 10, "a 640x480 client area")
        quit_with_menu_past_the_warning(game)
        check(game.config_bytes() == original, f"config.txt changed at exit: {game.config_bytes()!r}")


def client_size(window):
    return tuple(window["client"][2:])


def utf16_not_read_and_kept():
    text = SETTINGS.replace("\n", "\r\n")
    for name, content in (("UTF-16 with its mark", b"\xff\xfe" + text.encode("utf-16-le")),
                          ("UTF-16 big-endian without a mark", text.encode("utf-16-be"))):
        with Game(config_bytes=content) as game:
            window = game.start()
            check(client_size(window) == (800, 600), f"{name}: client {window['client']}")
            title_test.wait_title(game)
            dialog = title_test.open_dialog(game)
            dialog.wait_values({"level": 5, "think": 5})
            dialog.step("level", True)
            dialog.wait_values({"level": 6})
            dialog.click(*OK)
            expect_not_saved(game)
            title_test.wait_title(game, 10)
            # Nothing is written at exit either, and nothing is told then.
            game.activate()
            game.menu_command("alt+f", "Return")
            check(game.wait_exit(20) == 0, f"{name}: the game did not end cleanly")
            check(game.config_bytes() == content, f"{name}: config.txt changed: {game.config_bytes()!r}")


def utf8_mark_read_and_kept():
    # Graphics first: the section right after the mark.
    text = "[Graphics Setting]\nScreenWidth=640\nScreenHeight=480\nFPS=1\n\n[Shogi Setting]\nLevel=3\n"
    with Game(config_bytes=UTF8_MARK + text.replace("\n", "\r\n").encode("ascii")) as game:
        window = game.start()
        check(client_size(window) == (640, 480), f"client {window['client']}")
        title_test.wait_title(game)
        game.activate()
        check(game.exit_with_key("Escape", 20) == 0, "the game did not end cleanly")
        written = game.config_bytes()
        check(written.startswith(UTF8_MARK) and not written.startswith(UTF8_MARK * 2),
              f"the mark was not kept once: {written!r}")
        config = kvgame.parse_config(written[len(UTF8_MARK):].decode("cp932"))
        check(list(config) == ["Graphics Setting", "Shogi Setting"], f"sections {list(config)}")
        check(config["Shogi Setting"] == {"Level": "3"}, f"{config}")
        section = config["Graphics Setting"]
        check([section.get(k) for k in GRAPHICS_KEYS] == ["640", "480", "1", "0", "1", "1"], f"{section}")


CASES = {f.__name__: f for f in (options_ok_not_saved, screen_mode_not_saved, utf16_not_read_and_kept,
                                 utf8_mark_read_and_kept)}

if __name__ == "__main__":
    kvgame.run_case(CASES)
