# The two commands a player or a developer needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
# Tests run two a core: the windowed ones spend most of their time waiting for frames on the clock, which leaves
# the core to another test.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
# The build's own output, without make's Entering/Leaving lines around every folder.
MAKEFLAGS += --no-print-directory

# Executions of each fuzz target in make test, and seconds of each in make fuzz.
FUZZ_RUNS ?= 20000
FUZZ_SECONDS ?= 60
# Measured: the game target alone in a fresh clone, taskset -c 0,1 make game, on a busy machine (177 s).
FIRST_BUILD = 3 minutes on two cores

.PHONY: web deps deps-game game build play test test-release asan-build test-asan test-fuzz fuzz fuzz-build bench soak format format-check clean
.PHONY: web-serve web-test web-test-run web-test-deps test-web-if-built web-figures

# Every C++ file of ours, for the formatter.
SOURCES = $(shell find src tests bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null)

# A build folder configured by an older checkout with make's generator: cmake will not switch it to Ninja, so its
# cache goes and the next configure starts it again (a full build).
regenerate = if [ -f build/$(1)/CMakeCache.txt ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' build/$(1)/CMakeCache.txt; then \
  echo "build/$(1) was made with make's generator; configuring it again with Ninja"; \
  rm -rf build/$(1)/CMakeCache.txt build/$(1)/CMakeFiles; fi

deps:
	@bash scripts/install-deps.sh

# Only what the game itself needs: no compilers for the fuzzers, no test or benchmark libraries.
deps-game:
	@bash scripts/install-deps.sh --game

# Everything: the game, every test program and benchmark.
build: deps
	@$(call regenerate,release)
	@cmake --preset release -DKNIFE_BUILD_TESTS=ON -DKNIFE_BUILD_BENCH=ON >/dev/null
	@cmake --build --preset release -j $(JOBS)

# The game alone (a first configure leaves the tests out; after make test they stay configured but are not built
# here): what make play and ./knife-game build.
game: deps-game
	@$(call regenerate,release)
	@[ -f build/release/CMakeCache.txt ] || cmake --preset release -DKNIFE_BUILD_TESTS=OFF -DKNIFE_BUILD_BENCH=OFF >/dev/null
	@[ -x build/release/knife-game ] || echo "game: the first build takes about $(FIRST_BUILD); later builds take seconds"
	@cmake --build --preset release --target knife-game -j $(JOBS)

# The game says in its own line why it cannot open a window (status 1); make adds nothing after it.
play: game
	@status=0; ./build/release/knife-game play || status=$$?; [ $$status -le 1 ] || exit $$status

# Two builds: the release build (gcc) and the sanitizer build (clang, ASan + UBSan), which holds the fuzz targets too.
test: format-check test-release test-asan test-fuzz test-web-if-built

# The code as .clang-format states it: `make format` rewrites, `make format-check` (part of test) refuses a difference.
format: deps
	@clang-format -i $(SOURCES)

format-check: deps
	@clang-format --dry-run --Werror $(SOURCES) && echo "format: every file as .clang-format says"

test-release: build
	ctest --preset release -j $(TEST_JOBS)
	@JOBS=$(JOBS) bash scripts/run-tests-shuffled.sh build/release

# The sanitizer build: clang with AddressSanitizer and UndefinedBehaviorSanitizer, every test and the fuzz targets,
# in build/asan.
asan-build: deps
	@$(call regenerate,asan)
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

test-asan: asan-build
	ctest --preset asan -j $(TEST_JOBS)

# The fuzz targets alone (libFuzzer, in the sanitizer build; the game's code there has the fuzzer's coverage).
fuzz-build: deps
	@$(call regenerate,asan)
	@cmake --preset asan >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

# A bounded run of each fuzz target over its seeds, side by side (docs/fuzzing.md).
test-fuzz: fuzz-build
	@bash fuzz/run.sh runs $(FUZZ_RUNS)

# Fuzzing for as long as asked: make fuzz FUZZ_SECONDS=600
fuzz: fuzz-build
	@bash fuzz/run.sh seconds $(FUZZ_SECONDS)

bench: build
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

# Under the sanitizers: SOAK_KILLS kills of a saving process at random moments, each followed by a
# load that must give the latest or the previous record, then SOAK_MINUTES of random play.
SOAK_MINUTES ?= 60
SOAK_KILLS ?= 1000
soak: deps
	@$(call regenerate,asan)
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	KNIFE_SAVE_KILLS=$(SOAK_KILLS) ./build/asan/tests/test_economy --gtest_filter='SaveCrashTest.*'
	./build/asan/tests/liveness_soak $(SOAK_MINUTES)

# The game for a browser, in build/web/ (docs/web.md); its libraries are built once, under build/web-deps/.
web:
	@bash scripts/build-web.sh

clean:
	rm -rf build

# The web build served over HTTP on this machine's loopback address; WEB_HOST=0.0.0.0 lets a phone on the same
# network in, PORT=8080 fixes the port (else a free one).
web-serve:
	@[ -f build/web/index.html ] || $(MAKE) --no-print-directory web
	@python3 scripts/web-serve.py

# The browser test (tests/web): headless Chromium from the system plays the web build; its picture goes to
# build/web-test/web.png (WEB_SCREENSHOT=FILE puts it elsewhere). `make test` runs it only when build/web exists.
web-test: web
	@$(MAKE) --no-print-directory web-test-run

# Every browser test file (tests/web/*-test.mjs), each to its end; the run fails if one did.
web-test-run: web-test-deps
	@status=0; for test in tests/web/*-test.mjs; do node $$test || status=1; done; exit $$status

# playwright-core from the lock file; it brings no browser of its own.
web-test-deps:
	@bash scripts/install-deps.sh --web
	@[ -d tests/web/node_modules/playwright-core ] || \
	  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)

# The web build's figures in docs/web.md: download size, a phone's first and repeat visit on a phone network (bytes,
# time to the main scene, the loading bar), an offline reload, frame times of the minute of play.
web-figures: web web-test-deps
	@node tests/web/figures.mjs

test-web-if-built:
	@if [ -f build/web/index.html ]; then $(MAKE) --no-print-directory web-test-run; \
	else echo "web-test: skipped, there is no web build in build/web (make web-test builds and runs it)"; fi
