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
# The browser of the web page's tests, where there is one.
CHROMIUM ?= $(shell command -v chromium || command -v chromium-browser)
# The jobs of tools/setup.sh for the target asked for.
NEEDS = build
SETUP = bash tools/setup.sh

.PHONY: all setup build program test run bench package install clean \
        sanitize tsan fuzz coverage reproducible lint web web-serve web-bench python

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

# The browser tests run where a Chromium is found: the page is built
# first, and CTest drives it (tests/web).
# ctest --preset runs the tests of the preset's own build directory
# whatever --test-dir names (CMake 3.25), so BUILD's tests are run with
# the test preset's settings given here.
TEST_ENV_sanitize = UBSAN_OPTIONS=print_stacktrace=1
TEST_ENV_tsan = TSAN_OPTIONS=halt_on_error=1
test: NEEDS = test $(if $(CHROMIUM),web)
test: build $(if $(CHROMIUM),web)
	env $(TEST_ENV_$(PRESET)) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The Python package as a wheel in $(BUILD)/python, for Debian's Python:
# pip install it into any environment of that Python. Configured again,
# so that a build directory made before pybind11 was there finds it.
python: NEEDS = python
python: setup $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target python_wheel
	@ls $(BUILD)/python/chiasm-*.whl

run: program
	@"$(BUILD)/chiasm"

bench: NEEDS = batch $(if $(CHROMIUM),web)
bench: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target bench
	$(if $(CHROMIUM),$(MAKE) web-bench)

# The static site, built with Emscripten in WEB_BUILD: the page, its
# scripts and style, and the engine as WebAssembly. Debian's emscripten
# finds its JavaScript optimizer's acorn through NODE_PATH.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
# Only the warnings setting carries over: the other flags are the native
# builds' own.
WEB_CMAKE_FLAGS = $(filter -DCHIASM_WERROR%,$(CMAKE_FLAGS))

$(WEB_BUILD)/CMakeCache.txt: | setup
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release $(WEB_CMAKE_FLAGS)

web: NEEDS = web
web: setup $(WEB_BUILD)/CMakeCache.txt
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target site

# Serves the site on this machine alone.
web-serve: web
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD)/site $(WEB_PORT)

# The page in headless Chromium against the native programs on one thread.
web-bench: NEEDS = batch web
web-bench: build web
	node tests/web/bench.mjs --site $(WEB_BUILD)/site --batch $(BUILD)/chiasm-batch \
	  --dialogue $(BUILD)/chiasm --chromium $(CHROMIUM)

# The install and the packages hold the page, built first in WEB_BUILD;
# the native build is told where (configured again, so that a build
# directory made before names it).
NAME_SITE = cmake -S . -B $(BUILD) -DCHIASM_WEB_SITE=$(abspath $(WEB_BUILD))/site $(CMAKE_FLAGS) >/dev/null

# The Debian package and the tarball, in BUILD.
package: NEEDS = package
package: build web
	$(NAME_SITE)
	cmake --build $(BUILD) --target package

# Into PREFIX, or the prefix the build was configured with.
install: NEEDS = web
install: build web
	$(NAME_SITE)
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
