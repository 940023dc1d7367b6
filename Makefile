# Quick start: `make play` and `make test`. Everything else wraps CMake.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=

.PHONY: all deps build play test test-release test-asan layers format-check bench check fuzz format clean

all: build

deps:
	@./scripts/install-deps

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

# Only the game: the tests and benchmarks are built by `make test` and `make bench`.
play: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target purro
	./$(BUILD)/purro

test: deps layers format-check test-release test-asan

# Every folder under src/ (engine and game) includes only its own or lower layers.
layers:
	./scripts/check-layers

# Every C++ file as clang-format (.clang-format) writes it; `make format` fixes the others.
format-check:
	./scripts/check-format

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPURRO_SANITIZE=ON -DPURRO_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

bench: deps build
	./$(BUILD)/purro_bench

check: deps build
	./$(BUILD)/purro check

# libFuzzer targets built with clang, ASan and UBSan; each runs FUZZ_SECONDS (default 20).
# A crash input is kept in fuzz/regressions/<target>/, which the test suite replays.
FUZZ_SECONDS ?= 20
fuzz:
	@./scripts/install-deps --fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) ./scripts/run-fuzz

format:
	git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' \
	  | xargs -0 -P $(JOBS) -n 16 clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
