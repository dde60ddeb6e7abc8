"""The eye-catch end to end: Start on the title plays the stage with its hosts
under the station's emblem, the jingle sounds, the picture fades to black and
the scene sequence moves on; Escape during the scene ends the program cleanly;
the stage camera's pass by the players, drawn by the game's code through the
frames probe, cuts nothing open with the scene's near plane.

    eyecatch_test.py CASE    runs one case (the names of CASES)
"""

import os
import subprocess
import sys
import tempfile
import time
import wave

import numpy
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvgame  # noqa: E402
from kvgame import Game, GameFailure, black_share, white_share  # noqa: E402
# Its Escape makes the game active first: only then do its frames see keys.
from app_test import quit_with_escape  # noqa: E402
from title_test import GRAPHICS_KEYS, check, wait_title  # noqa: E402

# Every second frame drawn, as the game is set up by default.
SETTINGS = "[Graphics Setting]\nScreenWidth=640\nScreenHeight=480\n"
START = (320, 304)
# Where the station's emblem ends up once its camera has stopped (frame 120
# on): a small ring round a tower in the upper left corner.
EMBLEM_BOX = (20, 20, 100, 110)
# The scene lasts 400 frames (6.7 s at full speed); Wine on a busy machine
# may run it at a fifth of that.
SCENE_SECONDS = 45
MONITOR = "kv_sink.monitor"
RATE = 44100


def yellow_mask(image):
    """The pixels of the emblem's yellow: strong red and green, little blue."""
    p = kvgame.pixels(image)
    return (p[..., 0] > 190) & (p[..., 1] > 170) & (p[..., 2] < 90)


def yellow_share(image):
    return float(yellow_mask(image).mean())


def is_scene(image):
    """A picture of the eye-catch: neither the white of the title's fade nor
    the black of the scene's own, with the stage's structure in it."""
    return white_share(image) < 0.2 and black_share(image) < 0.2 and kvgame.spread(image) > 30


def start_eyecatch(game):
    game.start()
    wait_title(game)
    game.click(*START)
    game.wait_image(lambda im: white_share(im) > 0.9, 10, "the white fade after Start")
    return game.wait_image(is_scene, 20, "the eye-catch after the white fade")


def film(game, first):
    """Pictures (seconds, image) of the scene from its first one until the
    black of its fade has covered it."""
    t0 = time.time()
    shots = [(0.0, first)]
    while time.time() - t0 < SCENE_SECONDS:
        image = game.capture()
        shots.append((time.time() - t0, image))
        if black_share(image) > 0.95:
            return shots
    raise GameFailure(f"no black fade within {SCENE_SECONDS} s of the eye-catch's start")


class Recorder:
    """What the test display's audio sink plays, as mono 16-bit samples."""

    def __init__(self):
        self.file = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            ["parec", "-d", MONITOR, "--format=s16le", f"--rate={RATE}", "--channels=1", "--latency-msec=50"],
            stdout=self.file, stderr=subprocess.DEVNULL)

    def stop(self):
        self.stopped = time.time()
        self.process.terminate()
        self.process.wait(timeout=10)
        self.file.seek(0)
        samples = numpy.frombuffer(self.file.read(), dtype="<i2").astype(numpy.float64)
        self.file.close()
        return samples


def music(name):
    """A music file of the run directory decoded to mono samples."""
    path = os.path.join(kvgame.env_path("KV_GAME_DIR"), "data", "sounds", name)
    with tempfile.NamedTemporaryFile(suffix=".wav") as out:
        subprocess.run(["oggdec", "-Q", "-o", out.name, path], check=True, timeout=60)
        with wave.open(out.name) as w:
            check(w.getframerate() == RATE, f"{name} has the rate {w.getframerate()}")
            data = numpy.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(numpy.float64)
            return data.reshape(-1, w.getnchannels()).mean(axis=1)


# Sound is compared by its spectrum over time (log energies in 24 bands),
# which survives the resampling and the stutters of a busy test display.
HOP = 512
WINDOW = 2048
QUIET = 100          # RMS below which the sink counts as silent
ONSET_SILENCE = 4    # 50 ms steps of silence before a start of sound


def spectrum(samples):
    frames = (len(samples) - WINDOW) // HOP
    index = numpy.arange(WINDOW)[None, :] + HOP * numpy.arange(frames)[:, None]
    power = numpy.abs(numpy.fft.rfft(samples[index] * numpy.hanning(WINDOW), axis=1)) ** 2
    freqs = numpy.fft.rfftfreq(WINDOW, 1 / RATE)
    edges = numpy.geomspace(100, 8000, 25)
    bands = [power[:, (freqs >= lo) & (freqs < hi)].sum(axis=1) for lo, hi in zip(edges[:-1], edges[1:])]
    return numpy.log(numpy.stack(bands, axis=1) + 1e3)


def likeness(a, b):
    a = a - a.mean()
    b = b - b.mean()
    return float((a * b).sum() / numpy.sqrt((a * a).sum() * (b * b).sum()))


def onsets(samples):
    """Samples where sound begins after a silence."""
    step = RATE // 20
    rms = numpy.sqrt((samples[:len(samples) // step * step].reshape(-1, step) ** 2).mean(axis=1))
    loud = rms > QUIET
    return [i * step for i in range(ONSET_SILENCE, len(loud)) if loud[i] and not loud[i - ONSET_SILENCE:i].any()]


def heard_tracks(samples, names):
    """For each start of sound in the recording (with a second and a half
    after it), the music whose first second it resembles best, or None when
    none clearly does; with the sample and the scores."""
    openings = {name: spectrum(music(name)[:RATE]) for name in names}
    heard = []
    for start in onsets(samples):
        if start + 3 * RATE // 2 > len(samples):
            continue
        seen = spectrum(samples[max(0, start - RATE // 4):start + RATE + RATE // 4])
        scores = {}
        for name, opening in openings.items():
            n = len(opening)
            scores[name] = round(max(likeness(seen[i:i + n], opening) for i in range(len(seen) - n + 1)), 2)
        ranked = sorted(scores, key=scores.get, reverse=True)
        clear = scores[ranked[0]] > 0.7 and scores[ranked[0]] > scores[ranked[1]] + 0.3
        heard.append((start, ranked[0] if clear else None, scores))
    return heard


def keep_recording(game, samples):
    """The recording next to the run directory's files, for a look after a
    failure (KV_E2E_KEEP keeps the folder)."""
    with wave.open(game.path("recording.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.astype("<i2").tobytes())


# Frames of the stage camera's pass by the players and over the board, where
# the scene's near plane once cut the board and a player open.
PASS_FRAMES = (168, 174, 178, 184, 190)
# The closer near plane may settle a few edges differently, no more.
CHANGED_SHARE = 0.005


def changed_share(a, b, tolerance=40):
    """The share of pixels whose colour differs by more than the tolerance."""
    return float((abs(kvgame.pixels(a) - kvgame.pixels(b)).max(axis=2) > tolerance).mean())


# --- cases ------------------------------------------------------------------------
def eyecatch_plays():
    with Game(config=SETTINGS) as game:
        recorder = Recorder()
        try:
            first = start_eyecatch(game)
            started = time.time()
            shots = film(game, first)
        finally:
            samples = recorder.stop()
        scene = [(t, im) for t, im in shots if is_scene(im)]
        check(len(scene) >= 5, f"only {len(scene)} pictures of the eye-catch")
        # The station comes first, large, over the stage...
        check(max(yellow_share(im) for _, im in scene[:3]) > 0.01, "no station emblem at the start")
        # ...and ends as a still emblem in the corner, drawn over a stage whose
        # camera still moves behind it.
        # (Pictures between half and four fifths of the scene: past frame 120,
        # before the fade dims them from frame 372.)
        length = shots[-1][0]
        late = [im for t, im in scene if 0.5 * length < t < 0.8 * length]
        check(len(late) >= 3, f"only {len(late)} pictures in the scene's second half")
        emblems = [game.crop(im, EMBLEM_BOX) for im in late]
        check(all(yellow_share(e) > 0.02 for e in emblems), "no emblem in the upper left corner")
        # The same ring pixels in every one of them, whatever lies behind: what
        # passes behind the corner may bring yellow of its own (a host's hair
        # ornaments), so the ring is what all of them share, and it must be
        # nearly all of the least yellow one.
        rings = [yellow_mask(e) for e in emblems]
        shared = float(numpy.logical_and.reduce(rings).sum() / min(r.sum() for r in rings))
        check(shared > 0.8, f"the emblem moved after its camera stopped: {shared:.2f} of its ring stayed")
        moving = kvgame.difference(late[0], late[-1])
        check(moving > 8, f"the stage's camera stood still: difference {moving:.1f}")
        # The picture fades to black after the scene's own length, not at once.
        check(length > 4.0, f"black after only {length:.1f} s")
        # The title's music, then, after a silence, the jingle from its start,
        # once (heard while the scene ran; the recording ends with the black).
        heard = heard_tracks(samples, ("eyecatch.ogg", "title.ogg", "introduction.ogg"))
        names = [name for _, name, _ in heard]
        if not (names.count("eyecatch.ogg") == 1 and "title.ogg" in names
                and names.index("title.ogg") < names.index("eyecatch.ogg")):
            keep_recording(game, samples)
            raise GameFailure(f"music heard in this order: {[(round(t / RATE, 2), n, sc) for t, n, sc in heard]}")
        jingle = next(start for start, name, _ in heard if name == "eyecatch.ogg")
        print(f"jingle heard {recorder.stopped - (len(samples) - jingle) / RATE - started:.2f} s "
              "after the first picture of the scene")
        # The scene sequence moves on out of the black, the game still running.
        game.wait_image(lambda im: black_share(im) < 0.5, 20, "the scene after the eye-catch")
        check(game.running(), "the game ended after the eye-catch")
        quit_with_escape(game)


def eyecatch_escape():
    with Game(config=SETTINGS) as game:
        start_eyecatch(game)
        quit_with_escape(game)
        section = game.config()["Graphics Setting"]
        check(list(section) == GRAPHICS_KEYS, f"Graphics Setting {section}")


def pass_cuts_nothing():
    """The frames of the camera's pass drawn by the game's own code (the
    probe), each also drawn again at once with the near plane ten times
    closer: the two pictures agree, so the scene's near plane cut nothing
    that lay nearer to the eye than it."""
    with Game(config="[Graphics Setting]\nScreenWidth=800\nScreenHeight=600\nFPS=1\n") as game:
        # Its output goes to a file: Wine's own processes that it starts keep
        # a pipe open long after it has ended.
        with open(game.path("probe.txt"), "w") as out:
            run = subprocess.run([kvgame.wine(), kvgame.env_path("KV_EYECATCH_FRAMES"), ".", *map(str, PASS_FRAMES)],
                                 cwd=game.dir, stdout=out, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                 timeout=150)
        with open(game.path("probe.txt")) as f:
            lines = f.read().splitlines()
        saved = [int(line.split()[1]) for line in lines if line.startswith("saved ")]
        check(saved == list(PASS_FRAMES), f"the probe saved {saved} ({run.returncode}: {lines})")
        for frame in PASS_FRAMES:
            drawn = Image.open(game.path(f"{frame}.bmp")).convert("RGB")
            closer = Image.open(game.path(f"{frame}_near.bmp")).convert("RGB")
            check(drawn.size == (800, 600) and is_scene(drawn), f"frame {frame} is no picture of the stage")
            share = changed_share(drawn, closer)
            check(share < CHANGED_SHARE, f"frame {frame}: {share:.1%} of the picture lay nearer than the near plane")


CASES = {f.__name__: f for f in (eyecatch_plays, eyecatch_escape, pass_cuts_nothing)}

if __name__ == "__main__":
    kvgame.run_case(CASES)
