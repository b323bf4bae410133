# The set-up commands of a fresh machine: `make test` and `make demo`. `make test-sanitize`
# runs the tests on a sanitized build, each with the sanitizers' options of
# cmake/sanitizers.cmake; `make fuzz` needs clang, which it installs.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
# How long `make fuzz` runs each harness.
SECONDS ?= 60

.PHONY: all deps configure build test demo gallery clean test-sanitize fuzz

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The demo builds only what it runs: kymora, the module and the framework library it loads.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target kymora
	scripts/demo $(BUILD)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target sanitized_tests
	cd $(SANITIZE_BUILD) && ctest -L sanitized --output-on-failure -j $(JOBS)

# The harnesses and the libraries they read with, built by clang with libFuzzer's coverage; the
# fuzz script is checked with a harness made to be slow before it runs them.
fuzz:
	scripts/install-deps fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTAVRIN_SANITIZE=ON -DTAVRIN_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_harnesses
	scripts/check-fuzz $(FUZZ_BUILD)
	scripts/fuzz $(FUZZ_BUILD) $(SECONDS)

# The pages of what the libraries draw, as PNG files in gallery/ with gallery/index.md.
gallery: build
	$(BUILD)/bin/gallery -o gallery

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
