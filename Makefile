# Front door: `make test` and `make run` install what is missing, configure, build and run.
JOBS ?= $(shell nproc)
CTEST_ARGS ?=

.PHONY: all deps configure build test test-default test-asan bench fuzz fuzz-run run clean

all: build

deps:
	@./tools/install_deps.sh deps/debian-packages.txt

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

test: test-default test-asan

test-default: configure
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS) $(CTEST_ARGS)

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS) $(CTEST_ARGS)

bench: build
	@for b in build/bin/bench_*; do echo "== $$b"; $$b; done

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS (default 10) over its seeds; see tools/fuzz_run.sh.
fuzz-run: fuzz
	./tools/fuzz_run.sh

# The demo program of examples/: translated, packed into a host executable and run (in a
# window when there is a display, else offscreen, printing the path of its picture).
run: build
	@./examples/run_demo.sh build

clean:
	rm -rf build build-debug build-asan build-fuzz
