# The two set-up commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run build test deps deps-test deps-bench bench fuzz fuzz-build soak sanitized clean install
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
SOAK_MINUTES ?= 60
SOAK_SEED ?= 1

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUELLMAR_TESTS=OFF
	cmake --build build -j $(JOBS)

run: build
	cd build/game && ./quellmar

# The Release build into $(DESTDIR)$(PREFIX): bin/quellmar, share/quellmar/Graphics, the menu entry
# and the icon.
install: build
	DESTDIR="$(if $(DESTDIR),$(abspath $(DESTDIR)))" cmake --install build --prefix "$(PREFIX)"

sanitized: deps-test
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELLMAR_SANITIZE=ON -DQUELLMAR_TESTS=ON
	cmake --build build-test -j $(JOBS)

test: sanitized
	cd build-test && ctest --output-on-failure -j $(JOBS)
	tools/soak.sh build-test 3 $(SOAK_SEED)
	tools/soak.sh build-test 8 $(SOAK_SEED) --autopilot
	$(MAKE) fuzz-build
	tools/run-fuzz.sh build-fuzz 3

# Medians of 5 repetitions, then the table of ratios to BM_MemcpyPage (tools/bench_table.py).
bench: deps-bench
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUELLMAR_TESTS=OFF
	cmake --build build -j $(JOBS) --target quellmar-bench
	./build/quellmar-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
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

deps:
	@tools/install-deps.sh

deps-test:
	@tools/install-deps.sh xvfb xauth clang libclang-rt-dev clang-format

# SDL2_gfx is the peer of the rotation benchmark; the game itself does not use it.
deps-bench:
	@tools/install-deps.sh libsdl2-gfx-dev python3

clean:
	rm -rf build build-test build-fuzz
