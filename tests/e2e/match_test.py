"""End-to-end tests of the match: real clicks on the 3D board of the real
game, watched through the picture and through the position lines that the
match sends to the debugger after every change (read from Wine's trace of
OutputDebugString). A second engine (the oracle probe) follows the game and
proposes the player's moves, so that whole games can be played by clicks.

    match_test.py CASE      (environment as for the other end-to-end tests)
"""

import io
import math
import os
import re
import subprocess
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvgame  # noqa: E402
from intro_test import with_script  # noqa: E402
from title_test import title_shown  # noqa: E402
from kvgame import Game, GameFailure, mean_level, pixels  # noqa: E402

# The match's camera and projection, to find a cell on the screen.
EYE = (0.0, 0.48, -0.22)
AT = (0.0, 0.0, -0.01)
FIELD_OF_VIEW = math.pi / 4
CELL = 0.03333
SURFACE_Y = 0.02
HAND_X, HAND_Z = 0.183315, 0.09999
PROMOTION_YES, PROMOTION_NO = (256, 248), (384, 248)
UNDO_YES, UNDO_NO = (256, 280), (384, 280)
START_BUTTON = (320, 304)
EMPTY = 15
LINE = re.compile(r"StageRoom (\w+) ply=(\d+) side=(\d+)(?: move=(\d+):(\d+):(\d+))? board=([0-9a-f]{162}) "
                  r"hands=([0-9a-f]{14})")
TRACE = re.compile(r'warn:seh:OutputDebugStringA "((?:[^"\\]|\\.)*)"')


def check(condition, message):
    if not condition:
        raise GameFailure(message)


def config(level=1, think=1, handicap=0, tern=0, formula=0, width=640, height=480):
    return (f"[Graphics Setting]\nScreenWidth={width}\nScreenHeight={height}\nFPS=1\n"
            f"[Shogi Setting]\nLevel={level}\nThinkTime={think}\nHandicap={handicap}\n"
            f"PlayerTern={tern}\nFormula={formula}\n")


def _sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def _dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def _cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def _unit(a):
    n = math.sqrt(_dot(a, a))
    return [v / n for v in a]


def project(x, y, z):
    """The virtual-screen point (640 x 480) of a world point."""
    zaxis = _unit(_sub(AT, EYE))
    xaxis = _unit(_cross([0.0, 1.0, 0.0], zaxis))
    yaxis = _cross(zaxis, xaxis)
    p = _sub((x, y, z), EYE)
    vx, vy, vz = _dot(p, xaxis), _dot(p, yaxis), _dot(p, zaxis)
    scale = 1.0 / math.tan(FIELD_OF_VIEW / 2)
    ndc_x = vx * scale / (4.0 / 3.0) / vz
    ndc_y = vy * scale / vz
    return (ndc_x + 1) * 320, (1 - ndc_y) * 240


def cell_point(column, row):
    return project((column - 4) * CELL, SURFACE_Y, (4 - row) * CELL)


def hand_point(column, row):
    return project(HAND_X + column * CELL, 0.0, HAND_Z - row * CELL)


def square_cell(square):
    """The screen cell of a view square."""
    return 8 - square % 9, square // 9


class Position:
    def __init__(self, match):
        event, ply, side, f, t, p, board, hands = match.groups()
        self.event = event
        self.ply = int(ply)
        self.side = int(side)
        self.move = (int(f), int(t), int(p)) if f is not None else None
        self.board = [int(board[2 * i:2 * i + 2], 16) for i in range(81)]
        self.hands = [[int(c, 16) for c in hands[:7]], [int(c, 16) for c in hands[7:]]]


class Match:
    """A match in the running game: its position lines, clicks on cells."""

    def __init__(self, game):
        self.game = game
        self.seen = 0

    def positions(self):
        with open(self.game.path("wine.log"), "rb") as f:
            text = f.read().decode("utf-8", "replace")
        chars = "".join(m.group(1).encode().decode("unicode_escape") for m in TRACE.finditer(text))
        return [Position(m) for m in LINE.finditer(chars)]

    def wait_event(self, events, timeout, what=None):
        """The next position line (after those already taken) of one of the
        events."""
        def next_line():
            found = self.positions()
            for index in range(self.seen, len(found)):
                if found[index].event in events:
                    self.seen = index + 1
                    return found[index]
            return None
        return self.game.wait_for(next_line, timeout, what or f"a match line {events}")

    def quiet(self, seconds):
        """True when no new position line appears for that long."""
        time.sleep(seconds)
        return len(self.positions()) <= self.seen

    def click_cell(self, column, row, button=1):
        self.click(cell_point(column, row), button)

    def click(self, point, button=1):
        if button == 1:
            self.game.click(*point)
        else:
            sx, sy = self.game.to_screen(*point)
            self.game._xdotool("mousemove", sx, sy)
            time.sleep(0.05)
            self.game._xdotool("click", str(button))
        time.sleep(0.25)

    def cell_level(self, image, point, radius=4):
        x, y = point
        return mean_level(self.game.crop(image, (x - radius, y - radius, x + radius, y + radius)))


class Oracle:
    """The second engine, following the game in the engine's orientation."""

    def __init__(self, handicap, level=3, seconds=1):
        self.process = subprocess.Popen(
            [kvgame.wine(), os.environ["KV_ENGINE_ORACLE"], str(handicap), str(level), str(seconds)],
            cwd=os.environ["KV_GAME_DIR"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True)

    def ask(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if not answer:
            raise GameFailure(f"the oracle gave no answer to {line!r}")
        return answer

    def play(self, move):
        check(self.ask("play %d %d %d" % move) in ("ok 0", "ok 6"), f"the oracle refused {move}")

    def think(self):
        return tuple(int(v) for v in self.ask("think").split()[1:])

    def moves(self):
        return [tuple(int(v) for v in m.split(":")) for m in self.ask("moves").split()[1:]]

    def book(self):
        return [tuple(int(v) for v in m.split(":")) for m in self.ask("book").split()[1:]]

    def close(self):
        try:
            self.ask("quit")
        except (GameFailure, BrokenPipeError, OSError):
            pass
        self.process.kill()
        self.process.wait(timeout=10)


def start_match(game, steady=True):
    os.environ["WINEDEBUG"] = os.environ.get("KV_MATCH_WINEDEBUG", "-all,warn+seh")
    # Without its script the introduction ends by itself, at once.
    with_script(game, None)
    game.start()
    match = Match(game)
    first = enter_match(match)
    if not steady:
        return match, first
    # The fade-in is over once the picture holds still (the dancers move
    # only at the edges).
    game.refresh()
    last = [None]

    def steady():
        level = mean_level(game.crop(game.capture(), (140, 60, 500, 420)))
        settled = last[0] is not None and abs(level - last[0]) < 0.5
        last[0] = level
        time.sleep(0.3)
        return settled
    game.wait_for(steady, 20, "the match to be drawn steadily")
    return match, first


def enter_match(match, timeout=60):
    """Waits for the match to start; on the way a click now and then on the
    title's Start button (and through the scenes before the match)."""
    game = match.game
    deadline = time.monotonic() + timeout
    while True:
        try:
            first = match.wait_event(("start",), 1.5, "the match to start")
            break
        except GameFailure:
            if time.monotonic() > deadline:
                raise
            game.refresh()
            game.click(*START_BUTTON, hold=0.05)
    # A click that reached the new match may have selected a piece.
    time.sleep(0.3)
    match.click(START_BUTTON, button=3)
    return first


def board_visible(image):
    """The wooden board fills the middle of the picture."""
    middle = pixels(image.crop((image.width * 2 // 5, image.height * 2 // 5, image.width * 3 // 5,
                                image.height * 3 // 5)))
    r, g, b = (float(middle[:, :, i].mean()) for i in range(3))
    return r > g > b and r - b > 40


def play_move(match, move, answer_promotion=None):
    """Plays a move of the view orientation through clicks: a drop from the
    hand, or a board move with the promotion question answered; returns the
    position line of the move."""
    frm, to, promote = move
    if frm >= 240:
        kind = frm - 240
        cell = hand_cell_of(match, kind)
        match.click(hand_point(*cell))
    else:
        match.click_cell(*square_cell(frm))
    match.click_cell(*square_cell(to))
    if answer_promotion is not None:
        time.sleep(0.5)
        match.click(PROMOTION_YES if answer_promotion else PROMOTION_NO)
    return match.wait_event(("move", "drop"), 10, f"the move {move} to be played")


def hand_cell_of(match, kind):
    """The player's hand cell holding the piece type, as the match lays out
    the hand (pawns at (0, 7), the others from row 6 down)."""
    hands = match.positions()[-1].hands[0]
    if kind == 0:
        return 0, 7
    n = sum(hands[1:kind])
    return n % 3, 6 - n // 3


def scripted_game():
    """Even start, the player first: markers, a refused click, a move and the
    engine's reply, undo of two plies, then a game driven by the oracle until
    a drop, a promotion answered Yes and one answered No have been played."""
    with Game(config=config()) as game:
        match, first = start_match(game)
        check(first.ply == 0 and first.side == 0, f"the match did not start at ply 0: {first.ply}")
        check(all(first.board[s] == EMPTY or first.board[s] < 16 for s in range(54, 81)),
              "the player's pieces are not at the bottom")
        pawn = (2, 6)
        empty = (4, 4)
        # Nothing selected: a marker turns on the player's piece under the cursor only.
        game.move(*cell_point(4, 4))
        time.sleep(0.4)
        plain = game.capture()
        game.move(*cell_point(*pawn))
        time.sleep(0.4)
        hovered = game.capture()
        check(match.cell_level(hovered, cell_point(2, 5)) > match.cell_level(plain, cell_point(2, 5)) + 3 or
              match.cell_level(hovered, cell_point(*pawn), 10) > match.cell_level(plain, cell_point(*pawn), 10) + 3,
              "no marker under the cursor on the player's pawn")
        # Selecting: the cells the pawn cannot reach are dimmed, its destination is not.
        match.click_cell(*pawn)
        game.move(*cell_point(8, 0))
        time.sleep(0.4)
        selected = game.capture()
        if os.environ.get("KV_E2E_KEEP"):
            for name, im in (("plain", plain), ("hovered", hovered), ("selected", selected)):
                im.save(game.path(f"{name}.png"))
        check(match.cell_level(selected, cell_point(*empty)) < match.cell_level(plain, cell_point(*empty)) - 30,
              "an unreachable cell is not dimmed")
        check(abs(match.cell_level(selected, cell_point(2, 5)) - match.cell_level(plain, cell_point(2, 5))) < 25,
              "the pawn's destination is dimmed")
        # A click on a cell the pawn cannot reach plays nothing.
        match.click_cell(*empty)
        check(match.quiet(1.0), "a click on an unmarked cell played a move")
        check(match.positions()[-1].ply == 0, "the position changed on a refused click")
        # The move, and the engine's reply within its think time.
        match.click_cell(2, 5)
        moved = match.wait_event(("move",), 10, "the player's move")
        check(moved.move == (60, 51, 0) and moved.board[51] == 0 and moved.board[60] == EMPTY,
              f"the pawn did not go to 7f: {moved.move}")
        started = time.monotonic()
        reply = match.wait_event(("reply",), 15, "the engine's reply")
        check(time.monotonic() - started < 8, "the reply took longer than the think time allows")
        check(reply.ply == 2, f"ply {reply.ply} after the reply")
        # Undo through the right-click question: two plies back.
        time.sleep(0.5)
        match.click(cell_point(4, 4), button=3)
        time.sleep(0.6)
        match.click(UNDO_YES)
        undone = match.wait_event(("undo",), 10, "the undo")
        check(undone.ply == 0 and undone.board == first.board, "undo did not restore the start position")
        drive(match, Oracle(0, level=2), goals={"drop", "yes", "no"}, max_plies=80)


def drive(match, oracle, goals=frozenset(), max_plies=60):
    """Plays the oracle's moves through clicks (or, for the goals, a drop and
    promotions answered Yes and No) until the goals are met or the game has
    ended; the oracle follows the game's position. Returns the last line."""
    done = set()
    latest = None
    try:
        for _ in range(max_plies):
            moves = oracle.moves()
            if os.environ.get("KV_E2E_KEEP") and latest is not None and sum(latest.hands[0]) + sum(latest.hands[1]) > 2:
                match.game.capture().save(match.game.path("hands.png"))
            move = choose_move(oracle, moves, done, goals)
            # The question opens whenever the destination allows a promotion.
            answer = True if move[2] == 1 else (False if (move[0], move[1], 1) in moves else None)
            latest = play_move(match, move, answer)
            check(latest.move == move, f"played {latest.move}, not {move}")
            oracle.play(move)
            if goals and goals <= done:
                return latest
            latest = match.wait_event(("reply", "won", "lost"), 30, "the engine's reply")
            if latest.event != "reply":
                return latest
            oracle.play(latest.move)
        check(not goals or goals <= done, f"goals left after {max_plies} moves: {set(goals) - done}")
        return latest
    finally:
        oracle.close()


def choose_move(oracle, moves, done, goals):
    if "drop" in goals and "drop" not in done:
        drops = [m for m in moves if m[0] >= 240]
        if drops:
            done.add("drop")
            return drops[len(drops) // 2]
    for want in ("no", "yes"):
        if want in goals and want not in done:
            both = [m for m in moves if m[0] < 240 and m[2] == 1 and (m[0], m[1], 0) in moves]
            if both:
                done.add(want)
                return both[0][0], both[0][1], 1 if want == "yes" else 0
    return oracle.think()


def bare_king_won():
    """The bare-king handicap: the engine moves first, the player's pieces
    are at the bottom; the oracle mates the king; the won picture, the white
    fade and the end of the match follow."""
    with Game(config=config(handicap=10, tern=1)) as game:
        match, first = start_match(game)
        check(sum(1 for c in first.board if c != EMPTY and c >= 16) == 1, "the engine has more than its king")
        check(all(first.board[s] == EMPTY or first.board[s] < 16 for s in range(54, 81)),
              "the player's pieces are not at the bottom")
        reply = match.wait_event(("reply",), 15, "the engine's first move")
        check(reply.ply == 1, "the engine did not move first")
        oracle = Oracle(11, level=4)
        oracle.play(reply.move)
        ended = drive(match, oracle, max_plies=80)
        check(ended.event == "won", f"the game ended as {ended.event}")
        time.sleep(1.0)
        banner = game.capture()
        if os.environ.get("KV_E2E_KEEP"):
            banner.save(game.path("banner.png"))
        check(finish_shown(banner), "no finish picture over the board")
        # Fade to white from frame 540, the match over after 600: 9 s at full
        # speed, much longer under the software renderer.
        started = time.monotonic()
        faded = game.wait_image(lambda im: mean_level(im) > 225, 120, "the white fade")
        check(time.monotonic() - started > 5, "the white fade came too early")
        if os.environ.get("KV_E2E_KEEP"):
            faded.save(game.path("faded.png"))
        # Back to the title, known by its buttons and logo: its wooden
        # wallpaper alone looks like the board. The pointer stays off the
        # buttons, whose hover looks would not match.
        game.move(600, 240)
        game.wait_for(lambda: any(p.event == "start" for p in match.positions()[match.seen:]) or
                      title_shown(game, game.capture()), 60, "the sequence to leave the match")


def finish_shown(image):
    """The banner lies over the board's middle: compared with the board
    around it, the centre band changes strongly."""
    centre = pixels(image.crop((image.width // 4, image.height * 2 // 5, image.width * 3 // 4,
                                image.height * 3 // 5)))
    return float(centre.std()) > 25


def player_second():
    """Even game with the player second: the engine opens, the view is
    turned (the player's pieces at the bottom), and the player can answer."""
    with Game(config=config(tern=1)) as game:
        match, first = start_match(game)
        check(all(first.board[s] == EMPTY or first.board[s] < 16 for s in range(54, 81)),
              "the player's pieces are not at the bottom")
        check(all(first.board[s] == EMPTY or first.board[s] >= 16 for s in range(0, 27)),
              "the engine's pieces are not at the top")
        reply = match.wait_event(("reply",), 15, "the engine's first move")
        check(reply.ply == 1 and reply.move[0] < 27, f"the engine's opening {reply.move} is not from the top")
        image = game.capture()
        check(match.cell_level(image, cell_point(4, 8), 6) < 230, "no king drawn at the bottom centre")
        played = play_move(match, pawn_pushes(reply)[0])
        check(played.ply == 2, "the player's answer was not played")
        match.wait_event(("reply",), 15, "the engine's second move")


def pawn_pushes(reply):
    """The player's pawn pushes of the turned view (always legal early)."""
    return [(s, s - 9, 0) for s in (60, 56, 62) if reply.board[s] == 0 and reply.board[s - 9] == EMPTY]


def screen_mode_change():
    """A screen-mode change from the menu during the match: the device is
    reset, the match goes on and is drawn at the new size."""
    with Game(config=config()) as game:
        match, first = start_match(game)
        before = game.capture()
        game.menu_command("alt+s", "Right", "Down", "Down", "Return")  # 800x600 windowed
        game.wait_for(lambda: tuple(game.refresh()["client"][2:]) == (800, 600), 15, "an 800x600 client area")
        game.activate()
        time.sleep(1.5)
        after = game.capture()
        if os.environ.get("KV_E2E_KEEP"):
            after.save(game.path("after.png"))
        check(after.size == (800, 600), f"picture {after.size}")
        small = after.resize(before.size)
        difference = float(abs(pixels(small) - pixels(before)).mean())
        check(difference < 20, f"the match looks different after the change ({difference:.1f})")
        play_move(match, (60, 51, 0))
        match.wait_event(("reply",), 15, "the engine's reply after the change")
        # Back to 640 x 480: one more reset, with a piece on the way.
        game.menu_command("alt+s", "Right", "Return")
        game.wait_for(lambda: tuple(game.refresh()["client"][2:]) == (640, 480), 15, "a 640x480 client area")
        game.activate()
        time.sleep(1.0)
        check(board_visible(game.capture(refresh=True)), "no board after the change back")
        play_move(match, (59, 50, 0))
        match.wait_event(("reply",), 15, "the engine's reply after the change back")


def clicks_in_other_windows():
    """Clicks in the about box over the player's pieces select nothing: the
    match takes only the clicks on the game's own window."""
    with Game(config=config()) as game:
        match, _ = start_match(game)
        game.move(*cell_point(8, 0))
        time.sleep(0.4)
        plain = game.capture()
        game.key("alt+slash")
        box = game.wait_for(lambda: [w for w in game.probe.windows() if w["title"] == "バージョン情報"], 10,
                            "the about box")[0]
        # Over the player's pieces, as a player may drag it.
        target = game.to_screen(*cell_point(4, 7))
        check(game.probe.move_window(box["hwnd"], target[0] - box["rect"][2] // 2, target[1] - box["rect"][3] // 2),
              "the about box could not be moved")
        time.sleep(0.5)
        box = [w for w in game.probe.windows() if w["title"] == "バージョン情報"][0]
        bx, by, bw, bh = box["rect"]
        inside = [cell for cell in [(c, r) for r in (6, 7, 8) for c in range(9)]
                  if bx + 4 < game.to_screen(*cell_point(*cell))[0] < bx + bw - 4
                  and by + 30 < game.to_screen(*cell_point(*cell))[1] < by + bh - 4]
        check(inside, f"no cell of the player's pieces under the about box {box['rect']}")
        for cell in inside[:3]:
            match.click_cell(*cell)
        game.keys("Escape")
        game.wait_for(lambda: not [w for w in game.probe.windows() if w["title"] == "バージョン情報"], 10,
                      "the about box to close")
        game.activate()
        game.move(*cell_point(8, 0))
        time.sleep(0.6)
        after = game.capture()
        check(match.cell_level(after, cell_point(4, 4)) > match.cell_level(plain, cell_point(4, 4)) - 15,
              "a click in the about box selected a piece (the board is dimmed)")
        # The board itself still takes clicks.
        play_move(match, (60, 51, 0))


def exit_while_thinking():
    """Escape while the engine thinks: the program waits for the think to
    end and closes without a failure box, within the think time. Escape
    comes as soon as the match is there, not once it is drawn steadily, and
    the think time is long enough that the search, which may stop at its
    first soft limit (8 % of the think time), is still going on then."""
    with Game(config=config(level=9, think=30, handicap=10, tern=1)) as game:
        match, _ = start_match(game, steady=False)
        started = time.monotonic()
        code = game.exit_with_key("Escape", 40)
        check(not any(p.event == "reply" for p in match.positions()) or time.monotonic() - started < 2,
              "the engine had already answered: nothing was thinking")
        check(code == 0, f"the program ended with {code}")
        check("Shogi Setting" in game.config(), "config.txt lost its settings")


def without_alpha(tga):
    """The TGA picture saved again with 24 bits a pixel."""
    out = io.BytesIO()
    Image.open(io.BytesIO(tga)).convert("RGB").save(out, format="TGA")
    return out.getvalue()


def undo_question_not_built():
    """The window picture saved without its alpha channel: the match loads
    it, but the undo question, whose window needs the alpha, cannot be
    built. The failure is shown once, and the match goes on."""
    with Game(config=config()) as game:
        game.damage("data/graphics/window.tga", without_alpha)
        match, _ = start_match(game)
        play_move(match, (60, 51, 0))
        reply = match.wait_event(("reply",), 15, "the engine's reply")
        time.sleep(0.5)
        match.click(cell_point(4, 4), button=3)
        texts = game.answer_failure(15)
        check(any("GUI_Window" in t for t in texts), f"the failure box said {texts}")
        time.sleep(2.0)
        game.check_boxes()
        game.activate()
        played = play_move(match, pawn_pushes(reply)[0])
        check(played.ply == 3, f"ply {played.ply} after the move that followed the failure")
        match.wait_event(("reply",), 15, "the engine's reply after the failure")


def promotion_question_not_built():
    """The window picture without its alpha channel: the promotion question
    cannot be built either. The failure is shown once, nothing is committed
    (neither the promotion nor the plain move), and the match goes on."""
    with Game(config=config(handicap=10, tern=1)) as game:
        game.damage("data/graphics/window.tga", without_alpha)
        match, _ = start_match(game)
        match.wait_event(("reply",), 15, "the engine's first move")
        play_move(match, (60, 51, 0))
        reply = match.wait_event(("reply",), 15, "the engine's reply")
        time.sleep(0.5)
        # The bishop to 3c may promote: the question cannot be built.
        match.click_cell(*square_cell(70))
        match.click_cell(*square_cell(20))
        texts = game.answer_failure(15)
        check(any("GUI_Window" in t for t in texts), f"the failure box said {texts}")
        check(match.quiet(2.0), f"a move was played without its question: {match.positions()[-1].move}")
        game.check_boxes()
        game.activate()
        match.click(cell_point(4, 4), button=3)
        time.sleep(0.5)
        played = play_move(match, (56, 47, 0))
        check(played.ply == reply.ply + 1, f"ply {played.ply} after the move that followed the failure")


# The match's two questions on the screen (Yes/No dialogs): the window and
# its two buttons, as placed before any drag.
PROMOTION_DIALOG = ((128, 160, 512, 320), ((208, 232, 304, 264), (336, 232, 432, 264)))
UNDO_DIALOG = ((128, 160, 512, 336), ((208, 264, 304, 296), (336, 264, 432, 296)))
PAPER = (250, 238, 208)


def back_buffer(game):
    """The game's own picture, as F12 saves it (whatever part of the window
    the display shows)."""
    since = time.time() - 0.5
    game.key("F12")
    return Image.open(game.wait_file("capture.bmp", 10, since=since)).convert("RGB")


def rim_darkness(picture, scale, rows, columns):
    """The darkest level across the columns (virtual units), the median of
    it over the rows: where a line of the frame runs down through them."""
    x0, x1 = (int(math.ceil(columns[0] * scale)), int(columns[1] * scale))
    darkest = [float(picture[y, x0:x1].mean(axis=1).min())
               for y in range(int(math.ceil(rows[0] * scale)), int(rows[1] * scale))]
    return sorted(darkest)[len(darkest) // 2]


def check_dialog_drawn_clean(image, dialog, what):
    """Nothing of a neighbouring picture along the buttons, and the frame's
    inner line runs down each side alike in the corners and in the
    stretched piece between them."""
    picture = pixels(image).astype(float)
    scale = image.width / 640
    (left, top, right, bottom), buttons = dialog
    for l, t, r, _ in buttons:
        # The first row the button covers: its own picture is clear along its
        # top, so the row shows the paper behind it.
        y = int(math.ceil(t * scale))
        row = picture[y, int(math.ceil(l * scale)) + 2:int(r * scale) - 2]
        away = float(abs(row - PAPER).max())
        check(away < 16, f"{what}: a line along the top of the button at {l, t} ({away:.0f} from the paper)")
    # The inner line lies 12 to 14 units inside the frame's sides; the
    # corners' pieces are straight from 26 units above the bottom.
    for side, columns in (("right", (right - 18, right - 9)), ("left", (left + 9, left + 18))):
        stretched = rim_darkness(picture, scale, (top + 66, bottom - 66), columns)
        corner = rim_darkness(picture, scale, (bottom - 62, bottom - 26), columns)
        check(abs(stretched - corner) < 20,
              f"{what}: the frame's {side} inner line is {stretched:.0f} between the corners, {corner:.0f} in them")


def dialogs_drawn_clean(width, height):
    """The promotion and the undo question at a screen size: no line along
    the buttons from the texture's neighbouring pictures, no seam in the
    frame where its side pieces are squeezed."""
    with Game(config=config(handicap=10, tern=1, width=width, height=height)) as game:
        match, _ = start_match(game)
        match.wait_event(("reply",), 15, "the engine's first move")
        play_move(match, (60, 51, 0))
        match.wait_event(("reply",), 15, "the engine's reply")
        time.sleep(0.5)
        # The bishop to 3c may promote. The cursor goes where it lights no button.
        match.click_cell(*square_cell(70))
        match.click_cell(*square_cell(20))
        time.sleep(0.5)
        game.move(8, 8)
        time.sleep(0.5)
        shots = [("the promotion question", back_buffer(game), PROMOTION_DIALOG)]
        match.click(PROMOTION_NO)
        match.wait_event(("move",), 10, "the bishop's move")
        match.wait_event(("reply",), 15, "the engine's reply to it")
        time.sleep(0.5)
        match.click(cell_point(4, 4), button=3)
        time.sleep(0.5)
        game.move(8, 8)
        time.sleep(0.5)
        shots.append(("the undo question", back_buffer(game), UNDO_DIALOG))
        if os.environ.get("KV_E2E_KEEP"):
            for what, image, _ in shots:
                image.save(game.path(f"{what.split()[1]}.png"))
        for what, image, dialog in shots:
            check(image.size == (width, height), f"{what}: a picture of {image.size}")
            check_dialog_drawn_clean(image, dialog, f"{what} at {width}x{height}")


def dialogs_at_800x600():
    dialogs_drawn_clean(800, 600)


def dialogs_at_1024x768():
    dialogs_drawn_clean(1024, 768)


def hint_mode():
    """Hint mode from level 5: the figure stands on the destination of every
    book move of the start, and on no other empty cell of those rows."""
    oracle = Oracle(0, level=5)
    try:
        book = oracle.book()
    finally:
        oracle.close()
    check(book, "the engine has no book moves for the start")
    with Game(config=config(level=5, formula=1)) as game:
        match, _ = start_match(game)
        game.move(8, 8)
        time.sleep(0.5)
        image = game.capture()
        if os.environ.get("KV_E2E_KEEP"):
            image.save(game.path("hints.png"))
        destinations = {square_cell(m[1]) for m in book}
        rows = {row for _, row in destinations}
        for row in rows:
            empty = [c for c in range(9) if match.positions()[0].board[9 * row + 8 - c] == EMPTY]
            levels = {c: figure_measure(match, image, (c, row)) for c in empty}
            plain = sorted(levels[c] for c in empty if (c, row) not in destinations)
            check(plain, f"no empty cell without a hint in row {row}")
            for c in empty:
                if (c, row) in destinations:
                    check(levels[c] > plain[-1] + 0.1, f"no figure on the book move's cell {(c, row)}: "
                          f"{levels[c]:.2f} against {plain}")


def figure_measure(match, image, cell):
    """The share of bluish pixels around a cell, where the figure stands on
    the wooden board (which is never blue)."""
    x, y = cell_point(*cell)
    box = pixels(match.game.crop(image, (x - 10, y - 24, x + 10, y + 4)))
    return float((box[:, :, 2] > box[:, :, 0] + 10).mean())


CASES = {f.__name__: f for f in (hint_mode, scripted_game, bare_king_won, player_second, screen_mode_change,
                                 clicks_in_other_windows, exit_while_thinking, undo_question_not_built,
                                 promotion_question_not_built, dialogs_at_800x600, dialogs_at_1024x768)}

if __name__ == "__main__":
    kvgame.run_case(CASES)
