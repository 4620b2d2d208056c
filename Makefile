# Two entry points for a fresh clone: `make run` and `make test`. Each
# first has tools/setup.sh install what it needs and is missing. Every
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
# The jobs of tools/setup.sh for the target asked for.
NEEDS = build
SETUP = bash tools/setup.sh

.PHONY: all setup build program test run bench package install clean \
        sanitize tsan fuzz coverage reproducible lint

all: build

setup:
	@$(SETUP) $(NEEDS)

$(BUILD)/CMakeCache.txt: | setup
	cmake --preset $(PRESET) -B $(BUILD) $(CMAKE_FLAGS)

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The calculator alone: neither the tests nor GoogleTest are needed.
program: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target chiasm

test: NEEDS = test
test: build
	ctest --preset $(PRESET) --test-dir $(BUILD) -j $(JOBS)

run: program
	@"$(BUILD)/chiasm"

bench: NEEDS = batch
bench: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target bench

# The Debian package and the tarball, in BUILD.
package: NEEDS = package
package: build
	cmake --build $(BUILD) --target package

# Into PREFIX, or the prefix the build was configured with.
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test PRESET=sanitize BUILD=build-sanitize NEEDS="test checked" \
	  CMAKE_FLAGS="$(COMPILER) $(CMAKE_FLAGS)"

# The whole suite under ThreadSanitizer: the estimate runs worker threads.
tsan:
	$(MAKE) test PRESET=tsan BUILD=build-tsan NEEDS="test checked" \
	  CMAKE_FLAGS="$(COMPILER) $(CMAKE_FLAGS)"

# Each libFuzzer target for FUZZ_SECONDS; the corpus stays in build-fuzz.
fuzz:
	@$(SETUP) checked
	cmake --preset fuzz $(COMPILER) $(CMAKE_FLAGS)
	cmake --build --preset fuzz -j $(JOBS)
	bash fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# Line and function coverage of console/, likelihood/ and batch/ by the whole suite.
coverage:
	@$(SETUP) test checked
	CLANG=$(or $(CLANG),clang++) JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" bash tools/coverage.sh build-coverage

# The transcripts from gcc -O0, gcc -O3 -march=native and clang -O2 builds.
reproducible:
	@$(SETUP) checked
	JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" bash tools/reproducible.sh

# The code's layout (.clang-format) and static checks (.clang-tidy).
lint:
	@$(SETUP) lint
	bash tools/lint.sh build-lint $(JOBS)

clean:
	rm -rf $(BUILD)
