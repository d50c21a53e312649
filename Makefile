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

# Warnings count as errors here, on the compilers the project is built with.
test: packages $(BUILD)/build.ninja $(ASAN_BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DWEAPON_EDITOR_WERROR=ON >/dev/null
	cmake -S . -B $(ASAN_BUILD) -DWEAPON_EDITOR_WERROR=ON >/dev/null
	cmake --build $(BUILD)
	cmake --build $(ASAN_BUILD)
	ctest --test-dir $(BUILD) --output-on-failure -j4
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/leak_suppressions.txt \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j4

# The benchmarks need packages of their own; CMake is run again to find Google Benchmark.
bench: build
	@scripts/packages.sh bench
	cmake $(BUILD) >/dev/null
	cmake --build $(BUILD)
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

test-web: web build
	cd web/tests && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
	node --test web/tests/unit/
	WEB_SITE=$(WEB_SITE) REFERENCE=$(BUILD)/web/web-reference-screens \
	  node --test --test-concurrency=1 web/tests/browser/

# The page's figures: first frame, key to frame, sizes (the terminal editor's are make bench's).
bench-web: web
	cd web/tests && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
	WEB_SITE=$(WEB_SITE) node web/tests/bench_page.mjs
