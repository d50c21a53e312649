# A thin layer over CMake: `make run` starts the editor, `make test` runs every test.
# Both first make sure the Debian packages are there (installing them when run as root).

BUILD      := build
ASAN_BUILD := build-asan
DEMO_GAME  := $(BUILD)/demo-game
GAME       ?= $(DEMO_GAME)

.PHONY: run test build build-asan packages bench fuzz clean

packages:
	@scripts/packages.sh

$(BUILD)/build.ninja: | packages
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja: | packages
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWEAPON_EDITOR_SANITIZE=ON

build: packages $(BUILD)/build.ninja
	cmake --build $(BUILD)

build-asan: packages $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD)

# GAME is the game directory to edit; only the demo game is made when it is not there.
# GAME reaches the script through the environment, byte for byte: neither the shell nor make
# reads its quotes, backquotes or $ signs.
run: export RUN_GAME := $(if $(filter file,$(origin GAME)),$(DEMO_GAME),$(value GAME))
run: build
	@scripts/run-editor.sh $(BUILD) "$$RUN_GAME" "$(DEMO_GAME)"

# Warnings count as errors here, on the compilers the project is built with. ctest runs twice as
# many tests at once as there are cores: most end-to-end tests spend their time waiting on a screen.
CORES := $(shell nproc)
JOBS  := $(shell echo $$(( $(CORES) * 2 )))
test: packages $(BUILD)/build.ninja $(ASAN_BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DWEAPON_EDITOR_WERROR=ON >/dev/null
	cmake -S . -B $(ASAN_BUILD) -DWEAPON_EDITOR_WERROR=ON >/dev/null
	cmake --build $(BUILD)
	cmake --build $(ASAN_BUILD)
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/leak_suppressions.txt \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

# The benchmarks need packages of their own; CMake is run again to find Google Benchmark.
bench: build
	@scripts/packages.sh bench
	cmake $(BUILD) >/dev/null
	cmake --build $(BUILD) --target benchmarks
	bench/run.sh $(BUILD)

# Runs every fuzz target for a minute (clang with libFuzzer, its own build folder).
fuzz: packages
	fuzz/run.sh 60

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz build-ci-*

# Installs both programs and their manual pages under PREFIX; DESTDIR, when set, is put in front
# of every path (for packaging), as cmake --install takes it from the environment.
PREFIX ?= /usr/local
.PHONY: install
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
