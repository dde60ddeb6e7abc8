"""Prints the game's frame time (input, scenes, update and draw; not the wait
that fills the rest of the 16.7 ms) of the logo and the eye-catch scenes at
640 x 480 and 800 x 600, every frame drawn, under Wine in the test display.

    frame_time.py        (environment as for the end-to-end tests)
"""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvgame  # noqa: E402

LINE = re.compile(r"frame time: (\d+)x(\d+) mean (\d+) us max (\d+) us over (\d+) frames")


SCENES = (("logo", 1), ("eye-catch", 3))


def measure(width, height, scene):
    with kvgame.Game(config=f"[Graphics Setting]\nScreenWidth={width}\nScreenHeight={height}\nFPS=1\n") as game:
        with tempfile.TemporaryFile() as out:
            subprocess.run(["wine", os.environ["KV_FRAME_TIME"], str(scene)], cwd=game.dir, stdout=out,
                           stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, timeout=120)
            out.seek(0)
            text = out.read().decode("utf-8", "replace")
    return [tuple(int(v) for v in m.groups()) for m in LINE.finditer(text)], text


def main():
    failed = False
    for name, scene in SCENES:
        for width, height in ((640, 480), (800, 600)):
            reports, text = measure(width, height, scene)
            if not reports:
                print(f"{name} {width}x{height}: no frame-time report; output was:\n{text}")
                failed = True
                continue
            # The first period holds the start-up frame (device, the scene's loads).
            for index, (_, _, mean, worst, frames) in enumerate(reports):
                part = "with start-up" if index == 0 else "steady"
                print(f"{name} {width}x{height}: mean {mean / 1000:.2f} ms, max {worst / 1000:.2f} ms "
                      f"over {frames} frames ({part})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
