"""Turns key lists into poses at any time: smooth curves, idle layers, and the
follow-through of hair locks, which hang from the head and trail its moves."""
import math

import motions

HEAD_CHAIN = ['Hips', 'Spine', 'Chest', 'Neck', 'Head']
# lock chains with how much each segment turns back towards hanging, and its lag
LOCKS = [
    (['Tail_L1', 'Tail_L2', 'Tail_L3'], [0.7, 0.45, 0.35]),
    (['Tail_R1', 'Tail_R2', 'Tail_R3'], [0.7, 0.45, 0.35]),
    (['Tail_1', 'Tail_2', 'Tail_3'], [0.75, 0.45, 0.35]),
]
LAG = 3.0
TUFT = ['Tuft_1', 'Tuft_2']


# how far a blink scales the lids out (from their rest scale, see hosts.LIDS_OPEN)
BLINK = 0.112


def _blink(dt):
    """Lids closing over 3 ticks, shut for 2, opening over 5."""
    if -3 <= dt < 0:
        return (dt + 3) / 3
    if 0 <= dt <= 2:
        return 1.0
    if 2 < dt <= 7:
        return 1 - (dt - 2) / 5
    return 0.0


class Motion:
    """A set: key list, base pose, idle layers, and whether it loops."""

    def __init__(self, motion, base=None, layers=(), loop=False, blinks=()):
        self.length, self.keys = motion
        self.blinks = list(blinks)
        self.base = base or {}
        self.layers = list(layers)
        self.loop = loop
        names = set()
        for _, pose in self.keys:
            names.update(pose)
        self.channels = sorted(names)

    def _curve(self, name, axis, t):
        times = [k[0] for k in self.keys]
        vals = [k[1].get(name, (0.0, 0.0, 0.0))[axis] for k in self.keys]
        if self.loop:
            if times[-1] != self.length:
                times, vals = times + [self.length], vals + [vals[0]]
            t %= self.length
        else:
            t = min(max(t, 0.0), times[-1])
        n = len(times)
        i = max(j for j in range(n) if times[j] <= t) if t >= times[0] else 0
        if i >= n - 1:
            return vals[-1]

        def tangent(j):
            if 0 < j < n - 1:
                return (vals[j + 1] - vals[j - 1]) / (times[j + 1] - times[j - 1])
            if self.loop:   # wrap around the seam: the first and the last key are one
                return (vals[1] - vals[n - 2]) / (times[1] + self.length - times[n - 2])
            return 0.0

        h = times[i + 1] - times[i]
        s = (t - times[i]) / h
        m0, m1 = tangent(i) * h, tangent(i + 1) * h
        s2, s3 = s * s, s * s * s
        return ((2 * s3 - 3 * s2 + 1) * vals[i] + (s3 - 2 * s2 + s) * m0
                + (-2 * s3 + 3 * s2) * vals[i + 1] + (s3 - s2) * m1)

    def _main(self, t):
        pose = {}

        def add(name, axis, value):
            v = list(pose.get(name, (0.0, 0.0, 0.0)))
            v[axis] += value
            pose[name] = tuple(v)

        for name, value in self.base.items():
            for axis in range(3):
                add(name, axis, value[axis])
        for name in self.channels:
            for axis in range(3):
                add(name, axis, self._curve(name, axis, t))
        for tb in self.blinks:
            add('*Lids', 0, BLINK * _blink((t - tb) % self.length if self.loop else t - tb))
        for bone, ch, amp, period, phase in self.layers:
            value = amp * math.sin(2 * math.pi * (t / period + phase))
            if ch < 3:
                add(bone, ch, value)
            else:
                add('@' + bone, ch - 3, value * 0.001)
        return pose

    def _tilt(self, t):
        if not self.loop:
            t = min(max(t, 0.0), self.length)
        pose = self._main(t)
        rx = sum(pose.get(b, (0, 0, 0))[0] for b in HEAD_CHAIN)
        rz = sum(pose.get(b, (0, 0, 0))[2] for b in HEAD_CHAIN)
        return rx, rz

    def pose(self, t):
        pose = self._main(t)
        for chain, gains in LOCKS:
            # each segment turns back towards hanging from the head's tilt a little
            # later than the one above it, so a lock trails the head and settles after it
            for k, (bone, g) in enumerate(zip(chain, gains)):
                late = self._tilt(t - LAG * (k + 1))
                base = pose.get(bone, (0.0, 0.0, 0.0))
                pose[bone] = (base[0] - g * late[0], base[1], base[2] - g * late[1])
        # the tuft on top springs against the head's moves
        now, before = self._tilt(t), self._tilt(t - 4)
        spring = (now[0] - before[0]) * -1.6, (now[1] - before[1]) * -1.6
        for k, bone in enumerate(TUFT):
            base = pose.get(bone, (0.0, 0.0, 0.0))
            pose[bone] = (base[0] + spring[0] * (k + 1) * 0.6, base[1], base[2] + spring[1] * (k + 1) * 0.6)
        return pose


def rest():
    return Motion((240, [(0, {})]), motions.STAND, motions.BREATH + motions.SWAY, loop=True,
                  blinks=motions.REST_BLINKS)
