"""Prints what the match's frames cost (while the engine thinks, and the won
banner with its fade) at 800 x 600 and 1024 x 768, every frame drawn, under
Wine in the test display; see frame_time.py.

    match_frame_time.py        (environment as for the end-to-end tests)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import frame_time  # noqa: E402

if __name__ == "__main__":
    sys.exit(frame_time.main(("match", "won")))
