"""End-to-end driver for the game program under Wine in the test display.

A test starts the real Kalvendo.exe from a fresh copy of the run directory,
looks at its window the way a player does (pictures, message boxes, menu check
marks, the files it keeps) and always ends it:

    with kvgame.Game(config="[Graphics Setting]\\nFPS=1\\n") as game:
        game.start()                       # window up, active, no failure box
        game.wait_image(lambda im: ..., 10, "the logo")
        game.key("F12")                    # held long enough for one frame
        game.wait_file("capture.bmp", 5)
        game.exit_with_key("Escape", 10)   # held until the game has ended
        assert game.config()["Graphics Setting"]["FPS"] == "1"

Positions given to click() and the boxes of crop() are in the game's 640 x 480
virtual screen, mapped through the client area's place and width (the game
scales both axes by the width). Every wait polls for "Error", "注意" and
"警告" message boxes and fails at once with their text (GameFailure); a
test that expects one waits for it and answers it (answer_failure). A test
damages the data of its own copy of the run directory with damage().

The environment is the one of scripts/test (scripts/lib/wine-env.sh), for
the Windows flavour under test (CTest runs each case through
scripts/lib/wine-run): DISPLAY, WINEPREFIX and KV_WINE, the flavour's Wine
loader, must be set; KV_GAME_DIR names the run directory and KV_WINDOW_PROBE
the probe program (tests/e2e/probe), both set by CTest.
"""

import io
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import numpy
from PIL import Image, ImageStat

VIRTUAL_WIDTH = 640
VIRTUAL_HEIGHT = 480
FAILURE_CAPTIONS = ("Error", "注意", "警告")
DIALOG_CLASS = "#32770"
GAME_CLASS = "KALVENDO"
MENU_CLASS = "#32768"
# Long enough for the game to see the key in one of its 60-a-second polls.
KEY_HOLD_SECONDS = 0.15
BOX_CHECK_INTERVAL = 1.0
ANSWER_REPEAT_SECONDS = 2.0


class GameFailure(AssertionError):
    """The game showed a failure box, or did not do what was waited for."""


def run_case(cases):
    """A test script's entry: runs the case of the command line, one of the
    named functions, and says so when it passes."""
    if len(sys.argv) != 2 or sys.argv[1] not in cases:
        sys.exit(f"usage: {sys.argv[0]} {'|'.join(cases)}")
    cases[sys.argv[1]]()
    print(f"{sys.argv[1]}: passed")


def env_path(name):
    value = os.environ.get(name)
    if not value:
        raise GameFailure(f"{name} is not set (run the tests through CTest)")
    return value


def wine():
    """The Wine loader of the flavour under test. Never Debian's `wine`
    script: it starts the 32-bit loader whenever that is installed."""
    return env_path("KV_WINE")


def parse_config(text):
    """config.txt as {section: {key: value}}, keys in file order."""
    sections = {}
    current = None
    for line in text.splitlines():
        if line.startswith("[") and len(line) >= 2:
            current = sections.setdefault(line[1:-1], {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current.setdefault(key, value)
    return sections


class Probe:
    """The Windows-side helper: windows, dialog texts, menu check marks."""

    def __init__(self, exe=None):
        self.exe = exe or env_path("KV_WINDOW_PROBE")

    def run(self, *args, timeout=20):
        # Output through a file, not a pipe: the first Wine program of a
        # session starts Wine's services, which inherit its output and would
        # keep a pipe open for as long as the session lasts.
        with tempfile.TemporaryFile() as out:
            result = subprocess.run([wine(), self.exe, *map(str, args)], stdout=out,
                                    stderr=subprocess.DEVNULL, timeout=timeout,
                                    stdin=subprocess.DEVNULL)
            out.seek(0)
            return result.returncode, out.read().decode("utf-8", "replace")

    def windows(self):
        _, out = self.run("windows")
        found = []
        for line in out.splitlines():
            line = line.strip()
            if line.startswith("{"):
                try:
                    found.append(json.loads(line))
                except json.JSONDecodeError:
                    pass
        return found

    def activate(self, hwnd):
        return self.run("activate", hwnd)[0] == 0

    def move_window(self, hwnd, x, y):
        return self.run("move", hwnd, x, y)[0] == 0

    def lock_file(self, path, seconds):
        """Holds the file open with no sharing for a while, as another program
        might; returns the process once the file is locked."""
        out = tempfile.TemporaryFile()
        process = subprocess.Popen([wine(), self.exe, "lock", path, str(seconds)], stdout=out,
                                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                   start_new_session=True)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and process.poll() is None:
            out.seek(0)
            if b"locked" in out.read():
                return process
            time.sleep(0.05)
        process.kill()
        raise GameFailure(f"could not lock {path}")

    def other_window(self, seconds):
        """Shows a plain window of another program for a while; returns the
        process, to be waited for or killed."""
        return subprocess.Popen([wine(), self.exe, "window", str(seconds)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                stdin=subprocess.DEVNULL, start_new_session=True)


def failure_boxes(windows):
    return [w for w in windows if w["class"] == DIALOG_CLASS and w["title"] in FAILURE_CAPTIONS]


def box_texts(boxes):
    return "; ".join(f"[{b['title']}] " + " | ".join(b["texts"]) for b in boxes)


class Game:
    """One run of the game in a fresh copy of the run directory."""

    def __init__(self, config=None, config_bytes=None, game_dir=None, probe=None):
        self.source_dir = game_dir or env_path("KV_GAME_DIR")
        self.probe = probe or Probe()
        self.dir = tempfile.mkdtemp(prefix="kv-e2e-")
        self._copy_run_dir()
        if config is not None:
            config_bytes = config.replace("\n", "\r\n").encode("cp932")
        if config_bytes is not None:
            with open(self.path("config.txt"), "wb") as f:
                f.write(config_bytes)
        self.processes = []
        self.window = None
        self.log = open(self.path("wine.log"), "wb")

    # --- files -----------------------------------------------------------
    def _copy_run_dir(self):
        # Files are copied (the game writes next to them); the data folders
        # are linked, since the game only reads them.
        for name in os.listdir(self.source_dir):
            src = os.path.join(self.source_dir, name)
            if os.path.isdir(src):
                os.symlink(src, os.path.join(self.dir, name))
            elif name not in ("config.txt", "capture.bmp"):
                shutil.copy2(src, self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def own_file(self, relative):
        """A file below the run directory (e.g. "data/graphics/window.tga")
        that this run may change or remove: every linked folder on its way
        becomes a folder of its own whose other entries stay linked, and the
        file itself is no longer a link. Returns its path and what it held
        (None when there was no such file)."""
        parts = relative.split("/")
        folder = self.dir
        for part in parts[:-1]:
            folder = os.path.join(folder, part)
            if os.path.islink(folder):
                source = os.path.realpath(folder)
                os.unlink(folder)
                os.mkdir(folder)
                for name in os.listdir(source):
                    os.symlink(os.path.join(source, name), os.path.join(folder, name))
        path = os.path.join(folder, parts[-1])
        content = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                content = f.read()
        if os.path.lexists(path):
            os.unlink(path)
        return path, content

    def damage(self, relative, change):
        """Replaces a file of the run directory with change(its bytes), or
        removes it when that gives None."""
        path, content = self.own_file(relative)
        damaged = change(content)
        if damaged is not None:
            with open(path, "wb") as f:
                f.write(damaged)

    def config(self):
        with open(self.path("config.txt"), "rb") as f:
            return parse_config(f.read().decode("cp932", "replace"))

    def config_bytes(self):
        with open(self.path("config.txt"), "rb") as f:
            return f.read()

    def wait_file(self, name, timeout, since=None):
        """Waits until the file exists (and is newer than `since`) and its size
        has settled; returns its path."""
        path = self.path(name)

        def ready():
            if not os.path.exists(path):
                return False
            if since is not None and os.path.getmtime(path) < since:
                return False
            size = os.path.getsize(path)
            time.sleep(0.2)
            return size > 0 and size == os.path.getsize(path)
        self.wait_for(ready, timeout, f"the file {name}")
        return path

    # --- process ---------------------------------------------------------
    def launch(self):
        """Starts one more copy of the program; returns its process."""
        process = subprocess.Popen([wine(), "Kalvendo.exe"], cwd=self.dir, stdout=self.log,
                                   stderr=self.log, stdin=subprocess.DEVNULL,
                                   start_new_session=True)
        self.processes.append(process)
        return process

    def start(self, timeout=30):
        """Starts the game and waits for its window, made active."""
        process = self.launch()
        self.window = self.wait_for(self.find_window, timeout, "the game's window")
        if process.poll() is not None:
            raise GameFailure("another copy of the game is running: this one ended at once")
        self.activate()
        return self.window

    def game_windows(self, windows=None):
        windows = self.probe.windows() if windows is None else windows
        return [w for w in windows if w["class"] == GAME_CLASS]

    def find_window(self):
        found = self.game_windows(self.check_boxes())
        return found[0] if found else None

    def refresh(self):
        window = self.find_window()
        if window is None:
            raise GameFailure("the game's window is gone")
        self.window = window
        return window

    def running(self):
        return any(p.poll() is None for p in self.processes)

    def wait_exit(self, timeout):
        self.wait_for(lambda: not self.running(), timeout, "the game to end")
        return self.processes[0].returncode

    def check_clean_exit(self, code, what="the game"):
        """Fails unless the game's exit code is 0, saying which it was (a
        negative one is the signal that ended the Wine process)."""
        if code != 0:
            raise GameFailure(f"{what} did not end cleanly (exit code {code})")

    def stop(self):
        for process in self.processes:
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait(timeout=10)
        self.processes = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        self.log.close()
        if exc[0] is None and not os.environ.get("KV_E2E_KEEP"):
            shutil.rmtree(self.dir, ignore_errors=True)
        else:
            print(f"kept the run directory {self.dir}")
        return False

    # --- waiting and failure boxes -----------------------------------------
    def check_boxes(self):
        """The current windows; fails when a failure box is up."""
        windows = self.probe.windows()
        boxes = failure_boxes(windows)
        if boxes:
            raise GameFailure(f"the game showed a message box: {box_texts(boxes)}")
        return windows

    def wait_box(self, caption, timeout, text=None):
        """Waits for a message box of this caption that a test expects,
        optionally holding the text, and returns it. A box of another caption
        still fails at once, and so does the game ending meanwhile."""
        deadline = time.monotonic() + timeout
        while True:
            boxes = failure_boxes(self.probe.windows())
            others = [b for b in boxes if b["title"] != caption]
            if others:
                raise GameFailure(f"the game showed a message box: {box_texts(others)}")
            expected = [b for b in boxes if text is None or text in b["texts"]]
            if expected:
                return expected[0]
            if not self.running():
                raise GameFailure(f"the game ended (code {self.processes[0].returncode}) "
                                  f"instead of showing the {caption!r} box")
            if time.monotonic() > deadline:
                raise GameFailure(f"timed out after {timeout} s waiting for the {caption!r} box")
            time.sleep(0.2)

    def answer_box(self, box, key="Return", timeout=10):
        """Answers a message box with a key, as a player would ("Return" for
        OK, "y" or "n" for Yes or No), and waits until it has gone."""
        deadline = time.monotonic() + timeout
        next_press = 0.0
        while any(w["hwnd"] == box["hwnd"] for w in self.probe.windows()):
            now = time.monotonic()
            if now > deadline:
                raise GameFailure(f"the {box['title']!r} box did not close on {key}")
            # A box that has only just been given the focus may not have the
            # keyboard yet and drop the key: it is pressed again while the
            # box stays, as a player would.
            if now >= next_press:
                self.probe.activate(box["hwnd"])
                self.keys(key)
                next_press = now + ANSWER_REPEAT_SECONDS
            time.sleep(0.2)

    def answer_failure(self, timeout, text=None, suppress=False):
        """Waits for the "Error" box, optionally holding the text; answers it
        and the suppress question that follows (Yes when suppress). Returns
        the failure's texts."""
        error = self.wait_box("Error", timeout, text)
        self.answer_box(error, "Return")
        question = self.wait_box("注意", 10)
        self.answer_box(question, "y" if suppress else "n")
        return error["texts"]

    def wait_for(self, condition, timeout, what, interval=0.1):
        """Polls the condition until it gives a true value, which is returned;
        fails after the timeout or at once on a failure box."""
        deadline = time.monotonic() + timeout
        next_box_check = 0.0
        while True:
            value = condition()
            if value:
                return value
            # Each look for boxes starts a Wine program: once a second is
            # enough, and leaves fast conditions (pictures) fast.
            if time.monotonic() >= next_box_check:
                self.check_boxes()
                next_box_check = time.monotonic() + BOX_CHECK_INTERVAL
            if time.monotonic() > deadline:
                self.check_boxes()
                raise GameFailure(f"timed out after {timeout} s waiting for {what}")
            time.sleep(interval)

    # --- activation and input ----------------------------------------------
    def is_active(self):
        window = self.refresh()
        return window["foreground"] == 1

    def activate(self, timeout=10):
        """Makes the game's window the active one (frames run only then): a
        click on its caption, as a player would."""
        def active():
            if self.is_active():
                return True
            self.click_caption()
            return self.is_active()
        self.wait_for(active, timeout, "the game's window to become active", interval=0.3)

    def click_caption(self):
        x, y, w, _ = self.window["rect"]
        caption_y = y + max(2, (self.window["client"][1] - y) // 4)
        self._xdotool("mousemove", x + w // 3, caption_y, "click", "1")
        time.sleep(0.1)

    def to_screen(self, vx, vy):
        x, y, w, _ = self.window["client"]
        scale = w / VIRTUAL_WIDTH
        return int(round(x + vx * scale)), int(round(y + vy * scale))

    def click(self, vx, vy, hold=KEY_HOLD_SECONDS):
        sx, sy = self.to_screen(vx, vy)
        self._xdotool("mousemove", sx, sy)
        time.sleep(0.05)
        self._xdotool("mousedown", "1")
        time.sleep(hold)
        self._xdotool("mouseup", "1")

    def move(self, vx, vy):
        self._xdotool("mousemove", *self.to_screen(vx, vy))

    def move_to_screen(self, x, y):
        """Moves the pointer to a place of the display itself (full screen,
        the strip above the client area)."""
        self._xdotool("mousemove", x, y)

    def key(self, name, hold=KEY_HOLD_SECONDS):
        """Presses a key (an X keysym such as "Escape", "F12", "alt+slash")
        and holds it long enough for a frame to see it."""
        self._xdotool("keydown", name)
        time.sleep(hold)
        self._xdotool("keyup", name)

    def exit_with_key(self, name, timeout):
        """Holds a key that ends the game (Escape) down until the game has
        ended, or the timeout; returns the exit code. The game reads the
        keys' states once a frame: when a frame comes late (a loaded
        machine), a short press's down and up are both taken before it, and
        the frame never sees the key."""
        self._xdotool("keydown", name)
        try:
            return self.wait_exit(timeout)
        finally:
            self._xdotool("keyup", name)

    def keys(self, *names, pause=0.15):
        """Short presses for the system's own loops (menus, dialogs)."""
        for name in names:
            self._xdotool("key", name)
            time.sleep(pause)

    def type(self, text):
        self._xdotool("type", "--delay", "80", text)

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], check=True, timeout=10,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # --- pictures ----------------------------------------------------------
    def capture(self, refresh=False):
        """The client area as the player sees it (RGB), at the place last
        seen (refresh=True asks the probe first; it costs a Wine start)."""
        window = self.refresh() if refresh or self.window is None else self.window
        return self.capture_screen(window["client"])

    def capture_screen(self, rect=None):
        """The whole display, or the rectangle [x, y, width, height] of it."""
        png = subprocess.run(["import", "-window", "root", "png:-"], capture_output=True,
                             timeout=20, check=True).stdout
        screen = Image.open(io.BytesIO(png)).convert("RGB")
        if rect is None:
            return screen
        x, y, w, h = rect
        return screen.crop((x, y, x + w, y + h))

    # --- menus -------------------------------------------------------------
    def popup_menus(self):
        """The open popup menus of the game, the newest first."""
        pid = self.refresh()["pid"]
        return [w for w in self.probe.windows() if w["class"] == MENU_CLASS and w["pid"] == pid]

    def menu_command(self, *keys):
        """Chooses a menu item with the keyboard, as a player can: e.g.
        ("alt+s", "Right", "Down", "Return")."""
        self.keys(*keys)

    def read_menu_checks(self, open_keys, count):
        """Opens a popup with the keys and reads the check mark of each of its
        first `count` items from the picture (stepping the highlight down
        through them); closes the menu again. A list of booleans."""
        self.keys(*open_keys)
        try:
            popup = self.wait_for(lambda: (self.popup_menus() or [None])[0], 5, "a popup menu")
            marks = []
            for _ in range(count):
                marks.append(popup_item_checked(self.capture_screen(popup["rect"])))
                self.keys("Down")
            return marks
        finally:
            self.close_menus()

    def close_menus(self):
        """Ends menu mode with a click on the caption: an Escape might reach
        the game itself once the menu has let go of the keyboard."""
        self.click_caption()
        self.wait_for(lambda: not self.popup_menus(), 5, "the menu to close")

    def wait_image(self, condition, timeout, what):
        """Captures until the picture meets the condition; returns it."""
        self.refresh()
        return self.wait_for(lambda: (lambda im: im if condition(im) else None)(self.capture()),
                             timeout, what, interval=0.02)

    def virtual_box(self, image, box):
        """The virtual-screen box (left, top, right, bottom) in the image's
        pixels."""
        scale = image.width / VIRTUAL_WIDTH
        return tuple(int(round(v * scale)) for v in box)

    def crop(self, image, box):
        return image.crop(self.virtual_box(image, box))


# --- picture measures, for the tests' conditions ------------------------------
def pixels(image):
    """The picture as an array of rows of RGB values."""
    return numpy.asarray(image.convert("RGB"), dtype=numpy.int16)


def mean_level(image):
    """Mean brightness 0..255."""
    return ImageStat.Stat(image.convert("L")).mean[0]


def spread(image):
    """Standard deviation of the brightness: near 0 for a uniform picture."""
    return ImageStat.Stat(image.convert("L")).stddev[0]


def white_share(image, tolerance=12):
    """The share of pixels whose every channel is within tolerance of 255."""
    return float((pixels(image).min(axis=2) >= 255 - tolerance).mean())


def black_share(image, tolerance=12):
    return float((pixels(image).max(axis=2) <= tolerance).mean())


def difference(a, b):
    """Mean absolute difference of two pictures of the same size, 0..255."""
    if a.size != b.size:
        raise GameFailure(f"picture sizes differ: {a.size} and {b.size}")
    return float(numpy.abs(pixels(a) - pixels(b)).mean())


def popup_item_checked(popup):
    """Whether the highlighted item of a popup menu's picture carries a check
    mark: the highlight band's left margin holds other pixels than the band's
    own colour."""
    w, h = popup.size
    column = [popup.getpixel((w - 6, y)) for y in range(h)]
    background = max(set(column), key=column.count)
    band = [y for y in range(2, h - 2) if column[y] != background]
    if not band:
        raise GameFailure("no highlighted item in the popup menu")
    # The highlight is the commonest colour there (separators are one row).
    colour = max(set(column[y] for y in band), key=lambda c: sum(1 for y in band if column[y] == c))
    band = [y for y in band if column[y] == colour]
    marks = sum(1 for y in band for x in range(4, 20) if popup.getpixel((x, y)) != colour)
    return marks >= 3
