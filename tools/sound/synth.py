#!/usr/bin/env python3
"""Renders one of the game's sounds from its recipe into a 16-bit WAV file.

    synth.py RECIPE OUTPUT.wav

Standard library only. A recipe is a plain text file (see recipes/README.txt
for the format): either an effect built from a few layers of decaying
partials and noise, or a piece of music written as a score of voices, each
playing one instrument. Music is rendered in stereo at 44.1 kHz; a piece
marked as a loop wraps every note tail and its reverb around its end, so
that it repeats without a seam. Rendering is deterministic (seeded noise).

Pure Python is slow per sample, so the work is done on whole lists wherever
possible: notes are rendered once per distinct pitch and length and cached,
delay lines run a block of one delay length at a time, and decays come from
itertools.accumulate instead of per-sample loops.
"""
import array
import cmath
import itertools
import math
import operator
import random
import re
import sys
import wave
from fractions import Fraction

RATE = 44100
TWO_PI = 2.0 * math.pi


# ---------------------------------------------------------------------------
# Signal helpers


def decay_curve(n, seconds, start=1.0):
    """start * exp(-t / seconds) for n samples."""
    if n <= 0:
        return []
    factor = math.exp(-1.0 / (seconds * RATE))
    return list(itertools.accumulate(itertools.repeat(factor, n - 1), operator.mul, initial=start))


def partial(n, freq, amp, seconds, phase=0.0):
    """A sine of freq Hz with an exponential decay, as a list of n samples."""
    step = cmath.exp(complex(-1.0 / (seconds * RATE), TWO_PI * freq / RATE))
    start = complex(amp * math.cos(phase), amp * math.sin(phase))
    return [z.imag for z in itertools.accumulate(itertools.repeat(step, n - 1), operator.mul, initial=start)]


def add_into(target, source, offset=0, gain=1.0):
    """target[offset:] += gain * source (clipped to target's length)."""
    if offset >= len(target) or not source:
        return
    end = min(len(target), offset + len(source))
    span = end - offset
    part = source[:span] if gain == 1.0 else scaled(source[:span], gain)
    target[offset:end] = list(map(operator.add, target[offset:end], part))


def multiply(signal, envelope):
    return list(map(operator.mul, signal, envelope))


def one_pole_lowpass(signal, amount):
    """Smooths with y += (1 - amount) * (x - y); amount 0 passes everything."""
    out = []
    y = 0.0
    k = 1.0 - amount
    for x in signal:
        y += k * (x - y)
        out.append(y)
    return out


def highpass(signal):
    """First difference: a gentle 6 dB/octave tilt towards the highs."""
    return [b - a for a, b in zip([0.0] + signal[:-1], signal)]


def linear_ramp(n, start, end):
    if n <= 0:
        return []
    step = (end - start) / n
    return [start + step * i for i in range(n)]


def fade_edges(signal, fade_in, fade_out):
    n = len(signal)
    a = min(fade_in, n)
    b = min(fade_out, n - a)
    env = linear_ramp(a, 0.0, 1.0) + [1.0] * (n - a - b) + linear_ramp(b, 1.0, 0.0)
    return multiply(signal, env)


def scaled(signal, gain):
    return list(map(operator.mul, signal, itertools.repeat(gain, len(signal))))


def peak_of(signal):
    return max(map(abs, signal), default=0.0)


def normalise(signal, peak=1.0):
    top = peak_of(signal)
    if top == 0.0:
        return signal
    return scaled(signal, peak / top)


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


# ---------------------------------------------------------------------------
# Instruments: each renders one note as a mono list, peak about 1 at
# velocity 1. Arguments: frequency (Hz), written length (s), velocity, the
# voice's parameters and a seed.


def koto(freq, length, velocity, params, seed):
    """A plucked silk-and-nylon string (Karplus-Strong) with a twangy attack.

    The loop filter is a three-tap low pass whose fractional delay tunes the
    string exactly; the string rings on past the written length, as a koto's
    does, for the voice's decay time (shorter on higher strings).
    """
    ring = params.get("decay", 2.4) * (220.0 / freq) ** 0.4
    n = int(min(ring * 0.9, 4.0) * RATE)
    period = RATE / freq
    delay = int(period - 0.5)
    frac = period - 0.5 - delay
    h0, h1, h2 = (1.0 - frac) * 0.5, 0.5, frac * 0.5
    loss = 0.001 ** (period / (ring * RATE))
    rng = random.Random(seed)
    start = delay + 2
    excitation = noise(start, rng)
    # Plucked near the bridge: a comb on the excitation keeps the twang.
    pick = max(1, int(delay * params.get("pick", 0.16)))
    excitation = [excitation[i] - 0.9 * (excitation[i - pick] if i >= pick else 0.0) for i in range(start)]
    excitation = one_pole_lowpass(excitation, params.get("soft", 0.5))
    y = excitation + [0.0] * (n - start)
    for begin in range(start, n, delay):
        end = min(begin + delay, n)
        a = y[begin - delay:end - delay]
        b = y[begin - delay - 1:end - delay - 1]
        c = y[begin - delay - 2:end - delay - 2]
        y[begin:end] = [loss * (h0 * p + h1 * q + h2 * r) for p, q, r in zip(a, b, c)]
    # The nail on the string: a short bright tick.
    tick_n = int(0.006 * RATE)
    tick = multiply(highpass(noise(tick_n, rng)), decay_curve(tick_n, 0.0015))
    add_into(y, tick, 0, 0.2)
    return fade_edges(normalise(y, velocity), 8, int(0.25 * RATE))


_pad_tables = {}
WAVE_BITS = 14
_pad_wave = []


def pad_table(freq):
    """Two seconds of a soft organ-like wave holding a whole number of
    cycles (so it repeats seamlessly), read from one finely sampled cycle."""
    length = 2 * RATE
    cycles = max(1, round(2.0 * freq))
    if not _pad_wave:
        size = 1 << WAVE_BITS
        w = TWO_PI / size
        _pad_wave.extend(math.sin(w * i) + 0.28 * math.sin(2 * w * i + 0.7) + 0.10 * math.sin(3 * w * i + 1.9)
                         + 0.04 * math.sin(4 * w * i + 0.3) for i in range(size))
    if cycles not in _pad_tables:
        step = (cycles << (WAVE_BITS + 16)) // length
        mask = (1 << WAVE_BITS) - 1
        wave_ = _pad_wave
        _pad_tables[cycles] = [wave_[(i * step >> 16) & mask] for i in range(length)]
    return _pad_tables[cycles]


def pad(freq, length, velocity, params, seed):
    """A slow, warm pad: two tables half a hertz apart beat gently."""
    attack = min(params.get("attack", 1.2), length * 0.6)
    release = params.get("release", 1.6)
    n = int((length + release) * RATE)
    a = pad_table(freq)
    b = pad_table(freq + 0.5)
    rotate = (seed * 7919) % len(b)
    b = b[rotate:] + b[:rotate]
    reps = n // len(a) + 1
    tone = list(map(operator.add, (a * reps)[:n], (b * reps)[:n]))
    na = int(attack * RATE)
    nr = int(release * RATE)
    curve = [math.sin(0.5 * math.pi * i / na) ** 2 for i in range(na)]
    env = curve + [1.0] * (n - na - nr) + [math.cos(0.5 * math.pi * i / nr) ** 2 for i in range(nr)]
    return scaled(multiply(tone, env), 0.5 * velocity)


# Partials of the struck instruments: (ratio, amplitude, decay in seconds at
# 440 Hz); decays scale down for higher notes.
MALLETS = {
    "marimba": [(1.0, 1.0, 0.55), (3.93, 0.30, 0.09), (9.22, 0.08, 0.025)],
    "bell": [(1.0, 1.0, 1.5), (2.0, 0.45, 0.8), (3.01, 0.22, 0.45), (4.16, 0.16, 0.25), (5.43, 0.1, 0.12)],
    "epiano": [(1.0, 1.0, 1.3), (2.0, 0.22, 0.5), (3.0, 0.10, 0.25), (7.1, 0.07, 0.03)],
    "bass": [(1.0, 1.0, 1.1), (2.0, 0.45, 0.35), (3.0, 0.2, 0.18), (4.0, 0.08, 0.1)],
}


def mallet(kind):
    def render(freq, length, velocity, params, seed):
        scale = (440.0 / freq) ** 0.35 * params.get("decay", 1.0)
        parts = MALLETS[kind]
        longest = max(d for _, _, d in parts) * scale
        hold = params.get("hold", 0.0)
        # Cut at about -30 dB under a fade: the rest is below the mix.
        seconds = longest * 3.5
        if hold:
            seconds = min(seconds, length * hold + 0.08)
        n = int(min(seconds, 4.0) * RATE)
        out = [0.0] * n
        for ratio, amp, decay in parts:
            f = freq * ratio
            if f >= RATE * 0.45:
                continue
            d = decay * scale
            add_into(out, partial(min(n, int(d * 5 * RATE) + 1), f, amp, d, phase=0.3 * ratio))
        if hold:
            # Damped at the end of the written note, as a plucked bass is.
            stop = int((length * hold) * RATE)
            release = int(0.06 * RATE)
            env = [1.0] * min(stop, n) + linear_ramp(release, 1.0, 0.0)
            env += [0.0] * (n - len(env))
            out = multiply(out, env[:n])
        return fade_edges(normalise(out, velocity), 16, int(min(0.3, seconds / 3) * RATE))
    return render


def flute(freq, length, velocity, params, seed):
    """A breathy bamboo flute: a near-sine with delayed vibrato and air."""
    release = 0.3
    n = int((length + release) * RATE)
    rng = random.Random(seed)
    depth = params.get("vibrato", 0.004)
    onset = int(0.35 * RATE)
    vib = TWO_PI * 5.2 / RATE
    base = TWO_PI * freq / RATE
    increments = [base * (1.0 + depth * min(1.0, i / onset) * math.sin(vib * i)) for i in range(n)]
    phase = list(itertools.accumulate(increments))
    tone = [math.sin(p) + 0.18 * math.sin(2 * p) + 0.06 * math.sin(3 * p) for p in phase]
    air = one_pole_lowpass(noise(n, rng), 0.85)
    attack = int(0.12 * RATE)
    nr = int(release * RATE)
    env = linear_ramp(attack, 0.0, 1.0) + linear_ramp(n - attack - nr, 1.0, 0.85) + linear_ramp(nr, 0.85, 0.0)
    out = [(t + params.get("breath", 0.5) * a) * e for t, a, e in zip(tone, air, env)]
    return normalise(out, velocity)


def drum(freq, length, velocity, params, seed):
    """A soft kick or a taiko: a sine falling in pitch, with a felt thump."""
    seconds = params.get("decay", 0.25)
    n = int(seconds * 5 * RATE)
    drop = params.get("drop", 1.8)
    sweep = decay_curve(n, 0.035)
    phase = list(itertools.accumulate(TWO_PI * freq * (1.0 + (drop - 1.0) * s) / RATE for s in sweep))
    body = [math.sin(p) * e for p, e in zip(phase, decay_curve(n, seconds))]
    rng = random.Random(seed)
    thump_n = int(0.03 * RATE)
    thump = multiply(one_pole_lowpass(noise(thump_n, rng), 0.8), decay_curve(thump_n, 0.008))
    add_into(body, thump, 0, params.get("skin", 0.6))
    return fade_edges(normalise(body, velocity), 4, int(0.03 * RATE))


def shaker(freq, length, velocity, params, seed):
    """Hi-hat or shaker: high noise with a short swell and decay."""
    seconds = params.get("decay", 0.04)
    n = int(seconds * 6 * RATE)
    rng = random.Random(seed)
    sound = highpass(highpass(noise(n, rng)))
    attack = int(params.get("attack", 0.004) * RATE)
    env = linear_ramp(attack, 0.0, 1.0) + decay_curve(n - attack, seconds)
    return normalise(multiply(sound, env), velocity)


def block(freq, length, velocity, params, seed):
    """A wood block or rim: two short inharmonic modes and a click."""
    seconds = params.get("decay", 0.025)
    n = int(seconds * 7 * RATE)
    out = partial(n, freq, 1.0, seconds)
    add_into(out, partial(n, freq * 1.58, 0.45, seconds * 0.6))
    rng = random.Random(seed)
    click_n = int(0.003 * RATE)
    add_into(out, multiply(highpass(noise(click_n, rng)), decay_curve(click_n, 0.0008)), 0, 0.4)
    return normalise(out, velocity)


INSTRUMENTS = {
    "koto": koto,
    "pad": pad,
    "marimba": mallet("marimba"),
    "bell": mallet("bell"),
    "epiano": mallet("epiano"),
    "bass": mallet("bass"),
    "flute": flute,
    "drum": drum,
    "shaker": shaker,
    "block": block,
}


# ---------------------------------------------------------------------------
# Reverb: a small Schroeder network. Every delay line runs one block of its
# own length at a time, which needs only whole-list operations.


def comb(signal, delay, feedback):
    """y[n] = x[n] + feedback * y[n - delay]."""
    out = list(signal)
    add, mul, repeat = operator.add, operator.mul, itertools.repeat
    for begin in range(delay, len(out), delay):
        end = min(begin + delay, len(out))
        out[begin:end] = list(map(add, out[begin:end], map(mul, out[begin - delay:end - delay],
                                                                repeat(feedback, end - begin))))
    return out


def allpass(signal, delay, gain):
    """y[n] = -gain * x[n] + x[n - delay] + gain * y[n - delay]."""
    x = signal
    y = scaled(x[:delay], -gain)
    for begin in range(delay, len(x), delay):
        end = min(begin + delay, len(x))
        y += [b + gain * (c - a) for a, b, c in zip(x[begin:end], x[begin - delay:end - delay],
                                                    y[begin - delay:end - delay])]
    return y


COMBS = [1557, 1617, 1491, 1422]
ALLPASSES = [225, 556]
STEREO_SPREAD = 23


def reverb(send, seconds, spread):
    """The combs are shared; the two sides differ in their diffusers."""
    damped = one_pole_lowpass(send, 0.45)
    wet = [0.0] * len(damped)
    for delay in COMBS:
        add_into(wet, comb(damped, delay, 10.0 ** (-3.0 * delay / (seconds * RATE))), 0, 0.25)
    outs = []
    for side in range(2):
        side_wet = wet
        for d in ALLPASSES:
            side_wet = allpass(side_wet, d + spread * side * (1 + d // 300), 0.5)
        outs.append(side_wet)
    return outs


# ---------------------------------------------------------------------------
# Recipes


NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
TOKEN = re.compile(r"^(?P<notes>[^:@]+)(?::(?P<len>[0-9./]+))?(?:@(?P<vel>[0-9.]+))?$")


def pitch(name):
    match = re.match(r"^([A-G])([#b]?)(-?\d)$", name)
    if not match:
        raise ValueError("not a pitch: %r" % name)
    letter, accidental, octave = match.groups()
    midi = 12 * (int(octave) + 1) + NOTE_NAMES[letter] + {"#": 1, "b": -1, "": 0}[accidental]
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def parse_params(words):
    params = {}
    for word in words:
        key, _, value = word.partition("=")
        params[key] = float(value)
    return params


class Recipe:
    def __init__(self, path):
        self.kind = None
        self.settings = {}
        self.layers = []
        self.voices = {}
        self.order = []
        self.scores = {}
        for number, raw in enumerate(open(path, encoding="utf-8"), 1):
            # "#" starts a comment at the start of a line or after a space,
            # so sharps such as F#4 stay notes.
            line = re.sub(r"(^|\s)#.*$", "", raw).strip()
            if line:
                try:
                    self.read_line(line)
                except (ValueError, KeyError) as error:
                    raise SystemExit("%s:%d: %s" % (path, number, error))

    def read_line(self, line):
        if ":" in line.split()[0]:
            name, _, rest = line.partition(":")
            self.scores.setdefault(name.strip(), []).append(rest)
            return
        word, *args = line.split()
        if word in ("effect", "loop", "jingle"):
            self.kind = word
        elif word in ("noise", "mode", "sweep"):
            self.layers.append((word, args))
        elif word == "voice":
            name, instrument = args[0], args[1]
            if instrument not in INSTRUMENTS:
                raise ValueError("unknown instrument %r" % instrument)
            self.voices[name] = (instrument, parse_params(args[2:]))
            self.order.append(name)
        else:
            self.settings[word] = [float(a) for a in args]

    def setting(self, name, default):
        values = self.settings.get(name)
        return values if values else default


def parse_score(text, meter):
    """Yields (beat, [frequencies or None], beats, velocity, strummed)."""
    beat = Fraction(0)
    for token in text.split():
        if token == "|":
            # A note may be tied over a bar line, but every bar line must
            # fall where a bar ends.
            if beat % meter != 0:
                raise ValueError("bar line at beat %s, inside bar %d" % (beat, beat // meter + 1))
            continue
        match = TOKEN.match(token)
        if not match:
            raise ValueError("bad token %r" % token)
        length = Fraction(match.group("len") or "1")
        velocity = float(match.group("vel") or "0.8")
        notes = match.group("notes")
        if notes != "r":
            strummed = "~" in notes
            names = re.split(r"[+~]", notes)
            freqs = [None if n == "x" else pitch(n) for n in names]
            yield beat, freqs, length, velocity, strummed
        beat += length
    if beat % meter != 0:
        raise ValueError("score ends inside a bar")


# ---------------------------------------------------------------------------
# Rendering


def render_effect(recipe):
    length = recipe.setting("length", [0.3])[0]
    n = int(length * RATE)
    rng = random.Random(int(recipe.setting("seed", [1])[0]))
    out = [0.0] * n
    for kind, args in recipe.layers:
        params = parse_params(a for a in args if "=" in a)
        values = [float(a) for a in args if "=" not in a]
        gain = params.get("gain", 1.0)
        seconds = params.get("decay", 0.02)
        if kind == "mode":
            add_into(out, partial(n, values[0], gain, seconds, phase=rng.uniform(0, TWO_PI)))
        elif kind == "noise":
            burst = noise(n, rng)
            if "lowpass" in params:
                burst = one_pole_lowpass(burst, params["lowpass"])
            for _ in range(int(params.get("highpass", 0))):
                burst = highpass(burst)
            burst = normalise(burst)
            add_into(out, multiply(burst, decay_curve(n, seconds, gain)))
        elif kind == "sweep":
            high, low = values
            fall = decay_curve(n, params.get("fall", 0.02))
            phase = itertools.accumulate(TWO_PI * (low + (high - low) * f) / RATE for f in fall)
            add_into(out, [gain * math.sin(p) * e for p, e in zip(phase, decay_curve(n, seconds))])
    out = fade_edges(out, 2, int(min(0.01, length / 4) * RATE))
    return [normalise(out, recipe.setting("level", [0.8])[0])]


# Which instruments sound different for another written length (the rest
# ring as long as they ring) and which ones draw on noise (worth a few
# variants, so that repeated notes are not identical copies).
LENGTH_MATTERS = {"pad", "flute"}
NOISE_VARIANTS = {"koto": 3, "drum": 2, "shaker": 4, "block": 2}


class NoteCache:
    def __init__(self):
        self.notes = {}

    def get(self, instrument, freq, seconds, velocity, params, seed):
        freq = freq or params.get("freq", 100.0)
        if instrument not in LENGTH_MATTERS and not params.get("hold"):
            seconds = 0.0
        seed %= NOISE_VARIANTS.get(instrument, 1)
        key = (instrument, round(freq, 3), round(seconds, 3), round(velocity, 2), tuple(sorted(params.items())), seed)
        if key not in self.notes:
            self.notes[key] = INSTRUMENTS[instrument](freq, seconds, velocity, params, seed)
        return self.notes[key]


def pan_gains(pan):
    angle = (pan + 1.0) * math.pi / 4.0
    return math.cos(angle), math.sin(angle)


def render_music(recipe):
    tempo = recipe.setting("tempo", [100])[0]
    meter = int(recipe.setting("meter", [4])[0])
    bars = int(recipe.setting("bars", [8])[0])
    seconds_per_beat = 60.0 / tempo
    body = int(round(bars * meter * seconds_per_beat * RATE))
    tail = int(recipe.setting("tail", [4.0])[0] * RATE)
    total = body + tail
    left, right, send = [0.0] * total, [0.0] * total, [0.0] * total
    cache = NoteCache()
    rng = random.Random(int(recipe.setting("seed", [1])[0]))
    for name in recipe.order:
        instrument, params = recipe.voices[name]
        notes = render_voice(name, instrument, params, recipe, meter, seconds_per_beat, cache, rng)
        gain = params.get("gain", 0.5)
        gl, gr = pan_gains(params.get("pan", 0.0))
        gains = (gain * gl, gain * gr, gain * params.get("reverb", 1.0))
        # A voice of many long notes is summed on its own bus first, which
        # costs three passes over the piece; sparse short notes go straight
        # to the outputs.
        if sum(len(note) for _, note in notes) > total:
            bus = [0.0] * total
            for offset, note in notes:
                add_into(bus, note, offset)
            notes = [(0, bus)]
        for offset, note in notes:
            for target, g in zip((left, right, send), gains):
                if g:
                    add_into(target, note, offset, g)
    looped = recipe.kind == "loop"
    room, decay = recipe.setting("reverb", [0.25, 2.0])
    if looped:
        left, right, send = (wrap(ch, body) for ch in (left, right, send))
        # The reverb runs over the loop's end once before the loop itself,
        # so the loop starts in the room's steady state.
        preroll = min(body, int((decay + 0.5) * RATE))
        wet_l, wet_r = reverb(send[-preroll:] + send, decay, STEREO_SPREAD)
        wet_l, wet_r = wet_l[preroll:], wet_r[preroll:]
    else:
        wet_l, wet_r = reverb(send, decay, STEREO_SPREAD)
    add_into(left, wet_l, 0, room)
    add_into(right, wet_r, 0, room)
    if not looped:
        end = total
        fade = int(recipe.setting("fade", [1.0])[0] * RATE)
        env = [1.0] * (end - fade) + [math.cos(0.5 * math.pi * i / fade) ** 2 for i in range(fade)]
        left, right = multiply(left, env), multiply(right, env)
    level = recipe.setting("level", [0.7])[0] / max(peak_of(left), peak_of(right))
    return [scaled(left, level), scaled(right, level)]


def render_voice(name, instrument, params, recipe, meter, seconds_per_beat, cache, rng):
    """The voice's notes as (sample offset, samples) pairs."""
    swing = params.get("humanize", 0.0)
    try:
        events = list(parse_score(" ".join(recipe.scores.get(name, [])), meter))
    except ValueError as error:
        raise SystemExit("voice %s: %s" % (name, error))
    notes = []
    for beat, freqs, length, velocity, strummed in events:
        start = float(beat) * seconds_per_beat
        seconds = float(length) * seconds_per_beat
        for index, freq in enumerate(freqs):
            onset = start + (0.045 * index if strummed else 0.0) + rng.uniform(-swing, swing)
            vel = velocity * (1.0 - 0.06 * index if strummed else 1.0)
            note = cache.get(instrument, freq, seconds, vel, params, rng.randrange(1 << 30))
            notes.append((max(0, int(onset * RATE)), note))
    return notes


def wrap(channel, body):
    """Folds everything past the loop's end back onto its start."""
    out = channel[:body]
    for begin in range(body, len(channel), body):
        add_into(out, channel[begin:begin + body])
    return out


def to_pcm16(channel, rng):
    """Rounds to 16 bits with a triangular dither of one step, which keeps
    quiet tails smooth instead of gritty."""
    # Levels stay below full scale, so nothing needs clipping; the offset
    # makes int() round instead of truncating towards zero.
    dither = [rng.random() - rng.random() + 32768.5 for _ in range(4096)]
    noise_ = itertools.islice(itertools.cycle(dither), len(channel))
    return [int(v * 32767.0 + d) - 32768 for v, d in zip(channel, noise_)]


def write_wav(path, channels, seed):
    rng = random.Random(seed)
    frames = len(channels[0])
    interleaved = [0] * (frames * len(channels))
    for index, channel in enumerate(channels):
        interleaved[index::len(channels)] = to_pcm16(channel, rng)
    samples = array.array("h", interleaved)
    if sys.byteorder != "little":
        samples.byteswap()
    with wave.open(path, "wb") as out:
        out.setnchannels(len(channels))
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(samples.tobytes())


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    recipe = Recipe(argv[1])
    if recipe.kind == "effect":
        channels = render_effect(recipe)
    elif recipe.kind in ("loop", "jingle"):
        channels = render_music(recipe)
    else:
        raise SystemExit("%s: the recipe names no kind (effect, loop or jingle)" % argv[1])
    write_wav(argv[2], channels, 12345)


if __name__ == "__main__":
    main(sys.argv)
