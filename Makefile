# Harbor Cipher: every set-up step lives here, so a fresh Debian machine needs only
# `make run` or `make test`.

SHELL := /bin/bash
.DEFAULT_GOAL := build

BUILD_DIR := build
UI_DIST := $(BUILD_DIR)/ui-dist
SHELL_BUILD := $(BUILD_DIR)/shell
NATIVE_BUILD := $(BUILD_DIR)/native
FUZZ_BUILD := $(BUILD_DIR)/fuzz
# Seconds each fuzzer runs: briefly in `make test`, at length in `make fuzz`.
FUZZ_SMOKE_SECONDS ?= 15
FUZZ_SECONDS ?= 1800
APP := $(SHELL_BUILD)/harbor-cipher
# Where `make install` puts the programs; DESTDIR stages the install elsewhere.
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

APT_PACKAGES := \
  build-essential cmake ninja-build pkg-config clang-format clang-tidy \
  libgtk-4-dev libx11-dev libwebkitgtk-6.0-dev libbrotli-dev libgtest-dev \
  libssl-dev nlohmann-json3-dev libcli11-dev libarchive-dev libglib2.0-dev clang libclang-rt-dev \
  xvfb xauth xdotool xclip x11-utils imagemagick librsvg2-bin dbus-x11 dbus-daemon dbus-bin procps fonts-dejavu-core \
  openbox wmctrl stress-ng unicode-data \
  chromium webkit2gtk-driver \
  dpkg-dev desktop-file-utils appstream shared-mime-info libglib2.0-bin lintian \
  exfatprogs exfat-fuse \
  at-spi2-core python3-pyatspi debootstrap

# Only the benchmarks need these: what they compare hcipher with, and what they measure and
# count with.
BENCH_PACKAGES := age gnupg openssl time bc

NODE_MIN := 20.19.0

# Debian 13 is tested in a root of its own under build/, made by tools/debian-root from Debian's
# archive and kept while its package list stays the same. The sources are shared with this
# machine; the build folder and the page's packages are the root's own.
DEBIAN13 := $(BUILD_DIR)/debian13
DEBIAN13_PACKAGES := $(APT_PACKAGES) nodejs npm
IN_DEBIAN13 := tools/debian-root enter --bind $(CURDIR):$(CURDIR) \
  --bind $(abspath $(DEBIAN13)/build):$(CURDIR)/build \
  --bind $(abspath $(DEBIAN13)/node_modules):$(CURDIR)/node_modules $(DEBIAN13)/root --
# A machine that is itself Debian 13 tests it with the rest.
ON_DEBIAN13 := $(filter 13.%,$(shell cat /etc/debian_version 2>/dev/null))

.PHONY: deps apt-deps bench-deps node-deps ui shell build run test test-shell test-native \
  test-hcipher test-fuzz test-ui test-e2e test-windows test-beside-windows test-app test-install test-webdriver fuzzers fuzz \
  test-here test-release install-root debian13-root test-debian13 package-debian13 bench-debian13 install package bench format format-check lint tidy clean

deps: apt-deps node-deps

# One query for every package, so a machine with all of them installed passes at once.
apt-deps bench-deps: PACKAGES = $(if $(filter bench-deps,$@),$(BENCH_PACKAGES),$(APT_PACKAGES))
apt-deps bench-deps:
	@installed=" $$(dpkg-query -W -f='$${db:Status-Status}:$${Package} ' $(PACKAGES) 2>/dev/null) "; \
	missing=$$(for p in $(PACKAGES); do [[ "$$installed" == *" installed:$$p "* ]] || echo "$$p"; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

node-deps: node_modules/.package-lock.json

node_modules/.package-lock.json: package-lock.json
	@command -v node >/dev/null || { echo "Node.js $(NODE_MIN) or newer is required" >&2; exit 1; }
	@node -e 'const [a,b,c]=process.versions.node.split(".").map(Number),[x,y,z]="$(NODE_MIN)".split(".").map(Number);process.exit(a>x||(a===x&&(b>y||(b===y&&c>=z)))?0:1)' \
	  || { echo "Node.js $(NODE_MIN) or newer is required (found $$(node --version))" >&2; exit 1; }
	npm ci --no-audit --no-fund
	@touch $@

# Each step below is a file made from the files it reads, so it runs only when one of them changed.
# A removed file changes no remaining file's time; the listing of a step's files changes instead,
# and is rewritten only then.
$(BUILD_DIR)/%.list: FORCE
	@mkdir -p $(@D); printf '%s\n' $(LISTED_$*) | cmp -s - $@ || printf '%s\n' $(LISTED_$*) >$@
FORCE:

# The type check reads the TypeScript of every folder tsconfig.json includes; the page build,
# everything under ui/ (Tailwind scans it all for class names) and the packages.
LISTED_typed := $(shell find ui tests bench tools -type f \
  \( -name '*.ts' -o -name '*.tsx' -o -name '*.json' \))
LISTED_page := $(shell find ui -type f)
UI_CONFIG := package.json tsconfig.json vite.config.ts node_modules/.package-lock.json
TYPE_CHECK := $(BUILD_DIR)/type-check.stamp
UI_PAGE := $(UI_DIST)/index.html

ui: $(TYPE_CHECK) $(UI_PAGE)

# Incremental: what it learnt of the files that did not change is kept beside the stamp.
$(TYPE_CHECK): $(LISTED_typed) $(BUILD_DIR)/typed.list $(UI_CONFIG)
	npx tsc --noEmit -p tsconfig.json --incremental --tsBuildInfoFile $(TYPE_CHECK:.stamp=.tsbuildinfo)
	@touch $@

# Rebuilt pages need no fresh type check, but a failing one stops them.
$(UI_PAGE): $(LISTED_page) $(BUILD_DIR)/page.list $(UI_CONFIG) | $(TYPE_CHECK)
	npx vite build --logLevel warn

# CMake reconfigures itself when a CMakeLists.txt changes; it is run here only for a new tree or
# changed options. A new tree is built with Ninja, which finds nothing to do in a fraction of a
# second where make's recursion takes several; a tree configured before keeps its generator.
# $(call configure,<tree>,<options>): the recipe of a tree's configured.stamp.
configure = cmake -S . -B $(1) $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja) $(2) >/dev/null \
  && touch $@

LISTED_cmake-options := -DCMAKE_BUILD_TYPE=Release -DHC_UI_DIST=$(abspath $(UI_DIST)) \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
CONFIGURED := $(BUILD_DIR)/configured.stamp

$(CONFIGURED): $(BUILD_DIR)/cmake-options.list
	$(call configure,$(BUILD_DIR),$(LISTED_cmake-options))

# The root project builds the window into $(SHELL_BUILD) and hcipher into $(NATIVE_BUILD); its own
# build knows what each program reads.
shell: apt-deps ui $(CONFIGURED)
	cmake --build $(BUILD_DIR) -j $(JOBS)

build: deps ui shell

run: build
	$(APP)

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# build/harbor-cipher_<version>_<arch>.deb, installed under /usr.
package: build
	cd $(BUILD_DIR) && cpack --config CPackConfig.cmake

# Every release this machine can test: its own, and Debian 13 in a root where it is Debian 12.
test: test-here $(if $(ON_DEBIAN13),,test-debian13)

# The checks and the tests without a window run two at a time: most use one core, the fuzzers
# for a fixed time each. The window tests mostly wait on the window and leave a core idle:
# clang-tidy, minutes of one core, and then the page's tests in Chromium run beside them on it.
# Each step's output is shown whole once it ends.
test-here: build
	$(MAKE) --no-print-directory -j 2 --output-sync=target format-check lint test-shell test-native \
	  test-hcipher test-fuzz test-ui
	$(MAKE) --no-print-directory -j 2 test-windows test-beside-windows JOBS=1

# What runs on every release: the programs as built there, and everything that starts the window.
# The formatter and the linters give their verdict on Debian 12 alone, with its clang 14; the page
# and its tests in Chromium are the same bytes on every release.
test-release: build
	$(MAKE) --no-print-directory -j 2 --output-sync=target test-shell test-native test-hcipher
	$(MAKE) --no-print-directory test-windows JOBS=1

debian13-root:
	tools/debian-root make $(DEBIAN13)/root trixie $(DEBIAN13_PACKAGES)
	@mkdir -p $(DEBIAN13)/build $(DEBIAN13)/node_modules

test-debian13: debian13-root
	$(IN_DEBIAN13) make -C $(CURDIR) --no-print-directory test-release

# build/debian13/build/harbor-cipher_<version>_<arch>.deb, its dependencies those of Debian 13.
package-debian13: debian13-root
	$(IN_DEBIAN13) make -C $(CURDIR) --no-print-directory package

test-windows:
	$(MAKE) --no-print-directory test-app test-install test-webdriver

test-beside-windows:
	$(MAKE) --no-print-directory tidy test-e2e

test-shell:
	cd $(SHELL_BUILD) && ctest --output-on-failure

test-native:
	cd $(NATIVE_BUILD) && ctest --output-on-failure

test-hcipher:
	npx vitest run --config tests/hcipher/vitest.config.ts

# The readers under libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, built with
# Debian's clang in a tree of their own.
# Configured, like the main tree, only when new or when its options change.
LISTED_fuzz-options := -DHC_FUZZERS=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
FUZZ_CONFIGURED := $(FUZZ_BUILD)/configured.stamp

$(FUZZ_CONFIGURED): $(BUILD_DIR)/fuzz-options.list | apt-deps
	$(call configure,$(FUZZ_BUILD),$(LISTED_fuzz-options))

fuzzers: apt-deps $(FUZZ_CONFIGURED)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

test-fuzz: fuzzers
	bash native/fuzz/run.sh $(abspath $(FUZZ_BUILD)) $(FUZZ_SMOKE_SECONDS)

fuzz: fuzzers
	bash native/fuzz/run.sh $(abspath $(FUZZ_BUILD)) $(FUZZ_SECONDS)

test-ui:
	npx vitest run

test-e2e: ui
	npx vitest run --config tests/e2e/vitest.config.ts

test-app:
	npx vitest run --config tests/app/vitest.config.ts

# A root of this machine's release with nothing installed, for the package to be installed into.
RELEASE := $(shell . /etc/os-release 2>/dev/null && echo $$VERSION_CODENAME)
install-root:
	tools/debian-root make $(BUILD_DIR)/clean-$(RELEASE)/root $(RELEASE)

test-install: install-root
	npx vitest run --config tests/install/vitest.config.ts

test-webdriver:
	npx vitest run --config tests/webdriver/vitest.config.ts

# Each benchmark keeps its figures for the table of releases in $(FIGURES).
FIGURES := $(BUILD_DIR)/bench-figures.jsonl
THIS_RELEASE := Debian $(firstword $(subst ., ,$(shell cat /etc/debian_version 2>/dev/null)))

bench: build bench-deps
	@rm -f $(FIGURES)
	@for script in bench/*.sh bench/*.ts; do [ -e "$$script" ] || continue; \
	  [ "$$script" != bench/releases.ts ] || continue; echo "== $$script"; \
	  case "$$script" in *.sh) bash "$$script" ;; \
	    *.ts) BENCH_FIGURES=$(abspath $(FIGURES)) npx tsx "$$script" ;; esac; done
	$(if $(ON_DEBIAN13),,@$(MAKE) --no-print-directory bench-debian13)

# The window's idle and start-up figures on Debian 13, printed beside this machine's.
bench-debian13: debian13-root
	$(IN_DEBIAN13) make -C $(CURDIR) --no-print-directory build
	$(IN_DEBIAN13) bash -c 'cd $(CURDIR) && rm -f $(FIGURES) && for script in idleWindow shell; do \
	  echo "== Debian 13: bench/$$script.ts"; \
	  BENCH_FIGURES=$(CURDIR)/$(FIGURES) npx tsx bench/$$script.ts || exit 1; done'
	@echo "== the window on each release"
	@npx tsx bench/releases.ts "$(THIS_RELEASE)=$(FIGURES)" \
	  "Debian 13=$(DEBIAN13)/$(FIGURES)"

format:
	npx prettier --write .
	find shell native -name '*.cpp' -o -name '*.h' | xargs -r clang-format -i

format-check:
	npx prettier --check .
	find shell native -name '*.cpp' -o -name '*.h' | xargs -r clang-format --dry-run --Werror

# TypeScript's recommended rules everywhere, React's rules of hooks over the page.
lint: node-deps
	npx eslint --max-warnings 0 .

# clang-tidy's checks of .clang-tidy over the programs' sources, with the build's compile commands.
tidy:
	@[ -f $(BUILD_DIR)/compile_commands.json ] || $(MAKE) --no-print-directory shell
	@# Only findings are shown: each run also counts the warnings it left unshown.
	set -o pipefail; find shell/src native/src -name '*.cpp' \
	  | xargs -P $(JOBS) -n 8 clang-tidy -p $(BUILD_DIR) --quiet 2>&1 | { grep -v ' warnings\? generated\.$$' || true; }

# The roots' files belong to root.
clean:
	$(if $(wildcard $(BUILD_DIR)/*/root.made),$(SUDO)) rm -rf $(BUILD_DIR)
