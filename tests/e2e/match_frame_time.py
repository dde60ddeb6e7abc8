"""Prints what a logic frame of the match costs while the engine thinks
(update pass, board scene, dancing inset, present; then whole frames as the
game runs them) at 640 x 480 and 800 x 600, every frame drawn, under Wine in
the test display.

    match_frame_time.py        (environment as for the end-to-end tests)
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvgame  # noqa: E402

SETTINGS = ("[Shogi Setting]\nLevel=6\nThinkTime=20\nHandicap=0\nPlayerTern=1\nFormula=0\n")


def main():
    failed = False
    for width, height in ((640, 480), (800, 600)):
        config = f"[Graphics Setting]\nScreenWidth={width}\nScreenHeight={height}\nFPS=1\n" + SETTINGS
        with kvgame.Game(config=config) as game:
            with tempfile.TemporaryFile() as out:
                result = subprocess.run(["wine", os.environ["KV_MATCH_FRAME_TIME"]], cwd=game.dir, stdout=out,
                                        stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, timeout=180)
                out.seek(0)
                text = out.read().decode("utf-8", "replace")
        print(text.rstrip() or f"{width}x{height}: no report (exit code {result.returncode})")
        failed = failed or result.returncode != 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
