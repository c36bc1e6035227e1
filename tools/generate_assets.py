#!/usr/bin/env python3
"""Regenerates the game's sprite sheets, sounds, music and animation graphs under assets/.

Standard library only, no downloads; every random choice is seeded and nothing depends on
the clock, so each run writes the same bytes.  Run from anywhere: ./dev assets
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from assetgen import anims, audio, enemies, hero, items, media, vehicle, world  # noqa: E402
from assetgen.gfx import json_text, write_file, write_png, write_sheet  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "assets"))


def sprites(written):
    def sheet(name, frames, size, pivot, ppu=32, columns=None):
        write_sheet(ROOT, name, frames, size[0], size[1], pivot, ppu, columns, written)

    def picture(name, cv, pivot, ppu=32):
        sheet(name, [(name, cv)], (cv.w, cv.h), pivot, ppu, 1)

    sheet("varnok", hero.frames(), (32, 32), (0.5, 0.0), columns=8)
    sheet("enemy", enemies.goblin_frames(), (32, 32), (0.5, 0.0), columns=5)
    sheet("zombie", enemies.zombie_frames(), (32, 32), (0.5, 0.0), columns=5)
    sheet("boss", enemies.ogre_frames(), (64, 64), (0.5, 0.0), columns=5)
    sheet("ground", world.ground_frames(), (32, 32), (0.5, 0.5), columns=4)
    sheet("bullets", items.bullets_frames(), (16, 16), (0.5, 0.5))
    sheet("pickups", items.pickups_frames(), (16, 16), (0.5, 0.5), columns=6)
    sheet("effects", items.effects_frames(), (16, 16), (0.5, 0.5), columns=9)
    sheet("props", world.props_frames(), (32, 32), (0.5, 0.5), columns=4)
    sheet("exit_flag", world.exit_flag_frames(), (32, 64), (0.5, 0.0))
    sheet("lantern", world.lantern_frames(), (32, 64), (0.5, 0.0))
    sheet("signpost", world.signpost_frames(), (32, 32), (0.5, 0.0), columns=4)
    sheet("platforms", world.platform_frames(), (96, 16), (0.5, 0.5), columns=1)
    sheet("truck", vehicle.truck_frames(), (128, 48), (0.5, 0.0), columns=1)
    sheet("ui", items.ui_frames(), (32, 32), (0.5, 0.5), columns=8)
    sheet("ui_button", items.button_frames(), (192, 64), (0.5, 0.5), columns=1)
    sheet("touch_buttons", items.touch_frames(), (96, 96), (0.5, 0.5), columns=3)
    sheet("media_icons", media.media_frames(), (32, 32), (0.5, 0.5), columns=4)
    picture("ui_panel", items.panel(), (0.5, 0.5))
    picture("joystick_base", items.joystick_base(), (0.5, 0.5))
    picture("joystick_knob", items.joystick_knob(), (0.5, 0.5))
    picture("background_sky", world.sky(), (0.5, 0.5))
    picture("background_hills", world.hills(), (0.5, 0.0))
    picture("background_trees", world.trees(), (0.5, 0.0))
    picture("background_clouds", world.clouds(), (0.5, 0.5))


def sounds(written):
    for name, samples in sorted(audio.sound_effects().items()):
        write_file(os.path.join(ROOT, "sounds", name + ".wav"), audio.wav_bytes(samples), written)
    for name, samples in sorted(audio.music().items()):
        write_file(os.path.join(ROOT, "music", name + ".wav"), audio.wav_bytes(samples), written)


def animations(written):
    for name, graph in sorted(anims.graphs().items()):
        write_file(os.path.join(ROOT, "animations", name + ".json"), json_text(graph).encode(), written)


def main():
    written = []
    sprites(written)
    sounds(written)
    animations(written)
    total = sum(os.path.getsize(p) for p in written)
    print("generate_assets: wrote %d files, %.1f MB, under %s" % (len(written), total / 1e6, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
