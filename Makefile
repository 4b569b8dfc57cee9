# The two set-up commands (see README.md): `make run` and `make test`.
# Each installs what is missing, configures and builds before it does its work.
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN  ?= build-asan
TSAN  ?= build-tsan
FUZZ  ?= build-fuzz
CMAKE_GEN := -G Ninja

.PHONY: all deps build run test test-main test-asan test-tsan test-fuzz bench format clean

all: build

deps:
	@tools/install-deps.sh

# Configure once; later builds re-run CMake by themselves when a list file changes.
$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DMK_CORE_ONLY=ON -DMK_SANITIZE=address

$(TSAN)/CMakeCache.txt: | deps
	cmake -S . -B $(TSAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMK_CORE_ONLY=ON -DMK_SANITIZE=thread

# The fuzz tree, which also builds the renderer with its embedded GLSL, is made by CMake's
# default generator, Unix Makefiles, as `cmake -S . -B b && cmake --build b` makes a tree: so
# the suite shows that generator builds too, at no cost of its own.
FUZZ_GEN := -G "Unix Makefiles"
$(FUZZ)/CMakeCache.txt: | deps
	cmake -S . -B $(FUZZ) $(FUZZ_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMK_CORE_ONLY=ON \
	    -DMK_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only the game and its data are built; the game starts in its own directory, where it keeps
# its settings and history. Without a display it says so in one line (run it as
# `xvfb-run make run` then).
run: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target mulkevan
	@cd $(BUILD)/bin && exec ./mulkevan

test: test-main test-asan test-tsan test-fuzz

test-main: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

# The window-free core again, under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) -j $(JOBS) -L core --output-on-failure

# The programs that use threads, under ThreadSanitizer.
test-tsan: deps $(TSAN)/CMakeCache.txt
	cmake --build $(TSAN) -j $(JOBS)
	ctest --test-dir $(TSAN) -j $(JOBS) --output-on-failure --no-tests=ignore

# Each fuzzer for a bounded time from its seed corpus.
test-fuzz: deps $(FUZZ)/CMakeCache.txt
	cmake --build $(FUZZ) -j $(JOBS)
	ctest --test-dir $(FUZZ) -j $(JOBS) -L fuzz --output-on-failure

bench: build
	cmake --build $(BUILD) --target bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(FUZZ)
