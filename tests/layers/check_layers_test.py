#!/usr/bin/env python3
"""Runs the layering check over a small tree with known faults: it must report exactly those, each with
its file, line, include and reason, and fail."""
import subprocess
import sys

checker, fixture = sys.argv[1], sys.argv[2]
EXPECTED = [
    ('backend/server/Server.cpp:3: includes "platform/core/Log.h"', "the backend uses GameData only"),
    ('src/GameData/Data.h:3: includes "platform/core/Log.h"', "GameData depends on nothing else of ours"),
    ('src/content/Scene.cpp:3: includes "play/Bot.h"', "play sits above content"),
    ('src/platform/anim/Tween.cpp:3: includes "platform/audio/Clip.h"', "lr_anim does not link lr_audio (it links lr_core)"),
    ('src/platform/anim/Tween.cpp:5: includes "run/Player.h"', "the engine layer never includes the game folder run/"),
    ('src/play/Bot.cpp:3: includes "app/Main.h"', "app sits above play"),
    ('src/run/Player.h:4: includes "content/Scene.h"', "content sits above the game folder run/"),
    ('src/run/Player.h:5: includes "platform/host/Host.h"', "lr_game does not link lr_host"),
]

run = subprocess.run([sys.executable, checker, fixture], capture_output=True, text=True)
lines = [l for l in run.stdout.splitlines() if l]
failures = []
if run.returncode != 1:
    failures.append("exit status %d, expected 1" % run.returncode)
if len(lines) != len(EXPECTED):
    failures.append("%d lines reported, expected %d" % (len(lines), len(EXPECTED)))
for (where, why) in EXPECTED:
    if not any(l.startswith(where) and why in l for l in lines):
        failures.append("missing: %s ... %s" % (where, why))
for l in lines:
    if not any(l.startswith(where) for where, _ in EXPECTED):
        failures.append("unexpected: " + l)
if failures:
    print("\n".join(failures))
    print("--- output ---\n" + run.stdout + run.stderr)
    sys.exit(1)
print("the check found exactly the %d planted faults" % len(EXPECTED))
