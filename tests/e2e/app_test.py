"""The game program end to end: window and menu, the logo, a second start,
Escape, the menu's screen modes, F12, the about box and broken settings.

    app_test.py CASE    runs one case (the names of CASES)
"""

import os
import signal
import sys
import threading
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvgame  # noqa: E402
from kvgame import Game, GameFailure, mean_level, white_share  # noqa: E402

GRAPHICS_KEYS = ["ScreenWidth", "ScreenHeight", "IsWindowed", "IsWaitVSYNC", "FPS", "IsUseSound"]
WS_MAXIMIZEBOX = 0x00010000
WS_THICKFRAME = 0x00040000
WINDOWED_STYLE = 0x00CA0000  # caption, system menu, minimize box
SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768  # the test display

# The logo picture's place on the virtual screen, and the white around it.
LOGO_BOX = (128, 192, 512, 288)
ABOVE_LOGO = (0, 0, 640, 170)
BELOW_LOGO = (0, 310, 640, 480)


def check(condition, message):
    if not condition:
        raise GameFailure(message)


def logo_on_white(game, image):
    """The logo shows, with white all around it."""
    around = [game.crop(image, box) for box in (ABOVE_LOGO, BELOW_LOGO)]
    logo = game.crop(image, LOGO_BOX)
    return (all(white_share(a) > 0.98 for a in around)
            and 1 - white_share(logo) > 0.2)


def after_logo(image):
    """What follows the logo: the title, neither the white of the fades nor
    a black screen."""
    return white_share(image) < 0.5 and mean_level(image) > 30


def wait_logo(game, timeout=20):
    return game.wait_image(lambda im: logo_on_white(game, im), timeout, "the logo on white")


def quit_with_escape(game, timeout=20):
    game.activate()  # keys reach the game, and its frames run, only then
    game.check_clean_exit(game.exit_with_key("Escape", timeout))


# --- cases ------------------------------------------------------------------
def window_and_menu():
    with Game() as game:
        window = game.start()
        check(window["title"] == "Kalvendo", f"title {window['title']!r}")
        check(window["menu"] == 1, "the window has no menu bar")
        x, y, w, h = window["client"]
        check((w, h) == (800, 600), f"client area {w}x{h}, not 800x600")
        check(window["style"] & WINDOWED_STYLE == WINDOWED_STYLE, f"style {window['style']:#x}")
        check(window["style"] & (WS_MAXIMIZEBOX | WS_THICKFRAME) == 0,
              f"the window can be maximized or sized: style {window['style']:#x}")
        ox, oy, ow, oh = window["rect"]
        check(abs(ox - (SCREEN_WIDTH // 2 - ow // 2)) <= 1 and abs(oy - (SCREEN_HEIGHT // 2 - oh // 2)) <= 1,
              f"window at {ox},{oy} size {ow}x{oh} is not centred")
        # Each popup of the menu bar opens from its mnemonic.
        for key, items in (("alt+f", 1), ("alt+s", 2), ("alt+h", 1)):
            game.keys(key)
            popup = game.wait_for(lambda: (game.popup_menus() or [None])[0], 5, f"the {key} menu")
            check(popup["rect"][3] > 10 * items, f"the {key} menu is too small: {popup['rect']}")
            game.close_menus()
        quit_with_escape(game)


def logo_fades():
    with Game() as game:
        game.start()
        seen_dark_before_logo = False
        deadline = time.monotonic() + 20
        while True:
            image = game.capture()
            if logo_on_white(game, image):
                logo = image
                break
            # Coming up from black: darker than the white around the logo.
            if mean_level(game.crop(image, ABOVE_LOGO)) < 160:
                seen_dark_before_logo = True
            check(time.monotonic() < deadline, "the logo never showed on white")
        check(seen_dark_before_logo, "the logo did not come up from black")
        logo_level = mean_level(game.crop(logo, LOGO_BOX))
        # Going out through white: the logo washes out while the white around
        # it stays...
        game.wait_image(lambda im: white_share(game.crop(im, ABOVE_LOGO)) > 0.98 and
                        mean_level(game.crop(im, LOGO_BOX)) > logo_level + 8, 10,
                        "the logo to wash out into white")
        # ...then the white itself fades over the next scene (the title), with
        # no logo left under it.
        game.wait_image(lambda im: white_share(im) < 0.5 and
                        kvgame.difference(game.crop(im, LOGO_BOX), game.crop(logo, LOGO_BOX)) > 30, 10,
                        "the white to fade over the next scene, without the logo")
        game.wait_image(after_logo, 10, "the scene after the logo")
        quit_with_escape(game)


def second_instance():
    with Game() as game:
        first = game.start()
        wait_logo(game)
        other = game.probe.other_window(15)
        try:
            game.wait_for(lambda: not game.is_active(), 10, "another program to take the front")
            second = game.launch()
            game.wait_for(lambda: second.poll() is not None, 20, "the second copy to end")
            check(second.returncode == 0, f"the second copy ended with {second.returncode}")
            check(len(game.game_windows()) == 1, "a second game window was made")
            game.wait_for(game.is_active, 10, "the first copy to come to the front")
            check(game.refresh()["hwnd"] == first["hwnd"], "the front window is not the first copy's")
        finally:
            other.kill()
        quit_with_escape(game)


def quit_with_menu(game, timeout=20):
    game.activate()
    game.menu_command("alt+f", "Return")
    game.check_clean_exit(game.wait_exit(timeout))


def escape_writes_config():
    # Without config.txt the defaults are written, whichever way the player
    # ends the game.
    for quit in (quit_with_escape, quit_with_menu):
        with Game() as game:
            game.start()
            wait_logo(game)
            quit(game)
            section = game.config()["Graphics Setting"]
            check(list(section) == GRAPHICS_KEYS, f"{quit.__name__}: keys {list(section)}")
            check([section[k] for k in GRAPHICS_KEYS] == ["800", "600", "1", "0", "2", "1"],
                  f"{quit.__name__}: {section}")
    # With one: the current values replace the old ones, the rest stays.
    settings = ("[Shogi Setting]\nLevel=7\nFont=ＭＳ 明朝\n\n[Graphics Setting]\nScreenWidth=640\n"
                "ScreenHeight=480\nFPS=1\n\n[Other]\nKey=value\n")
    with Game(config=settings) as game:
        window = game.start()
        check(tuple(window["client"][2:]) == (640, 480), f"client {window['client']}")
        wait_logo(game)
        quit_with_escape(game)
        config = game.config()
        check(config["Shogi Setting"] == {"Level": "7", "Font": "ＭＳ 明朝"}, f"{config}")
        check(config["Other"] == {"Key": "value"}, f"{config}")
        section = config["Graphics Setting"]
        check([section[k] for k in GRAPHICS_KEYS] == ["640", "480", "1", "0", "1", "1"], f"{section}")


def unreadable_config_kept():
    # A config.txt that could not be read at start is not replaced at exit
    # by values that never came from it.
    settings = "[Graphics Setting]\nScreenWidth=640\nScreenHeight=480\nFPS=1\n\n[Shogi Setting]\nLevel=3\n"
    with Game(config=settings) as game:
        before = game.config_bytes()
        lock = game.probe.lock_file(game.path("config.txt"), 60)
        try:
            window = game.start()
            check(tuple(window["client"][2:]) == (800, 600), f"client {window['client']}")
            game.wait_image(lambda im: logo_visible(game, im), 20, "the logo")
        finally:
            lock.kill()
            lock.wait(10)
        quit_with_escape(game)
        check(game.config_bytes() == before, f"config.txt was rewritten: {game.config_bytes()!r}")


MODE_MENU = ("alt+s", "Right")
FPS_MENU = ("alt+s", "Down", "Right")


def choose(game, menu, downs):
    game.menu_command(*menu, *(["Down"] * downs), "Return")


def menu_commands():
    with Game() as game:
        game.start()
        # 640x480 window, VSYNC on, 15 FPS.
        choose(game, MODE_MENU, 0)
        game.wait_for(lambda: tuple(game.refresh()["client"][2:]) == (640, 480), 10, "a 640x480 client area")
        style = game.window["style"]
        check(style & (WS_MAXIMIZEBOX | WS_THICKFRAME) == 0, f"windowed style changed to {style:#x}")
        choose(game, MODE_MENU, 6)
        choose(game, FPS_MENU, 0)
        marks = game.read_menu_checks(MODE_MENU, 8)
        check(marks == [True] + [False] * 5 + [True, False], f"screen-mode marks {marks}")
        marks = game.read_menu_checks(FPS_MENU, 3)
        check(marks == [True, False, False], f"frame-rate marks {marks}")
        # Back to 800x600, VSYNC off, 60 FPS.
        choose(game, MODE_MENU, 2)
        game.wait_for(lambda: tuple(game.refresh()["client"][2:]) == (800, 600), 10, "an 800x600 client area")
        choose(game, MODE_MENU, 7)
        choose(game, FPS_MENU, 2)
        marks = game.read_menu_checks(MODE_MENU, 8)
        check(marks == [False, False, True, False, False, False, False, True], f"screen-mode marks {marks}")
        marks = game.read_menu_checks(FPS_MENU, 3)
        check(marks == [False, False, True], f"frame-rate marks {marks}")
        quit_with_escape(game)
        section = game.config()["Graphics Setting"]
        check([section[k] for k in GRAPHICS_KEYS] == ["800", "600", "1", "0", "1", "1"], f"{section}")


def screenshot():
    with Game(config="[Graphics Setting]\nFPS=1\n") as game:
        game.start()
        before = wait_logo(game)
        started = time.time()
        game.key("F12")
        path = game.wait_file("capture.bmp", 10)
        after = game.capture()
        check(os.path.getmtime(path) >= started - 2, "capture.bmp is older than the key press")
        shot = Image.open(path).convert("RGB")
        check(shot.size == (800, 600), f"capture.bmp is {shot.size}")
        check(logo_on_white(game, shot), "capture.bmp does not hold the logo on white")
        difference = min(kvgame.difference(shot, before), kvgame.difference(shot, after))
        check(difference < 6, f"capture.bmp differs from the screen by {difference:.1f}")
        quit_with_escape(game)


def about_boxes(game):
    return [w for w in game.probe.windows()
            if w["class"] == kvgame.DIALOG_CLASS and w["title"] == "バージョン情報"]


def logo_visible(game, image):
    return 1 - white_share(game.crop(image, LOGO_BOX)) > 0.1


def about_box():
    with Game() as game:
        game.start()
        wait_logo(game)
        # Alt+/ and Alt+? open it; Escape and OK (Return) close it.
        for open_key, close_key in (("alt+slash", "Escape"), ("alt+question", "Return")):
            game.activate()
            game.key(open_key)
            box = game.wait_for(lambda: about_boxes(game), 10, "the about box")[0]
            check("Kalvendo 2007 ルカモVer." in box["texts"], f"about box texts {box['texts']}")
            check("OK" in box["texts"], f"about box texts {box['texts']}")
            if open_key == "alt+slash":
                # The game stands still while the box is open: the logo, which
                # lasts 3.5 s, is still there after 4 s.
                time.sleep(4)
            game.keys(close_key)
            game.wait_for(lambda: not about_boxes(game), 10, "the about box to close")
            if open_key == "alt+slash":
                check(logo_visible(game, game.capture()), "the logo went on while the about box was open")
        quit_with_escape(game)


def pause_key():
    # F11 freezes the scene: the logo, which lasts 3.5 s, stays for 5 s; a
    # second F11 lets it go on to its end.
    with Game() as game:
        game.start()
        wait_logo(game)
        game.key("F11")
        time.sleep(5)
        check(logo_on_white(game, game.capture()), "the logo went on while paused")
        game.key("F11")
        game.wait_image(after_logo, 10, "the logo to end after the pause")
        quit_with_escape(game)


def escape_after_stall():
    """Escape while the game is held up, as a loaded machine holds it: the
    press's down and up both wait for the next frame, which reads the keys'
    states only after taking them. A key held until the game has ended still
    ends it."""
    with Game() as game:
        game.start()
        wait_logo(game)
        game.activate()
        pid = game.processes[0].pid
        os.kill(pid, signal.SIGSTOP)
        resume = threading.Timer(0.5, os.kill, (pid, signal.SIGCONT))
        resume.start()
        try:
            game.check_clean_exit(game.exit_with_key("Escape", 20))
        finally:
            resume.cancel()
            if game.running():
                os.kill(pid, signal.SIGCONT)


WS_POPUP = 0x80000000


def full_screen_switch():
    # Full screen works at the desktop's own size in the test display.
    with Game(config="[Graphics Setting]\nScreenWidth=1024\nScreenHeight=768\n") as game:
        game.start()
        # (The windowed client area is cut to the display here, so only the
        # logo itself is looked for.)
        game.wait_image(lambda im: logo_visible(game, im), 20, "the logo")
        # A long hold auto-repeats the key: each hold must switch exactly once.
        for full_screen in (True, False, True):
            game.key("alt+Return", hold=1.0)
            time.sleep(1.0)
            window = game.refresh()
            is_popup = window["style"] & WS_POPUP != 0
            check(is_popup == full_screen, f"after Alt+Enter the style is {window['style']:#x}")
            check(window["menu"] == (0 if full_screen else 1), f"menu bar {window['menu']} after Alt+Enter")
            if not full_screen:
                check(window["style"] & (WS_MAXIMIZEBOX | WS_THICKFRAME) == 0,
                      f"windowed style changed to {window['style']:#x}")
        # In full screen the menu bar shows while the cursor is at the top.
        game.move_to_screen(500, 2)
        game.wait_for(lambda: game.refresh()["menu"] == 1, 5, "the menu bar at the top")
        game.move_to_screen(500, 400)
        game.wait_for(lambda: game.refresh()["menu"] == 0, 5, "the menu bar to hide again")
        quit_with_escape(game)
        check(game.config()["Graphics Setting"]["IsWindowed"] == "0", "full screen was not kept")


def open_about_box(game):
    game.activate()
    game.key("alt+slash")
    return game.wait_for(lambda: about_boxes(game), 10, "the about box")[0]


def close_about_box(game):
    # A screen-mode change may have put the game's window in front of it.
    game.probe.activate(about_boxes(game)[0]["hwnd"])
    game.keys("Escape")
    game.wait_for(lambda: not about_boxes(game), 10, "the about box to close")


def menu_bar_with_the_about_box():
    """The menu bar belongs to the game's window whatever window the pointer
    or the keys are in: in full screen the about box's own top strip does
    not take it, and Alt+Enter pressed in the box leaves it on the window."""
    with Game(config="[Graphics Setting]\nScreenWidth=1024\nScreenHeight=768\nIsWindowed=0\n") as game:
        game.start()
        game.wait_image(lambda im: logo_visible(game, im), 20, "the logo")
        game.move_to_screen(500, 400)
        game.wait_for(lambda: game.refresh()["menu"] == 0, 5, "the menu bar hidden in full screen")
        box = open_about_box(game)
        x, y, w, _ = box["client"]
        game.move_to_screen(x + w // 2, y + 2)
        time.sleep(1.0)
        box = about_boxes(game)[0]
        check(box["menu"] == 0, "the about box took the game's menu bar")
        close_about_box(game)
        # The bar still comes and goes at the top of the screen.
        for pointer_y, shown in ((2, 1), (400, 0), (2, 1)):
            game.move_to_screen(500, pointer_y)
            game.wait_for(lambda: game.refresh()["menu"] == shown, 5,
                          f"the menu bar {'shown' if shown else 'hidden'} with the pointer at y {pointer_y}")
        # Alt+Enter in the box: windowed with the bar, full screen without.
        for windowed in (True, False):
            game.move_to_screen(500, 400)
            box = open_about_box(game)
            game.probe.activate(box["hwnd"])
            game.key("alt+Return", hold=0.3)
            game.wait_for(lambda: (game.refresh()["style"] & WS_POPUP == 0) == windowed, 10,
                          f"Alt+Enter in the about box to switch to {'windowed' if windowed else 'full screen'}")
            time.sleep(0.5)
            check(about_boxes(game)[0]["menu"] == 0, "the about box took the game's menu bar")
            close_about_box(game)
            game.move_to_screen(500, 400)
            time.sleep(0.5)
            check(game.refresh()["menu"] == (1 if windowed else 0),
                  f"menu bar {game.window['menu']} after Alt+Enter in the about box")
        game.move_to_screen(500, 2)
        game.wait_for(lambda: game.refresh()["menu"] == 1, 5, "the menu bar at the top")
        quit_with_escape(game)


BROKEN_CONFIGS = [
    ("garbage", b"\x00\xff\x1a[[[\r\n=\r\n[Graphics Setting\r\nFPS\r\n\x82\xa0=\x82\xa0\r\n"
                b"[Graphics Setting]\r\nScreenWidth=\x1a\x00\r\n" + bytes(range(256))),
    ("fps zero", b"[Graphics Setting]\r\nFPS=0\r\n"),
    ("huge sizes", b"[Graphics Setting]\r\nScreenWidth=100000\r\nScreenHeight=2000000000\r\nFPS=99999999\r\n"),
    ("zero sizes", b"[Graphics Setting]\r\nScreenWidth=0\r\nScreenHeight=0\r\nFPS=-4\r\n"),
    # In range, but not the 4:3 of the virtual screen: the picture would be cut.
    ("height alone", b"[Graphics Setting]\r\nScreenHeight=480\r\n"),
]


def broken_config():
    for name, content in BROKEN_CONFIGS:
        with Game(config_bytes=content) as game:
            window = game.start()
            check(tuple(window["client"][2:]) == (800, 600), f"{name}: client {window['client']}")
            wait_logo(game)
            quit_with_escape(game)
            section = game.config()["Graphics Setting"]
            values = [section.get(k) for k in GRAPHICS_KEYS]
            check(values[:2] == ["800", "600"] and values[4] == "2", f"{name}: wrote {section}")


CASES = {f.__name__: f for f in (window_and_menu, logo_fades, second_instance, escape_writes_config,
                                 menu_commands, screenshot, about_box, broken_config,
                                 full_screen_switch, unreadable_config_kept, pause_key,
                                 escape_after_stall, menu_bar_with_the_about_box)}

if __name__ == "__main__":
    kvgame.run_case(CASES)
