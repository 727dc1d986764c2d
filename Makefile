# The two commands a new user needs: `make run` and `make test`. CMake does the building.

BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

BUILD_PACKAGES := cmake make g++ pkg-config libncurses-dev libsdl2-dev libpipewire-0.3-dev libx11-dev libpng-dev libinih-dev console-data
PACKAGE_PACKAGES := dpkg-dev file
TEST_PACKAGES := googletest libgtest-dev libgmock-dev tmux xvfb xauth groff-base desktop-file-utils appstream python3 \
	$(PACKAGE_PACKAGES) lintian
BENCH_PACKAGES := libbenchmark-dev xvfb pulseaudio pulseaudio-utils pipewire-bin pipewire-pulse wireplumber dbus-daemon
FUZZ_PACKAGES := clang libclang-rt-14-dev
VALGRIND_PACKAGES := valgrind

# The fuzzer runs for FUZZ_SECONDS; FUZZ_FLAGS passes more libFuzzer options (say -fork=4).
FUZZ_SECONDS ?= 60
FUZZ_FLAGS ?=
FUZZ_DIR := $(BUILD_DIR)-fuzz
SOAK_PLAYTHROUGHS ?= 1000
# The long run's sound servers and minutes of keys, and the minutes of `make bench-soak`.
BENCH_SERVERS ?= pulseaudio,pipewire
BENCH_MINUTES ?= 10
BENCH_SOAK_MINUTES ?= 60

# The browser build (the font from console-data; Debian's emscripten needs acorn among the
# system's node modules; python3 serves the page; g++ and libpng-dev build the icons' drawer for
# this machine) and the browser its test drives.
WEB_PACKAGES := cmake make console-data emscripten node-acorn python3 g++ libpng-dev
WEB_TEST_PACKAGES := chromium
WEB_BUILD_DIR ?= build-web
# Files of the build machine that the cross build's searches, kept to emscripten's own tree, miss.
WEB_HOST_FILES := -DCRENDOX_CONSOLE_FONT=/usr/share/consolefonts/default8x16.psf.gz \
    -DCRENDOX_CP437_MAP=/usr/share/consoletrans/cp437.sfm.gz
WEB_PORT ?= 8080
# The native crendox-icon that draws the page's icons; left empty, `make web` builds one.
WEB_ICON_TOOL ?=
WEB_ICON_BUILD_DIR := $(WEB_BUILD_DIR)-icon

.PHONY: build run run-window test bench bench-build bench-long bench-soak bench-web fuzz soak valgrind deps test-deps web web-deps serve-web install \
	uninstall package format format-check lint clean

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/crendox

run-window: build
	./$(BUILD_DIR)/crendox-window

test: test-deps build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: bench-build
	$(BUILD_DIR)-bench/bench/crendox-bench-hot
	$(BUILD_DIR)-bench/bench/crendox-bench-report

bench-build: deps
	@tools/ensure-deps $(BENCH_PACKAGES)
	cmake -S . -B $(BUILD_DIR)-bench -DCMAKE_BUILD_TYPE=Release -DCRENDOX_BENCH=ON -DCRENDOX_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD_DIR)-bench -j $(JOBS)

# The sound over a long run on each sound server: ten minutes of keys, then the whole demo.
bench-long: bench-build
	$(BUILD_DIR)-bench/bench/crendox-bench-long --servers $(BENCH_SERVERS) --minutes $(BENCH_MINUTES)

# The demo round and round for an hour on the sound server: memory, picture to sound, lost sounds.
bench-soak: bench-build
	$(BUILD_DIR)-bench/bench/crendox-bench-long --soak $(BENCH_SOAK_MINUTES)

# The whole program on scripted keys under libFuzzer, AddressSanitizer and UBSan; new inputs
# gather in $(FUZZ_DIR)/corpus, crashes land in $(FUZZ_DIR) as crash-* files.
fuzz: deps
	@tools/ensure-deps $(FUZZ_PACKAGES)
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCRENDOX_FUZZ=ON -DCRENDOX_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target crendox-fuzz crendox-fuzz-seeds
	mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_DIR)/seeds
	$(FUZZ_DIR)/fuzz/crendox-fuzz-seeds seeds $(FUZZ_DIR)/seeds
	$(FUZZ_DIR)/fuzz/crendox-fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=20 \
		-print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/ $(FUZZ_FLAGS) \
		$(FUZZ_DIR)/corpus $(FUZZ_DIR)/seeds

# A thousand whole playthroughs with random valid choices in one process, memory measured.
soak: test-deps build
	./$(BUILD_DIR)/tests/soak/crendox-soak $(SOAK_PLAYTHROUGHS)

# One playthrough of every problem up to the finale in each language under valgrind: no error,
# no leak.
valgrind: test-deps build
	@tools/ensure-deps $(VALGRIND_PACKAGES)
	valgrind --error-exitcode=1 --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
		./$(BUILD_DIR)/tests/soak/crendox-soak --whole 2

# emscripten's tools run on node and look for acorn where Debian puts node modules, which a
# node installed from elsewhere does not search.
web serve-web: export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

web:
	@tools/ensure-deps $(WEB_PACKAGES)
ifeq ($(WEB_ICON_TOOL),)
	cmake -S . -B $(WEB_ICON_BUILD_DIR) -DCRENDOX_TESTS=OFF >/dev/null
	cmake --build $(WEB_ICON_BUILD_DIR) --target crendox-icon -j $(JOBS)
endif
	emcmake cmake -S . -B $(WEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DCRENDOX_TESTS=OFF \
	    -DCMAKE_CROSSCOMPILING_EMULATOR="$$(command -v node)" $(WEB_HOST_FILES) $(WEB_CMAKE_FLAGS) \
	    -DCRENDOX_ICON_TOOL="$(or $(WEB_ICON_TOOL),$(CURDIR)/$(WEB_ICON_BUILD_DIR)/tools/icon/crendox-icon)" >/dev/null
	cmake --build $(WEB_BUILD_DIR) --target crendox-site -j $(JOBS)

web-deps:
	@tools/ensure-deps $(WEB_PACKAGES) $(WEB_TEST_PACKAGES)

# The page's figures in headless Chromium: transfer, load to first frame, main-thread time.
bench-web: web
	@tools/ensure-deps $(WEB_TEST_PACKAGES)
	node bench/web_page.mjs $(WEB_BUILD_DIR)/site --chromium "$$(command -v chromium)"

serve-web: web
	@echo "Open http://localhost:$(WEB_PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD_DIR)/site $(WEB_PORT)

# DESTDIR stages the install elsewhere; the manifest lets `make uninstall` remove exactly it.
install: build
	cmake -S . -B $(BUILD_DIR) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD_DIR) --target install

uninstall:
	@test -f $(BUILD_DIR)/install_manifest.txt || { echo "Nothing was installed from $(BUILD_DIR)."; exit 1; }
	{ cat $(BUILD_DIR)/install_manifest.txt; echo; } | sed '/^$$/d; s|^|$(DESTDIR)|' | xargs -d '\n' rm -fv

package: build
	@tools/ensure-deps $(PACKAGE_PACKAGES)
	cd $(BUILD_DIR) && cpack -G DEB

deps:
	@tools/ensure-deps $(BUILD_PACKAGES)

test-deps: deps
	@tools/ensure-deps $(TEST_PACKAGES)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check:
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

# Only the sources this build compiles: the browser's need emscripten's headers, and one of the
# window's two X11 files is left out by the other.
lint: build
	clang-tidy -p $(BUILD_DIR) --quiet $$(git ls-files 'src/*.cpp' | \
		while read -r file; do grep -q "\"$(CURDIR)/$$file\"" $(BUILD_DIR)/compile_commands.json && echo $$file; done)

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-bench $(BUILD_DIR)-asan $(WEB_BUILD_DIR) $(WEB_ICON_BUILD_DIR) $(FUZZ_DIR)
