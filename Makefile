# make run   — install what is missing, build, start the game in a window
# make test  — install what is missing, build, run every test (SANITIZE=1 for address/UB sanitizers,
#              TOOLCHAIN=clang or clang-libc++ for another compiler and standard library)
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# ARCH=arm64: a cross build for 64-bit Arm in its own folder, its tests run under qemu (cmake/aarch64-linux-gnu.cmake).
DEPS_SCRIPT := tools/install-deps.sh
TEST_LP_THREADS := 0
ifeq ($(ARCH),arm64)
BUILD_DIR := build-arm64
# Emulated, the software GL driver's rasteriser is the slow part of every drawing test: a few threads each.
TEST_LP_THREADS := 4
DEPS_SCRIPT := tools/install-deps-arm64.sh
CMAKE_FLAGS += -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake -DKORVANTH_BENCH=OFF
else ifneq ($(ARCH),)
$(error ARCH=$(ARCH): the builds are the host's (no ARCH) and arm64)
endif
# TOOLCHAIN=gcc (GCC and libstdc++, the default), clang (clang and libstdc++) or clang-libc++ (clang and LLVM's
# libc++, the phone's compiler and standard library); each in its own build folder. The sanitizer build is
# clang-libc++ unless told otherwise, so that every CI run builds and tests with both compilers and libraries.
ifeq ($(SANITIZE),1)
TOOLCHAIN ?= clang-libc++
endif
TOOLCHAIN ?= gcc
ifeq ($(TOOLCHAIN),gcc)
else ifeq ($(TOOLCHAIN),clang)
BUILD_DIR := build-clang
CMAKE_FLAGS += -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
else ifeq ($(TOOLCHAIN),clang-libc++)
BUILD_DIR := build-libcxx
# Debian's Google Benchmark is built against libstdc++.
CMAKE_FLAGS += -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVANTH_LIBCXX=ON -DKORVANTH_BENCH=OFF
else
$(error TOOLCHAIN=$(TOOLCHAIN): the toolchains are gcc, clang and clang-libc++)
endif
ifneq ($(ARCH),)
ifneq ($(TOOLCHAIN),gcc)
$(error ARCH=$(ARCH) builds with the cross GCC only (TOOLCHAIN=gcc))
endif
endif
ifeq ($(SANITIZE),1)
BUILD_DIR := $(BUILD_DIR)-sanitize
CMAKE_FLAGS += -DKORVANTH_SANITIZE=ON -DKORVANTH_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
endif

.PHONY: deps configure build run install test bench fuzz fuzz-run format format-check clean

deps:
	@$(DEPS_SCRIPT)

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/app/korvanth $(ARGS)

# make install PREFIX=DIR: a folder that runs on its own (DIR/bin/korvanth, its data in DIR/share/korvanth).
PREFIX ?= $(CURDIR)/dist
install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Leak reports skip what the system's GL driver keeps for the life of the process (tools/lsan.supp).
export LSAN_OPTIONS := suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS := print_stacktrace=1

# Tests run in parallel, each with its own software GL: llvmpipe rasterises on the calling thread instead of
# starting a thread per core in every process (which also keeps LeakSanitizer's exit-time check from
# tripping over the driver's threads).
test: build
	@cd $(BUILD_DIR) && SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=$${SDL_AUDIODRIVER:-dummy} \
		LP_NUM_THREADS=$${LP_NUM_THREADS:-$(TEST_LP_THREADS)} ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/bench/*_bench; do echo "== $$b"; $$b; done

# libFuzzer targets (fuzz/) with clang, address and UB sanitizers, in their own build folder; fuzz-run runs each
# for FUZZ_SECONDS.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 15
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DKORVANTH_FUZZ=ON -DKORVANTH_BENCH=OFF \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz

fuzz-run: fuzz
	@tools/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

format-check: deps
	@git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

clean:
	@rm -rf build build-sanitize build-clang build-clang-sanitize build-libcxx build-libcxx-sanitize build-fuzz build-arm64
