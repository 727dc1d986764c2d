#!/usr/bin/env python3
"""Each dependency rule on a tree of one file: an include that breaks it is reported with the
file, the include and the rule; the include next to it that keeps the rule passes."""
import subprocess
import sys
import tempfile
from pathlib import Path

# (the including file, what it includes, the rule reported or None, files the tree also holds)
CASES = [
    ("src/title/title.cpp", "<unistd.h>", "the game includes no library", ()),
    ("src/title/title.cpp", "<string_view>", None, ()),
    ("src/problems/hanoi/hanoi.cpp", '"problems/divisao/divisao.h"', "problems never include each other", ()),
    ("src/problems/hanoi/hanoi.cpp", '"../divisao/divisao.h"', "problems never include each other",
     ("src/problems/divisao/divisao.h",)),
    ("src/problems/hanoi/hanoi.cpp", '"problems/hanoi/hanoi.h"', None, ()),
    ("src/console/console.cpp", '"title/title.h"', "the game includes only itself, downwards", ()),
    ("src/platform/platform.cpp", '"console/console.h"', "the game includes only itself, downwards", ()),
    ("src/shell/program.cpp", '"platform/platform.h"', None, ()),
    ("src/shell/program.cpp", '"demo/demo.h"', "the game never includes demo/", ()),
    ("src/demo/demo.cpp", '"frontends/common/real_clock.h"', "demo/ includes only shell, console and platform", ()),
    ("src/demo/demo.cpp", '"shell/program.h"', None, ()),
    ("src/frontends/web/main.cpp", '"frontends/window/settings.h"', "front ends never include each other", ()),
    ("src/frontends/web/main.cpp", '"frontends/vga/renderer.h"', None, ()),
    ("src/frontends/common/cp437.cpp", '"frontends/vga/font.h"', "frontends/common needs only platform/", ()),
    ("src/frontends/vga/renderer.cpp", '"platform/platform.h"', "frontends/vga needs only ScreenBuffer", ()),
    ("src/frontends/vga/renderer.cpp", '"platform/screen_buffer.h"', None, ()),
    ("src/frontends/window/main.cpp", '"testing/scripted_platform.h"', "testing/ serves tests", ()),
    ("tests/shell/menu_test.cpp", '"testing/scripted_platform.h"', None, ()),
    ("bench/hot_paths.cpp", '"audio/private/spsc_queue.h"', "audio/private is included only from audio/", ()),
    ("tests/audio/stream_test.cpp", '"audio/private/spsc_queue.h"', None, ()),
    ("src/audio/speaker_stream.h", '"audio/private/spsc_queue.h"', "a public audio/ header includes no private one", ()),
    ("src/audio/speaker_stream.cpp", '"audio/private/spsc_queue.h"', None, ()),
    ("src/frontends/web/main.cpp", "<SDL.h>", "SDL lives in frontends/window and audio/audio_output.cpp", ()),
    ("src/audio/audio_output.cpp", "<SDL.h>", None, ()),
    ("src/frontends/window/window.cpp", "<termios.h>", "curses and termios live in frontends/terminal", ()),
    ("src/frontends/window/vga_window.cpp", "<ini.h>", "libinih lives in frontends/window/settings.cpp", ()),
    ("src/frontends/common/real_clock.cpp", "<thread>", "in src/, threads live only in audio/", ()),
    ("tests/frontends/terminal/ways_out_test.cpp", '"../../shell/solutions.h"', None, ("tests/shell/solutions.h",)),
]


def run(checker, source, include, others):
    with tempfile.TemporaryDirectory() as root:
        for path in (source, *others):
            (Path(root) / path).parent.mkdir(parents=True, exist_ok=True)
            (Path(root) / path).write_text("")
        (Path(root) / source).write_text(f"#pragma once\n#include {include}\n")
        done = subprocess.run([sys.executable, checker, root], capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    checker = sys.argv[1]
    failures = 0
    for source, include, rule, others in CASES:
        code, output = run(checker, source, include, others)
        expected = f"{source}:2: includes {include[1:-1]}: {rule}"
        if rule is None and (code != 0 or output):
            print(f"{source} including {include} should pass; exit {code}:\n{output}")
            failures += 1
        elif rule is not None and (code != 1 or expected not in output):
            print(f"{source} including {include} should say '{expected}...'; exit {code}:\n{output}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
