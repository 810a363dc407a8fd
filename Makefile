# Drives CMake; every real rule lives in the CMake files.
BUILD ?= build
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
BENCH_BUILD ?= build-release
BENCH_RUNS ?= 5

.PHONY: all packages configure build demo test install bench clean

all: build

packages:
	@scripts/ensure-packages.sh

configure: packages
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

demo: build
	@scripts/demo.sh $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure

# The programs into $(PREFIX)/bin, their manual pages into $(PREFIX)/share/man/man1.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Times both programs on large synthetic fonts and Debian's Unifont, next to
# Debian's converters, in a Release build of its own.
bench:
	@scripts/ensure-packages.sh python3 pcf2bdf xfonts-utils xfonts-unifont
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DFONTPROBES_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD)
	python3 bench/run_bench.py --build $(BENCH_BUILD) --runs $(BENCH_RUNS)

clean:
	rm -rf $(BUILD)
