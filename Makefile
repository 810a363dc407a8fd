# Drives CMake; every real rule lives in the CMake files.
BUILD ?= build
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
BENCH_BUILD ?= build-release
BENCH_RUNS ?= 5
BENCH_PROGRAMS ?=
BENCH_AGAINST ?=
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

# Sanitizer reports end the program that makes them, so a test that triggers
# one fails; the same options reach the programs the tests run.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all packages configure build demo test install uninstall package source-package bench clean \
	test-sanitize sanitize-build real-fonts fuzz

all: build

packages:
	@scripts/ensure-packages.sh

CONFIGURE = cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

# What the package build needs beyond the build's own packages.
PACKAGE_TOOLS = debhelper
# What make test needs beyond the build: the package build and its checks
# (lintian, hardening-check of devscripts) for the package test, man and
# bash-completion for the install tests, pngcheck for fontsheet's images,
# pcf2bdf and xfonts-base for the README's examples and fontcheck --fix on real
# fonts, patch for its --diff, jq for the manual page's examples.
TEST_PACKAGES = $(PACKAGE_TOOLS) lintian devscripts man-db bash-completion pngcheck \
	pcf2bdf xfonts-base jq patch

configure: packages
	$(CONFIGURE)

build: configure
	cmake --build $(BUILD)

demo: build
	@scripts/demo.sh $(BUILD)

test: build
	@scripts/ensure-packages.sh $(TEST_PACKAGES)
	ctest --test-dir $(BUILD) --output-on-failure

# The whole test suite built with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer, in a build folder of its own.
test-sanitize: sanitize-build
	@scripts/ensure-packages.sh $(TEST_PACKAGES)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure

sanitize-build:
	@scripts/ensure-packages.sh clang libclang-rt-14-dev
	CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DFONTPROBES_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD)

# Every PCF font of Debian's bitmap font packages through the sanitizer build
# of binprobe, then through fontsheet, whose images are read back and compared
# with binprobe's reports, then their pcf2bdf output through fontcheck --fix
# and --diff; installs the packages when run as root.
real-fonts: sanitize-build
	@scripts/ensure-packages.sh pngcheck
	$(SANITIZER_ENV) tests/real_fonts/sweep.sh $(SANITIZE_BUILD)/binprobe/binprobe
	$(SANITIZER_ENV) tests/real_fonts/sheet_sweep.sh $(SANITIZE_BUILD)
	@scripts/ensure-packages.sh pcf2bdf patch
	$(SANITIZER_ENV) tests/real_fonts/fix_sweep.sh $(SANITIZE_BUILD)

# Each libFuzzer target for FUZZ_SECONDS on its seed corpus.
fuzz:
	@scripts/ensure-packages.sh clang libclang-rt-14-dev python3
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DFONTPROBES_FUZZ=ON -DFONTPROBES_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD)
	scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The programs into $(PREFIX)/bin, their manual pages into $(PREFIX)/share/man/man1,
# fontcheck's completion into $(PREFIX)/share/bash-completion/completions. It
# builds what is not built yet and installs; it sets nothing up, so no package
# is installed: a build folder it has to make is configured with what is there.
install: | $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD)
	cmake --install $(BUILD) --prefix $(PREFIX)

$(BUILD)/CMakeCache.txt:
	$(CONFIGURE)

# What make install put under $(DESTDIR)$(PREFIX), found by installing the
# build again into a scratch folder; it builds nothing and sets nothing up.
uninstall:
	cmake -DBUILD=$(BUILD) -DPREFIX=$(PREFIX) -DDESTDIR=$(DESTDIR) -P packaging/uninstall.cmake

# The Debian binary package (dpkg-buildpackage -b) or source package (-S) of
# this tree, built in a copy of it under $(PACKAGE_DIR), where they land.
PACKAGE_DIR ?= $(BUILD)/package
package:
	@scripts/ensure-packages.sh $(PACKAGE_TOOLS)
	scripts/build-package.sh $(PACKAGE_DIR) -b -Jauto

source-package:
	@scripts/ensure-packages.sh $(PACKAGE_TOOLS)
	scripts/build-package.sh $(PACKAGE_DIR) -S

# Measures the programs against their targets (against cat of their own
# reports, peak memory, all installed fonts, linearity), then times them on
# large synthetic fonts and Debian's Unifont next to Debian's converters and
# compares zlib with libdeflate, in a Release build of its own.
# BENCH_PROGRAMS=DIR measures the programs in DIR instead (a build folder, or
# a folder holding the three programs) with the tools of this build.
# BENCH_AGAINST=DIR only times each program against the one in DIR, pair by
# pair on Unifont's four forms.
bench:
	@scripts/ensure-packages.sh python3 pcf2bdf xfonts-utils xfonts-unifont xfonts-base \
		xfonts-75dpi xfonts-100dpi xfonts-terminus libdeflate-dev
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DFONTPROBES_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD)
	python3 bench/run_bench.py --build $(BENCH_BUILD) --runs $(BENCH_RUNS) \
		$(if $(BENCH_PROGRAMS),--programs $(BENCH_PROGRAMS)) \
		$(if $(BENCH_AGAINST),--against $(BENCH_AGAINST))

# Every build folder that the targets above make.
clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
