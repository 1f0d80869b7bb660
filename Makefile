# Thin driver over CMake. `make demo` and `make test` are all a newcomer needs. Each first
# installs the Debian packages it needs and names them (scripts/ensure-deps.sh): `make demo`
# only the build's, `make test` also the tools the tests run.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
TSAN_DIR ?= build-tsan
PACKAGE_DIR ?= build-package
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# AUTO: the unit tests are built where GoogleTest is installed; the test targets insist on them.
UNIT_TESTS ?= AUTO

.PHONY: all build demo test unit-test sanitize-test tsan-test install package bench fuzz format \
	deps test-deps

all: build

# g++, cmake, make and libncurses-dev.
deps:
	@scripts/ensure-deps.sh build

# The build's packages and GoogleTest, tmux, chromium, tidy, lintian, fp-compiler, ...
test-deps:
	@scripts/ensure-deps.sh test

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
		-DQUILLMARK_UNIT_TESTS=$(UNIT_TESTS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

demo: build
	@cd examples && ../$(BUILD_DIR)/quillmark demo.pas ../$(BUILD_DIR)/demo.lst /INCLUDE:ON
	@echo "Listing written to $(BUILD_DIR)/demo.lst"

unit-test: test-deps
	@$(MAKE) --no-print-directory build UNIT_TESTS=ON
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

sanitize-test: test-deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUILLMARK_SANITIZE=ON \
		-DQUILLMARK_SIMD=OFF -DQUILLMARK_UNIT_TESTS=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# The tests of the threads' work under ThreadSanitizer: the threaded unit tests and the
# end-to-end cases with two and with four threads.
tsan-test: test-deps
	@cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMARK_TSAN=ON \
		-DQUILLMARK_UNIT_TESTS=ON >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS)
	@cd $(TSAN_DIR) && ctest --output-on-failure -j $(JOBS) \
		-R '(Thread|WriteBehind|OutputFile|PieceScan|Shard|PiecesOnManyThreads)|^e2e[.]threads[24][.]'

test: unit-test sanitize-test tsan-test

install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package:
	@scripts/ensure-deps.sh package
	@scripts/build-package.sh $(PACKAGE_DIR) $(BUILD_DIR) $(JOBS)

bench: build
	@scripts/bench.sh

fuzz:
	@scripts/fuzz.sh

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')
