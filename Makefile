# A thin layer over CMake. `make run` builds the two programs and starts the editor; `make test`
# builds and runs every test. Each target first makes sure the Debian packages it needs are
# there (scripts/packages.sh installs them when run as root).
#
# Folders: build/ holds the programs as make run builds them (no tests, warnings shown but not
# fatal, so a newer compiler still builds them); build-test/ and build-asan/ are make test's,
# with warnings as errors and the tests; build-deb/ is make deb's. make test never reconfigures
# build/, so nothing make run built is built again there.

BUILD      := build
TEST_BUILD := build-test
ASAN_BUILD := build-asan
DEB_BUILD  := build-deb
DEMO_GAME  := $(BUILD)/demo-game

.PHONY: run build test bench fuzz deb install clean

$(BUILD)/build.ninja:
	@scripts/packages.sh run
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWEAPON_EDITOR_TESTS=OFF

build: $(BUILD)/build.ninja
	@scripts/packages.sh run
	cmake --build $(BUILD)

# GAME is the game directory to edit; without it the demo game is used, made on first use.
# GAME reaches the script byte for byte: it is not exported (make would expand the $ signs of a
# value given on its command line when it exports it), and RUN_GAME is its unexpanded text,
# which the shell reads from the environment, so neither make nor the shell reads its quotes,
# backquotes, $ signs or line breaks.
# RUN_GAME is worked out before `unexport GAME`, which would give GAME an origin of its own.
run: export RUN_GAME := $(if $(filter undefined,$(origin GAME)),$(DEMO_GAME),$(value GAME))
unexport GAME
run: build
	@scripts/run-editor.sh $(BUILD) "$$RUN_GAME" "$(DEMO_GAME)"

# Warnings count as errors here, on the compilers the project is built with. ctest runs four times
# as many tests at once as there are cores: most end-to-end tests spend their time waiting on a
# screen (on two cores, four a core ran the two builds' tests in 32 and 97 seconds, two a core in
# 56 and 148, the processors mostly idle in the first).
CORES := $(shell nproc)
JOBS  := $(shell echo $$(( $(CORES) * 4 )))
# Both builds keep line tables only (-g1): a failure's backtrace and a sanitizer's report still
# name file and line, and the full debug information took a third of the compile time. The
# sanitizer build parses GoogleTest once per test binary (precompiled headers); build-test goes
# without, so that clang-tidy can read its compile commands and each file is compiled on its own
# includes.
TEST_CONFIGURE := -G Ninja -DWEAPON_EDITOR_TESTS=ON -DWEAPON_EDITOR_WERROR=ON
$(TEST_BUILD)/build.ninja:
	@scripts/packages.sh test
	cmake -S . -B $(TEST_BUILD) $(TEST_CONFIGURE) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
$(ASAN_BUILD)/build.ninja:
	@scripts/packages.sh test
	cmake -S . -B $(ASAN_BUILD) $(TEST_CONFIGURE) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DWEAPON_EDITOR_SANITIZE=ON -DWEAPON_EDITOR_TEST_PCH=ON

test: $(TEST_BUILD)/build.ninja $(ASAN_BUILD)/build.ninja
	@scripts/packages.sh test
	cmake --build $(TEST_BUILD)
	cmake --build $(ASAN_BUILD)
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/leak_suppressions.txt \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

# The benchmarks are built beside the tests (the same flags); CMake is run again to find
# Google Benchmark once it is installed.
bench: $(TEST_BUILD)/build.ninja
	@scripts/packages.sh bench
	cmake $(TEST_BUILD) >/dev/null
	cmake --build $(TEST_BUILD) --target benchmarks
	bench/run.sh $(TEST_BUILD)

# Runs every fuzz target for a minute (clang with libFuzzer, its own build folder).
fuzz:
	@scripts/packages.sh fuzz
	fuzz/run.sh 60

# The Debian package, built from a copy of the tree so that everything it makes stays in
# build-deb/: weapon-editor_VERSION_ARCH.deb there.
deb:
	@scripts/packages.sh deb
	scripts/build-deb.sh $(DEB_BUILD)

# Installs both programs, stripped, their manual pages, the README and the licence under
# PREFIX; DESTDIR, when set, is put in front of every path (for packaging), as cmake --install
# takes it from the environment.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(ASAN_BUILD) $(DEB_BUILD) build-web build-windows build-fuzz build-ci-*

# The editor in a web page: `make web` builds the static site into build-web/site, `make web-run`
# serves it on 127.0.0.1, `make test-web` runs the page in headless Chromium and compares it
# with the terminal editor. Each first installs the packages it needs (emscripten, the font,
# Chromium, node and npm) and the tests' npm packages into web/tests.
WEB_BUILD := build-web
WEB_SITE  := $(WEB_BUILD)/site
WEB_FONT  := /usr/share/fonts/X11/misc/ter-u16n_ibm437.pcf.gz
WEB_PORT  ?= 8080
# Debian's emscripten runs its tools with Debian's node modules (acorn).
WEB_ENV   := NODE_PATH=/usr/share/nodejs

.PHONY: web web-run test-web bench-web

web:
	@scripts/packages.sh web
	$(WEB_ENV) emcmake cmake -S web -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD)
	mkdir -p $(WEB_SITE)
	cp web/page/*.html web/page/app.js web/page/editor_host.js web/page/game_folder.js \
	  web/page/key_map.js web/page/screen.js web/page/offline.js \
	  $(WEB_BUILD)/editor.js $(WEB_BUILD)/editor.wasm $(WEB_SITE)/
	python3 web/tools/pcf_font.py $(WEB_FONT) $(WEB_SITE)/font.bin
	cp /usr/share/doc/xfonts-terminus-dos/copyright $(WEB_SITE)/font-licence.txt

web-run: web
	node web/tests/serve.mjs $(WEB_SITE) $(WEB_PORT)

test-web: web $(TEST_BUILD)/build.ninja
	@scripts/packages.sh test
	cmake --build $(TEST_BUILD) --target web-reference-screens weapon-table
	cd web/tests && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
	node --test web/tests/unit/
	WEB_SITE=$(WEB_SITE) REFERENCE=$(TEST_BUILD)/web/web-reference-screens \
	  WEAPON_TABLE=$(TEST_BUILD)/weapon-table \
	  node --test --test-concurrency=1 web/tests/browser/

# The page's figures: first frame, key to frame, sizes (the terminal editor's are make bench's).
bench-web: web
	cd web/tests && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
	WEB_SITE=$(WEB_SITE) node web/tests/bench_page.mjs

# The Windows programs, cross-built with mingw-w64 into WINDOWS_BUILD/weapon-editor-windows.zip;
# test-windows runs their unit tests, weapon-table.exe beside the Linux one and the editor in a
# console, all under wine, headless, in a wine prefix of the build folder's own.
WINDOWS_BUILD := build-windows
.PHONY: windows windows-packages test-windows

windows-packages:
	@scripts/packages.sh windows

$(WINDOWS_BUILD)/build.ninja: | windows-packages
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release

windows: windows-packages $(WINDOWS_BUILD)/build.ninja
	cmake -S . -B $(WINDOWS_BUILD) -DWEAPON_EDITOR_WERROR=ON >/dev/null
	cmake --build $(WINDOWS_BUILD)
	scripts/windows-zip.sh $(WINDOWS_BUILD)

test-windows: windows build
	tests/windows/run.sh $(BUILD) $(WINDOWS_BUILD)

