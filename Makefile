# Two entry points for a fresh clone: `make run` and `make test`.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Checked builds: clang, each in its own build-* directory.
CLANG ?= clang++
FUZZ_SECONDS ?= 60
CHECKED = -DCMAKE_CXX_COMPILER=$(CLANG) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1

.PHONY: all build test run bench clean sanitize tsan fuzz coverage reproducible

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@./$(BUILD)/chiasm

bench: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target bench

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	UBSAN_OPTIONS=print_stacktrace=1 $(MAKE) test BUILD=build-sanitize \
	  CMAKE_FLAGS="$(CHECKED) -DCHIASM_SANITIZE=address,undefined $(CMAKE_FLAGS)"

# The whole suite under ThreadSanitizer: the estimate runs worker threads.
tsan:
	TSAN_OPTIONS=halt_on_error=1 $(MAKE) test BUILD=build-tsan \
	  CMAKE_FLAGS="$(CHECKED) -DCHIASM_SANITIZE=thread $(CMAKE_FLAGS)"

# Each libFuzzer target for FUZZ_SECONDS; the corpus stays in build-fuzz.
fuzz:
	cmake -S . -B build-fuzz $(CHECKED) -DCHIASM_SANITIZE=address,undefined -DCHIASM_FUZZ=ON \
	  -DCHIASM_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	bash fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# Line and function coverage of console/ and likelihood/ by the whole suite.
coverage:
	CLANG=$(CLANG) JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" bash tools/coverage.sh build-coverage

# The transcripts from gcc -O0, gcc -O3 -march=native and clang -O2 builds.
reproducible:
	JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" bash tools/reproducible.sh

clean:
	rm -rf $(BUILD)
