# The two commands a player or a developer needs: `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: deps build play test test-release test-asan bench soak clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: build
	./build/release/knife-game play

test: test-release test-asan

test-release: build
	ctest --preset release -j $(JOBS)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

# Long random play under the sanitizers, SOAK_MINUTES long (default an hour).
SOAK_MINUTES ?= 60
soak: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target liveness_soak
	./build/asan/tests/liveness_soak $(SOAK_MINUTES)

clean:
	rm -rf build
