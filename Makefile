# The two set-up commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run build test check deps deps-test deps-bench bench fuzz fuzz-build soak sanitized clean web web-test web-bench \
	deps-web deps-web-test install uninstall
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
SOAK_MINUTES ?= 60
SOAK_SEED ?= 1

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUELLMAR_TESTS=OFF
	cmake --build build -j $(JOBS)

run: build
	cd build/game && ./quellmar

# The Release build into $(DESTDIR)$(PREFIX): bin/quellmar, share/quellmar/Graphics, the menu entry,
# the icons, the manual page, the metainfo, share/doc/quellmar. Every file put down and every folder
# made is listed in build/install-manifest.txt, which `make uninstall` undoes.
INSTALL_MANIFEST = build/install-manifest.txt
install: build
	tools/install-tree.sh install build "$(PREFIX)" "$(if $(DESTDIR),$(abspath $(DESTDIR)))" $(INSTALL_MANIFEST)

uninstall:
	tools/install-tree.sh uninstall $(INSTALL_MANIFEST)

SANITIZED_CONFIGURE = cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELLMAR_SANITIZE=ON -DQUELLMAR_TESTS=ON
sanitized: deps-test
	$(SANITIZED_CONFIGURE)
	cmake --build build-test -j $(JOBS)

# The quick loop after a change: the sanitized build of the unit tests and what they run (the game
# and its art) only, then the unit tests all in one process and the include and format gates
# (ctest's label check). The folder is configured only the first time.
check: deps-test
	@[ -f build-test/CMakeCache.txt ] || $(SANITIZED_CONFIGURE)
	cmake --build build-test -j $(JOBS) --target quellmar_tests
	cd build-test && ctest -L check -j $(JOBS) --output-on-failure

# Every test: the three builds (sanitized, fuzzer, browser; the browser's art and its native
# comparison come from the sanitized build), then one ctest run of all of them on both processors:
# the labels unit, program, window, soak (the random-play soaks), web (Chromium) and fuzz (each
# fuzz target for 3 s). The compiler cache serves any object another clone has built.
test: sanitized fuzz-build deps-web-test
	$(MAKE) --no-print-directory web WEB_NATIVE=build-test
	cd build-test && SOAK_SEED=$(SOAK_SEED) ctest --output-on-failure -j $(JOBS)

# Medians of 5 repetitions, then the table of ratios to BM_MemcpyPage (tools/bench_table.py).
# The benchmarks run on the last processor alone (taskset), so the scheduler does not move them.
BENCH_PIN ?= $(shell command -v taskset >/dev/null && echo taskset -c $$(( $$(nproc) - 1 )))

bench: deps-bench
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUELLMAR_TESTS=OFF
	cmake --build build -j $(JOBS) --target quellmar-bench
	$(BENCH_PIN) ./build/quellmar-bench --benchmark_repetitions=15 --benchmark_min_time=0.1 \
	  --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true \
	  --benchmark_out=build/bench.json --benchmark_out_format=json
	python3 tools/bench_table.py build/bench.json

fuzz-build: deps-test
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELLMAR_FUZZ=ON -DQUELLMAR_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS)

fuzz: fuzz-build
	tools/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)

# Random play through the sanitizer build: SOAK_MINUTES of program clock with the script's keys,
# then as long again with the built-in pilot flying (tools/soak.sh).
soak: sanitized
	tools/soak.sh build-test $(SOAK_MINUTES) $(SOAK_SEED)
	tools/soak.sh build-test $(SOAK_MINUTES) $(SOAK_SEED) --autopilot

# Building and playing need only the compiler, CMake, SDL2, libsndfile and ENet; the test and
# benchmark libraries and tools come with make test and make bench.
deps:
	@tools/install-deps.sh

deps-test:
	@tools/install-deps.sh libgtest-dev libbenchmark-dev xvfb xauth xdotool clang libclang-rt-dev \
	  clang-format ccache libxml2-utils appstream groff-base desktop-file-utils

# SDL2_gfx is the peer of the rotation benchmark; the game itself does not use it.
deps-bench:
	@tools/install-deps.sh libbenchmark-dev libsdl2-gfx-dev python3

# The browser build (Debian's emscripten): build-web/ holds index.html, page.js, touch.js,
# quellmar.js, quellmar.wasm and quellmar.data (the art from the native generator), the last two also
# gzipped, and favicon.png. Emscripten's optimizer needs Debian's node modules.
# WEB_NATIVE=build-test takes the art and icon from the sanitized build instead (make test).
WEB_ENV = NODE_PATH=/usr/share/nodejs
WEB_NATIVE ?= build
NATIVE_CONFIGURE_build = cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUELLMAR_TESTS=OFF
NATIVE_CONFIGURE_build-test = [ -f build-test/CMakeCache.txt ] || $(SANITIZED_CONFIGURE)
web: deps-web
	$(NATIVE_CONFIGURE_$(WEB_NATIVE))
	cmake --build $(WEB_NATIVE) -j $(JOBS) --target art icon
	$(WEB_ENV) emcmake cmake -S . -B build-web-obj -DCMAKE_BUILD_TYPE=Release \
	  -DQUELLMAR_ART_DIR=$(CURDIR)/$(WEB_NATIVE)/game/Graphics -DQUELLMAR_ICON=$(CURDIR)/$(WEB_NATIVE)/quellmar.png \
	  -DQUELLMAR_WEB_DIR=$(CURDIR)/build-web
	$(WEB_ENV) cmake --build build-web-obj -j $(JOBS) --target quellmar_web web_page

# The browser tests in Debian's headless Chromium, against the native headless game of the Release
# build (same art): only what they need is built. (make test runs them through ctest, label web,
# against the sanitized build's program.)
web-test: deps-web-test web
	cmake --build build -j $(JOBS) --target quellmar
	node tests/web/web_test.mjs build-web build/game/quellmar build/game/Graphics build-web-test

# A two-player frame (the scene of BM_Frame2P) in Chromium and natively, with their ratio.
web-bench: deps-web-test web
	cmake --build build -j $(JOBS) --target frame-bench
	$(WEB_ENV) cmake --build build-web-obj -j $(JOBS) --target frame_bench_web
	node tests/web/frame_bench.mjs build-web-obj/bench build/frame-bench build/game

deps-web:
	@tools/install-deps.sh emscripten

# playwright-core drives Debian's Chromium; it never downloads a browser of its own.
deps-web-test: deps-web
	@tools/install-deps.sh chromium nodejs
	@command -v npm >/dev/null || tools/install-deps.sh npm
	@$(MAKE) --no-print-directory tests/web/node_modules/.package-lock.json

tests/web/node_modules/.package-lock.json: tests/web/package-lock.json
	cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund

clean:
	rm -rf build build-test build-fuzz build-web build-web-obj build-web-test
