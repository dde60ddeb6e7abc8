#!/usr/bin/env python3
"""Generates the studio stage and the station ident with their cameras.

    gen_stage.py SOURCE_DIR RUN_DIR

stage.x: a shogi studio. A tatami dais (top at y = 0.1, where every
character of the scenes is placed) with a board between the two players'
places (x = -0.6 and 0.6, z = -0.725), cushions at the players' and the
announcers' places (z = 0.9), a backdrop, pillars and a lighting truss, one
mesh for each group of things standing together. Its frame "StageCamera"
flies along stage_camera.txt over 0 to 60 time units.

porvo_station.x: the station's emblem (a broadcast tower in a ring above a
name plate), drawn over the stage, with its frame "StationCamera" flying
along station_camera.txt over 0 to 60 units and ending with the emblem
small in the top-left corner.

Both files count 60 ticks per time unit; each camera is one animation set
of matrix keys, every half unit.
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw

import gen_board
import modelkit as mk
import xfile

TEX_DIR = "data/graphics/xfiles"
TPS = 60
DAIS_Y = 0.1
PLAYER_X, PLAYER_Z, ANNOUNCER_Z = 0.6, -0.725, 0.9
# The front wall, behind the stage camera's first position and farther from
# it than the eye-catch's near plane reaches.
FRONT_WALL_Z = -4.0


def tex(name):
    return TEX_DIR + "/" + name


def material(colour, name="stage_plain.tga", power=10.0, shine=0.1, glow=(0.0, 0.0, 0.0)):
    return xfile.Material(tuple(colour) + (1.0,), power, (shine, shine, shine), glow, texture=tex(name))


# ---------------------------------------------------------------- textures

def tatami_texture(px=256):
    rgb = np.zeros((px, px, 3)) + np.array(mk.hexcol("B8B56A"), float)
    yy, xx = np.mgrid[0:px, 0:px]
    weave = 0.08 * np.sin(yy * 2 * np.pi / 3.0) + 0.05 * (mk.noise2(px, px, 6.0, 7) - 0.5)
    rgb *= (1 + weave)[..., None]
    # Two mats side by side, each with its dark cloth border (heri).
    for x0 in (0, px // 2):
        border = ((xx >= x0) & (xx < x0 + 7)) | ((xx >= x0 + px // 2 - 7) & (xx < x0 + px // 2))
        rgb[border] = mk.hexcol("2C2A38")
    return mk.to_image(rgb)


def plank_texture(px, light, dark, seed, grain_px, along, gap_every, shade):
    """Wood boards side by side: grain along `along`, a dark joint every
    `gap_every` pixels across it."""
    rgb = mk.wood(px, px, mk.hexcol(light), mk.hexcol(dark), seed, grain_px=grain_px, along=along)
    across = np.mgrid[0:px, 0:px][0 if along == "u" else 1]
    rgb[(across % gap_every) < 2] *= shade
    return mk.to_image(rgb)


def backdrop_texture(w=512, h=256):
    """Indigo panel with a gold hexagon pattern and the show's title."""
    yy, xx = np.mgrid[0:h, 0:w]
    top, bottom = np.array(mk.hexcol("1C2454"), float), np.array(mk.hexcol("3A1F5C"), float)
    t = (yy / h)[..., None]
    rgb = top * (1 - t) + bottom * t
    img = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(img)
    r = 22
    for j in range(-1, h // r + 2):
        for i in range(-1, w // r + 2):
            cx, cy = i * r * 1.5, j * r * 1.732 + (i % 2) * r * 0.866
            pts = [(cx + r * 0.9 * math.cos(a), cy + r * 0.9 * math.sin(a))
                   for a in np.linspace(0, 2 * math.pi, 7)[:-1]]
            d.polygon(pts, outline=70)
    rgb = mk.composite(rgb, img, mk.hexcol("D8B45A"))
    title = mk.text_layer((w, h), [("将棋", 118, w / 2, h * 0.47)])
    shadow = mk.text_layer((w, h), [("将棋", 118, w / 2 + 4, h * 0.47 + 4)])
    rgb = mk.composite(rgb, shadow, (10, 8, 30))
    rgb = mk.composite(rgb, title, mk.hexcol("FFF4DA"))
    return mk.to_image(rgb)


def emblem_texture(w=256, h=64):
    rgb = np.zeros((h, w, 3)) + np.array(mk.hexcol("C8102E"), float)
    text = mk.text_layer((w, h), [("PORVO", 44, w / 2, h / 2)])
    return mk.to_image(mk.composite(rgb, text, (255, 255, 255)))


def write_textures(d):
    white = Image.new("RGB", (8, 8), (255, 255, 255))
    mk.save_texture(white, os.path.join(d, "stage_plain.tga"))
    mk.save_texture(tatami_texture(), os.path.join(d, "stage_tatami.tga"))
    mk.save_texture(plank_texture(256, "4A3A30", "2E231D", 71, 7.0, "u", 64, 0.55),
                    os.path.join(d, "stage_floor.tga"))
    mk.save_texture(backdrop_texture(), os.path.join(d, "stage_backdrop.tga"))
    mk.save_texture(plank_texture(128, "A0603A", "6E3A22", 81, 5.0, "v", 32, 0.6),
                    os.path.join(d, "stage_panel.tga"))
    mk.save_texture(gen_board.board_top_texture(512, seed=91), os.path.join(d, "stage_ban.tga"))
    mk.save_texture(emblem_texture(), os.path.join(d, "porvo_station.tga"))


# ---------------------------------------------------------------- stage

def stage_meshes():
    """The set as one mesh for each group of things that stand together, so
    that each mesh's bounds say where the camera may not go."""
    mats = [material((1, 1, 1), "stage_floor.tga", 30, 0.25),     # 0 floor
            material((1, 1, 1), "stage_tatami.tga", 4, 0.02),     # 1 tatami
            material((0.55, 0.36, 0.22), "stage_panel.tga"),      # 2 dais sides
            material((1, 1, 1), "stage_backdrop.tga", 4, 0.05),   # 3 backdrop
            material((1, 1, 1), "stage_panel.tga"),               # 4 wall panels
            material((0.62, 0.08, 0.08), power=30, shine=0.3),      # 5 lacquer red
            material((0.18, 0.18, 0.2), power=30, shine=0.4),       # 6 truss metal
            material((1.0, 0.96, 0.8), power=5, shine=0.0, glow=(0.8, 0.75, 0.6)),   # 7 lamp glow
            material((0.45, 0.2, 0.5), power=2, shine=0.0),         # 8 cushions
            material((1, 1, 1), "stage_ban.tga", 12, 0.15),       # 9 board top
            material((0.85, 0.64, 0.34), power=12, shine=0.1),      # 10 board wood
            material((0.13, 0.14, 0.22), power=2, shine=0.0),       # 11 studio walls
            material((1.0, 0.93, 0.78), power=2, shine=0.0, glow=(0.55, 0.42, 0.25)),  # 12 lantern paper
            material((0.25, 0.12, 0.08), power=20, shine=0.2)]      # 13 dark lacquer
    names = ["StageFloor", "StageWallBack", "StageWallFront", "StageWallLeft", "StageWallRight",
             "StageBackdrop", "StageTruss", "StagePillarLeft", "StagePillarRight", "StageLanternLeft",
             "StageLanternRight", "StageBoard"]
    parts = {name: mk.MeshBuilder() for name in names}
    # The floor and everything low on it: the tatami dais and the cushions.
    mb = parts["StageFloor"]
    mb.tiled((-4.0, 0.0, 3.0), (8.0, 0, 0), (0, 0, -(3.0 - FRONT_WALL_Z)), 8, 7, 0, 0.5, (0, 1, 0))
    mb.box((-1.45, 0.0, -1.35), (1.45, DAIS_Y, 1.45), 2, uv_scale=1.0, skip=("bottom", "top"))
    mb.polygon([(-1.45, DAIS_Y, 1.45), (1.45, DAIS_Y, 1.45), (1.45, DAIS_Y, -1.35), (-1.45, DAIS_Y, -1.35)],
               [(0, 0), (2, 0), (2, 2), (0, 2)], 1, facing=(0, 1, 0))
    for x in (-PLAYER_X, PLAYER_X):
        for z in (PLAYER_Z, ANNOUNCER_Z):
            mb.box((x - 0.2, DAIS_Y, z - 0.2), (x + 0.2, DAIS_Y + 0.025, z + 0.2), 8, skip=("bottom",))
    # Backdrop and the panels beside it, turned a little towards the stage,
    # with the pillars at the back.
    mb = parts["StageBackdrop"]
    mb.polygon([(-2.0, 2.4, 2.0), (2.0, 2.4, 2.0), (2.0, 0.4, 2.0), (-2.0, 0.4, 2.0)],
               [(0, 0), (1, 0), (1, 1), (0, 1)], 3, facing=(0, 0, -1))
    mb.box((-2.1, 0.0, 2.0), (2.1, 0.4, 2.15), 4, uv_scale=1.0)
    mb.box((-2.1, 2.4, 2.0), (2.1, 2.6, 2.15), 5, uv_scale=1.0)
    for side in (-1, 1):
        wing = mk.MeshBuilder()
        wing.box((0.0, 0.0, -0.06), (1.6, 2.6, 0.0), 4, uv_scale=1.0)
        wing.transformed(mk.rotation_y(0.5)[:12] + (2.1, 0.0, 2.0, 1.0))
        if side < 0:
            wing.transformed((-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1))
        mb.extend(wing)
        mk.cylinder(mb, (side * 2.05, 1.9), 0.09, 0.0, 2.6, 5, sides=12)
    # The studio's own walls, so that no camera sees past the set.
    depth = 3.0 - FRONT_WALL_Z
    for name, origin, du in (("StageWallBack", (-4.0, 3.2, 3.0), (8.0, 0, 0)),
                             ("StageWallFront", (4.0, 3.2, FRONT_WALL_Z), (-8.0, 0, 0)),
                             ("StageWallLeft", (-4.0, 3.2, FRONT_WALL_Z), (0, 0, depth)),
                             ("StageWallRight", (4.0, 3.2, 3.0), (0, 0, -depth))):
        inward = mk.normalize((-origin[0] - du[0] / 2, 0, -origin[2] - du[2] / 2))
        parts[name].tiled(origin, du, (0, -3.2, 0), 8, 3, 11, 1.0, inward)
    # Lighting truss with a row of lamps.
    mb = parts["StageTruss"]
    mb.box((-2.4, 2.55, -0.55), (2.4, 2.65, -0.45), 6)
    mb.box((-2.4, 2.55, 1.15), (2.4, 2.65, 1.25), 6)
    for i in range(7):
        x = -1.8 + i * 0.6
        for z in (-0.5, 1.2):
            mk.cylinder(mb, (x, z), 0.07, 2.38, 2.55, 6, sides=10)
            lamp = [(x + 0.07 * math.cos(a), 2.38, z + 0.07 * math.sin(a)) for a in np.linspace(0, 2 * math.pi, 11)[:-1]]
            mb.polygon(lamp, [(0.5, 0.5)] * 10, 7, facing=(0, -1, 0))
    # At each front corner of the dais a pillar and a paper floor lantern.
    for side, pillar, lantern in ((-1, "StagePillarLeft", "StageLanternLeft"),
                                  (1, "StagePillarRight", "StageLanternRight")):
        mk.cylinder(parts[pillar], (side * 1.55, -1.25), 0.09, 0.0, 2.6, 5, sides=12)
        mb = parts[lantern]
        x, z, y0 = side * 1.22, -1.12, DAIS_Y
        for sx in (-0.1, 0.1):
            for sz in (-0.1, 0.1):
                mb.box((x + sx - 0.015, y0, z + sz - 0.015), (x + sx + 0.015, y0 + 0.5, z + sz + 0.015), 13,
                       skip=("bottom",))
        mb.box((x - 0.09, y0 + 0.1, z - 0.09), (x + 0.09, y0 + 0.46, z + 0.09), 12, skip=("bottom",))
        mb.box((x - 0.115, y0 + 0.5, z - 0.115), (x + 0.115, y0 + 0.52, z + 0.115), 13)
    # The players' board.
    mb = parts["StageBoard"]
    by = DAIS_Y + 0.09
    mb.box((-0.19, by, PLAYER_Z - 0.2), (0.19, by + 0.15, PLAYER_Z + 0.2), 10, skip=("top", "bottom"))
    top = by + 0.15
    mb.polygon([(-0.19, top, PLAYER_Z + 0.2), (0.19, top, PLAYER_Z + 0.2), (0.19, top, PLAYER_Z - 0.2),
                (-0.19, top, PLAYER_Z - 0.2)], [(0, 0), (1, 0), (1, 1), (0, 1)], 9, facing=(0, 1, 0))
    for sx in (-0.13, 0.13):
        for sz in (-0.14, 0.14):
            mk.cylinder(mb, (sx, PLAYER_Z + sz), 0.035, DAIS_Y, by, 10, sides=8)
    return [parts[name].mesh(name, mats, only_used=True) for name in names]


def camera_set(name, frame, key_file):
    keys = mk.read_camera_keys(key_file)
    return xfile.AnimationSet(name, [mk.camera_animation(frame, keys, TPS, 0.5)])


def build_stage(src):
    root = xfile.Frame("Stage", meshes=stage_meshes(), children=[xfile.Frame("StageCamera")])
    return [root], [camera_set("StageCameraPath", "StageCamera", os.path.join(src, "stage_camera.txt"))]


# ---------------------------------------------------------------- station

def station_meshes():
    mats = [material((0.85, 0.06, 0.16), power=40, shine=0.5),    # 0 red
            material((0.95, 0.95, 0.97), power=40, shine=0.5),    # 1 white
            material((0.95, 0.75, 0.2), power=60, shine=0.7),     # 2 gold
            material((1, 1, 1), "porvo_station.tga", 20, 0.2)]   # 3 name plate
    mb = mk.MeshBuilder()
    # Ring: a band of quads around the z axis (facing the camera's start).
    n, r0, r1, dz = 40, 0.42, 0.5, 0.04
    for i in range(n):
        a0, a1 = 2 * math.pi * i / n, 2 * math.pi * (i + 1) / n
        p = lambda r, a, z: (r * math.cos(a), 0.32 + r * math.sin(a), z)
        for z, f in ((-dz, -1), (dz, 1)):
            mb.polygon([p(r0, a0, z), p(r1, a0, z), p(r1, a1, z), p(r0, a1, z)], [(0.5, 0.5)] * 4, 2,
                       facing=(0, 0, f))
        for r, f in ((r1, 1), (r0, -1)):
            mid = (math.cos((a0 + a1) / 2) * f, math.sin((a0 + a1) / 2) * f, 0)
            mb.polygon([p(r, a0, -dz), p(r, a1, -dz), p(r, a1, dz), p(r, a0, dz)], [(0.5, 0.5)] * 4, 2, facing=mid)
    # Tower: three tapering stages and a ball on top.
    y = -0.12
    for w, h, m in ((0.16, 0.3, 0), (0.11, 0.25, 1), (0.07, 0.2, 0)):
        mb.box((-w / 2, y, -w / 2), (w / 2, y + h, w / 2), m)
        y += h
    mk.cylinder(mb, (0.0, 0.0), 0.012, y, y + 0.14, 1, sides=8)
    mk.sphere(mb, (0.0, y + 0.14, 0.0), 0.04, 2)
    # Name plate below.
    mb.box((-0.5, -0.34, -0.06), (0.5, -0.12, 0.06), 0, skip=("-z",))
    mb.polygon([(-0.48, -0.14, -0.061), (0.48, -0.14, -0.061), (0.48, -0.32, -0.061), (-0.48, -0.32, -0.061)],
               [(0, 0), (1, 0), (1, 1), (0, 1)], 3, facing=(0, 0, -1))
    mb.polygon([(-0.5, -0.12, -0.06), (0.5, -0.12, -0.06), (0.5, -0.34, -0.06), (-0.5, -0.34, -0.06)],
               [(0.5, 0.5)] * 4, 1, facing=(0, 0, -1))
    return [mb.mesh("StationMesh", mats)]


def build_station(src):
    root = xfile.Frame("Station", meshes=station_meshes(), children=[xfile.Frame("StationCamera")])
    return [root], [camera_set("StationCameraPath", "StationCamera", os.path.join(src, "station_camera.txt"))]


def main():
    src, out = sys.argv[1], sys.argv[2]
    d = os.path.join(out, *TEX_DIR.split("/"))
    os.makedirs(d, exist_ok=True)
    write_textures(d)
    frames, sets = build_stage(src)
    xfile.write(os.path.join(d, "stage.x"), frames, sets, TPS)
    frames, sets = build_station(src)
    xfile.write(os.path.join(d, "porvo_station.x"), frames, sets, TPS)


if __name__ == "__main__":
    main()
