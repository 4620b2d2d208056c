# Two entry points for a fresh clone: `make run` and `make test`. Every
# build is configured from a preset of CMakePresets.json; BUILD moves the
# build directory and CMAKE_FLAGS adds to the preset's settings.
PRESET ?= release
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Checked builds: clang, each in its own build-* directory. CLANG replaces
# the presets' clang++.
CLANG ?=
FUZZ_SECONDS ?= 60
COMPILER = $(if $(CLANG),-DCMAKE_CXX_COMPILER=$(CLANG))

.PHONY: all build program test run bench clean sanitize tsan fuzz coverage reproducible

all: build

$(BUILD)/CMakeCache.txt:
	cmake --preset $(PRESET) -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The calculator alone: neither the tests nor GoogleTest are needed.
program: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target chiasm

test: build
	ctest --preset $(PRESET) --test-dir $(BUILD) -j $(JOBS)

run: program
	@"$(BUILD)/chiasm"

bench: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target bench

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test PRESET=sanitize BUILD=build-sanitize CMAKE_FLAGS="$(COMPILER) $(CMAKE_FLAGS)"

# The whole suite under ThreadSanitizer: the estimate runs worker threads.
tsan:
	$(MAKE) test PRESET=tsan BUILD=build-tsan CMAKE_FLAGS="$(COMPILER) $(CMAKE_FLAGS)"

# Each libFuzzer target for FUZZ_SECONDS; the corpus stays in build-fuzz.
fuzz:
	cmake --preset fuzz $(COMPILER) $(CMAKE_FLAGS)
	cmake --build --preset fuzz -j $(JOBS)
	bash fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# Line and function coverage of console/ and likelihood/ by the whole suite.
coverage:
	CLANG=$(or $(CLANG),clang++) JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" bash tools/coverage.sh build-coverage

# The transcripts from gcc -O0, gcc -O3 -march=native and clang -O2 builds.
reproducible:
	JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" bash tools/reproducible.sh

clean:
	rm -rf $(BUILD)
