"""Prints what the frames of each scene cost under Wine in the test display,
every frame drawn (FPS=1), at 800 x 600 and 1024 x 768: mean, 95th percentile
and worst frame of the update pass, the clear, each actor class's draw, the
debug text, the present and the whole frame (before the game's wait), the
frame until the renderer has drawn it, and the same two of an empty frame
(clear and present alone) at the same size.

    frame_time.py [scene...]   (environment as for the end-to-end tests)

With KV_FRAME_TIME_BEFORE (and KV_GAME_DIR_BEFORE, if its run directory is
another) naming the probe of a second build, each measurement runs on both
builds in turn and the figures are printed side by side, with how far the
two builds' pictures of the same measured frame (the 60th) differ (kept in
KV_FRAME_PICTURES when it names a folder).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvgame  # noqa: E402

SCENES = ("logo", "title", "options", "eyecatch", "intro", "match", "won")
SIZES = ((800, 600), (1024, 768))
# The match: the engine thinks first, long enough for the measured frames.
SETTINGS = "[Shogi Setting]\nLevel=6\nThinkTime=20\nHandicap=0\nPlayerTern=1\nFormula=0\n"
LINE = re.compile(r"figure (\S+) (\d+)x(\d+) (.+) mean ([\d.]+) p95 ([\d.]+) max ([\d.]+)")


def builds():
    found = []
    if os.environ.get("KV_FRAME_TIME_BEFORE"):
        found.append(("before", os.environ["KV_FRAME_TIME_BEFORE"],
                      os.environ.get("KV_GAME_DIR_BEFORE") or kvgame.env_path("KV_GAME_DIR")))
    found.append(("now", kvgame.env_path("KV_FRAME_TIME"), kvgame.env_path("KV_GAME_DIR")))
    return found


def measure(probe, game_dir, scene, width, height, capture=None):
    """{figure name: (mean, p95, max)} of one run, and the run's output; with
    a capture path, the picture of the fixed frame is copied there."""
    config = f"[Graphics Setting]\nScreenWidth={width}\nScreenHeight={height}\nFPS=1\n" + SETTINGS
    if capture and os.path.exists(capture):
        os.remove(capture)
    with kvgame.Game(config=config, game_dir=game_dir) as game:
        with tempfile.TemporaryFile() as out:
            subprocess.run([kvgame.wine(), probe, scene] + (["frame.bmp"] if capture else []), cwd=game.dir, stdout=out,
                           stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, timeout=240)
            out.seek(0)
            text = out.read().decode("utf-8", "replace")
        if capture and os.path.exists(game.path("frame.bmp")):
            shutil.copy(game.path("frame.bmp"), capture)
    figures = {}
    for m in LINE.finditer(text):
        figures[m.group(4)] = tuple(float(v) for v in m.group(5, 6, 7))
    return figures, text


def cell(values):
    if values is None:
        return f"{'-':>22}"
    return f"{values[0]:6.2f} {values[1]:6.2f} {values[2]:6.2f}  "


def print_table(scene, width, height, names, results):
    print(f"{scene} {width}x{height} (ms: mean p95 max)")
    print(f"  {'':<34}" + "".join(f"{name:>22}" for name in names))
    order = []
    for figures in results:
        order += [f for f in figures if f not in order]
    # The whole frame and the empty frame last, so they stand out.
    last = ("frame", "frame until drawn", "empty frame", "empty frame until drawn")
    order = [f for f in order if f not in last] + list(last)
    for figure in order:
        print(f"  {figure:<34}" + "".join(cell(figures.get(figure)) for figures in results))
    sys.stdout.flush()


def compare(captures):
    """How far the builds' pictures of the fixed frame differ."""
    if len(captures) < 2 or not all(os.path.exists(c) for c in captures):
        return "  pictures: not compared (a capture is missing)"
    first, second = (kvgame.pixels(Image.open(c).convert("RGB")) for c in captures)
    if first.shape != second.shape:
        return f"  pictures: sizes differ ({first.shape} and {second.shape})"
    delta = abs(first - second)
    return (f"  pictures of the same frame: mean difference {delta.mean():.3f} (0..255), "
            f"{(delta.max(axis=2) > 12).mean() * 100:.2f}% of pixels beyond 12, largest {int(delta.max())}")


def main(scenes=None):
    scenes = scenes or SCENES
    runs = builds()
    failed = False
    with tempfile.TemporaryDirectory() as scratch:
        # KV_FRAME_PICTURES keeps the compared pictures for a look.
        pictures = os.environ.get("KV_FRAME_PICTURES") or scratch
        os.makedirs(pictures, exist_ok=True)
        for scene in scenes:
            for width, height in SIZES:
                results, captures = [], []
                for name, probe, game_dir in runs:
                    capture = os.path.join(pictures, f"{scene}-{width}-{name}.bmp") if len(runs) > 1 else None
                    figures, text = measure(probe, game_dir, scene, width, height, capture)
                    if not figures:
                        # A run that broke off (the loaded machine's Wine now
                        # and then) gets a second chance before it counts.
                        figures, text = measure(probe, game_dir, scene, width, height, capture)
                    if not figures:
                        print(f"{scene} {width}x{height} ({name}): no figures; output was:\n{text}")
                        failed = True
                    results.append(figures)
                    captures.append(capture)
                print_table(scene, width, height, [name for name, _, _ in runs], results)
                if len(runs) > 1:
                    print(compare(captures))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
