# Drives CMake; every real rule lives in the CMake files.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all packages configure build demo test clean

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

clean:
	rm -rf $(BUILD)
