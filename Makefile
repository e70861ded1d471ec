# Front door: `make test` and `make run` install what is missing, configure, build and run.
JOBS ?= $(shell nproc)
# Tests run half again as many at once as there are jobs: many of them wait on a child, a
# database server or an X server, and the waiting ones leave their core to the others.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 3 / 2 + 1 )))
CTEST_ARGS ?=

# One compiler cache for every checkout on the machine: paths under this checkout's root are
# hashed relative to it, the build folder is left out of the hash and the compiler is known by
# its content, so a clone in another folder (CI's) gets what the developer's build compiled
# and recompiles only what differs. The precompiled headers are cached too (pch_defines,
# time_macros; their digests are hashed in their place, see CMakeLists.txt). Set here for the
# build, whatever ccache's own configuration says. A compile the cache misses runs the compiler
# once: the headers it read come from its dependency file (depend mode), not from a separate
# preprocessor run, which cost a build from nothing a tenth of its time; a hit is found as before.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_COMPILERCHECK := content
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DEPEND := 1

.PHONY: all deps configure build build-plain build-asan test test-default test-asan bench fuzz fuzz-run run clean

all: build

deps:
	@./tools/install_deps.sh deps/debian-packages.txt

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

# `make test` runs every test once: the plain half all but those labelled `sanitized`, which the
# sanitized half runs. `make build` and `ctest --preset default` build and run every test plain.
test: test-default test-asan

# The plain half: what the build makes but the benchmarks and the sanitized half's test programs
# (the target kv_plain; see CMakeLists.txt).
build-plain: configure
	@cmake --build --preset default -j $(JOBS) --target kv_plain

test-default: build-plain
	ctest --preset default -j $(TEST_JOBS) -LE sanitized $(CTEST_ARGS)

# The sanitized half: what reads outside input or runs programs (the target kv_sanitized, the
# tests labelled `sanitized`; see CMakeLists.txt).
build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

test-asan: build-asan
	ctest --preset asan -j $(TEST_JOBS) $(CTEST_ARGS)

bench: build
	@for b in build/bin/bench_*; do echo "== $$b"; $$b; done

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS (default 10) over its seeds, FUZZ_JOBS at a time; see
# tools/fuzz_run.sh.
fuzz-run: fuzz
	./tools/fuzz_run.sh

# The demo program of examples/: translated, packed into a host executable and run (in a
# window when there is a display, else offscreen, printing the path of its picture).
run: build
	@./examples/run_demo.sh build

clean:
	rm -rf build build-debug build-asan build-fuzz
