#!/usr/bin/env python3
"""Each dependency rule on a tree of one file: an include that breaks it is reported with the
file, the include and the rule; the include next to it that keeps the rule passes."""
import subprocess
import sys
import tempfile
from pathlib import Path

# (the including file, its text after #pragma once, the rule reported or None, files the tree also holds)
CASES = [
    ("src/title/title.cpp", "#include <unistd.h>", "the game includes no library", ()),
    ("src/title/title.cpp", "#include <string_view>", None, ()),
    ("src/problems/hanoi/hanoi.cpp", '#include "problems/divisao/divisao.h"', "problems never include each other", ()),
    ("src/problems/hanoi/hanoi.cpp", '#include "../divisao/divisao.h"', "problems never include each other",
     ("src/problems/divisao/divisao.h",)),
    ("src/problems/hanoi/hanoi.cpp", '#include "problems/hanoi/hanoi.h"', None, ()),
    ("src/console/console.cpp", '#include "title/title.h"', "the game includes only itself, downwards", ()),
    ("src/platform/platform.cpp", '#include "console/console.h"', "the game includes only itself, downwards", ()),
    ("src/shell/program.cpp", '#include "platform/platform.h"', None, ()),
    ("src/shell/program.cpp", '#include "demo/demo.h"', "the game never includes demo/", ()),
    ("src/demo/demo.cpp", '#include "frontends/common/real_clock.h"', "demo/ includes only shell, console and platform", ()),
    ("src/demo/demo.cpp", '#include "shell/program.h"', None, ()),
    ("src/frontends/web/main.cpp", '#include "frontends/window/settings.h"', "front ends never include each other", ()),
    ("src/frontends/web/main.cpp", '#include "frontends/vga/renderer.h"', None, ()),
    ("src/frontends/common/cp437.cpp", '#include "frontends/vga/font.h"', "frontends/common needs only platform/", ()),
    ("src/frontends/vga/renderer.cpp", '#include "platform/platform.h"', "frontends/vga needs only ScreenBuffer", ()),
    ("src/frontends/vga/renderer.cpp", '#include "platform/screen_buffer.h"', None, ()),
    ("src/frontends/window/main.cpp", '#include "testing/scripted_platform.h"', "testing/ serves tests", ()),
    ("tests/shell/menu_test.cpp", '#include "testing/scripted_platform.h"', None, ()),
    ("bench/hot_paths.cpp", '#include "audio/private/spsc_queue.h"', "audio/private is included only from audio/", ()),
    ("tests/audio/stream_test.cpp", '#include "audio/private/spsc_queue.h"', None, ()),
    ("src/audio/speaker_stream.h", '#include "audio/private/spsc_queue.h"', "a public audio/ header includes no private one", ()),
    ("src/audio/speaker_stream.cpp", '#include "audio/private/spsc_queue.h"', None, ()),
    ("src/frontends/web/main.cpp", "#include <SDL.h>", "SDL lives in frontends/window and audio/audio_output.cpp", ()),
    ("src/audio/audio_output.cpp", "#include <SDL.h>", None, ()),
    ("src/frontends/window/window.cpp", "#include <termios.h>", "curses and termios live in frontends/terminal", ()),
    ("src/frontends/window/vga_window.cpp", "#include <ini.h>", "libinih lives in frontends/window/settings.cpp", ()),
    ("src/frontends/common/real_clock.cpp", "#include <mutex>", "in src/, threads live only in audio/", ()),
    ("src/frontends/terminal/terminal.cpp", "#include <thread>\nstd::thread reader;", "in src/, threads live only in audio/", ()),
    ("src/testing/x_display.cpp", "#include <thread>\nstd::this_thread::sleep_for(pause);", None, ()),
    ("tests/frontends/terminal/ways_out_test.cpp", '#include "../../shell/solutions.h"', None, ("tests/shell/solutions.h",)),
]


def run(checker, source, text, others):
    with tempfile.TemporaryDirectory() as root:
        for path in (source, *others):
            (Path(root) / path).parent.mkdir(parents=True, exist_ok=True)
            (Path(root) / path).write_text("")
        (Path(root) / source).write_text(f"#pragma once\n{text}\n")
        done = subprocess.run([sys.executable, checker, root], capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    checker = sys.argv[1]
    failures = 0
    for source, text, rule, others in CASES:
        code, output = run(checker, source, text, others)
        include = text.split("\n")[0].removeprefix("#include ")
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
