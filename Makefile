# The two commands a new user needs: `make run` and `make test`. CMake does the building.

BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

BUILD_PACKAGES := cmake make g++ pkg-config libncurses-dev libsdl2-dev libx11-dev libpng-dev console-data
TEST_PACKAGES := googletest libgtest-dev libgmock-dev tmux xvfb xauth groff-base desktop-file-utils appstream
BENCH_PACKAGES := libbenchmark-dev xvfb

.PHONY: build run run-window test bench deps test-deps install uninstall package format format-check lint clean

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/crendox

run-window: build
	./$(BUILD_DIR)/crendox-window

test: test-deps build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: deps
	@tools/ensure-deps $(BENCH_PACKAGES)
	cmake -S . -B $(BUILD_DIR)-bench -DCMAKE_BUILD_TYPE=Release -DCRENDOX_BENCH=ON -DCRENDOX_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD_DIR)-bench -j $(JOBS)
	$(BUILD_DIR)-bench/bench/crendox-bench-hot
	$(BUILD_DIR)-bench/bench/crendox-bench-report

# DESTDIR stages the install elsewhere; the manifest lets `make uninstall` remove exactly it.
install: build
	cmake -S . -B $(BUILD_DIR) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD_DIR) --target install

uninstall:
	@test -f $(BUILD_DIR)/install_manifest.txt || { echo "Nothing was installed from $(BUILD_DIR)."; exit 1; }
	{ cat $(BUILD_DIR)/install_manifest.txt; echo; } | sed '/^$$/d; s|^|$(DESTDIR)|' | xargs -d '\n' rm -fv

package: build
	cd $(BUILD_DIR) && cpack -G DEB

deps:
	@tools/ensure-deps $(BUILD_PACKAGES)

test-deps: deps
	@tools/ensure-deps $(TEST_PACKAGES)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check:
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

lint: build
	clang-tidy -p $(BUILD_DIR) --quiet $$(git ls-files 'src/*.cpp')

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-bench $(BUILD_DIR)-asan
