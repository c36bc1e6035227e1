#!/usr/bin/env python3
"""Regenerates the game's sprite sheets, sounds, music and animation graphs under assets/,
and the application icon under packaging/icons/.

Standard library only, no downloads (the songs are encoded by oggenc, from Debian's
vorbis-tools, which ./dev assets installs); every random choice is seeded and nothing depends on
the clock, so each run writes the same bytes.  Run from anywhere: ./dev assets
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from assetgen import anims, audio, castle, enemies, hero, icon, items, media, songs, tracker, vehicle, world  # noqa: E402
from assetgen.gfx import json_text, write_file, write_png, write_sheet  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "assets"))
ICONS = os.path.normpath(os.path.join(HERE, "..", "packaging", "icons"))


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
    # the second world, the castle at dusk
    sheet("castle_ground", castle.ground_frames(), (32, 32), (0.5, 0.5), columns=4)
    sheet("castle_props", castle.props_frames(), (32, 64), (0.5, 0.0))
    sheet("brazier", castle.brazier_frames(), (32, 32), (0.5, 0.0))
    picture("glow", castle.glow(), (0.5, 0.5))
    picture("background_dusk", castle.sky(), (0.5, 0.5))
    picture("background_dusk_clouds", castle.clouds(), (0.5, 0.5))
    picture("background_far_castle", castle.far_castle(), (0.5, 0.0))
    picture("background_bailey", castle.near_wall(), (0.5, 0.0))


def sounds(written):
    for name, samples in sorted(audio.sound_effects().items()):
        write_file(os.path.join(ROOT, "sounds", name + ".wav"), audio.wav_bytes(samples), written)


# The songs are encoded by Debian's vorbis-tools at its lowest quality, which keeps a minute of
# 44.1 kHz stereo near 350 KB. A fixed stream serial keeps the files the same from run to run.
OGGENC_QUALITY = "-1"


def music(written):
    oggenc = shutil.which("oggenc")
    if not oggenc:
        raise SystemExit("generate_assets: oggenc is missing (Debian package vorbis-tools)")
    with tempfile.TemporaryDirectory() as scratch:
        for serial, (name, (left, right, seconds)) in enumerate(songs.songs(), 1):
            wav = os.path.join(scratch, name + ".wav")
            with open(wav, "wb") as f:
                f.write(tracker.wav_bytes(left, right))
            ogg = os.path.join(ROOT, "music", name + ".ogg")
            subprocess.run([oggenc, "--quiet", "-q", OGGENC_QUALITY, "-s", str(serial), "-o", ogg, wav],
                           check=True)
            written.append(ogg)
            print("generate_assets: music/%s.ogg, %.1f s, %d KB" % (name, seconds, os.path.getsize(ogg) // 1024))


def animations(written):
    for name, graph in sorted(anims.graphs().items()):
        write_file(os.path.join(ROOT, "animations", name + ".json"), json_text(graph).encode(), written)


def icons(written):
    """The application icon at each size the desktop's icon theme looks for (installed, not loaded)."""
    for size, cv in sorted(icon.icons().items()):
        write_png(os.path.join(ICONS, "%dx%d" % (size, size), "varnok.png"), cv, written)


def main():
    written = []
    sprites(written)
    icons(written)
    sounds(written)
    music(written)
    animations(written)
    total = sum(os.path.getsize(p) for p in written)
    print("generate_assets: wrote %d files, %.1f MB, under %s" % (len(written), total / 1e6, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
