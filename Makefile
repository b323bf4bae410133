# The set-up commands of a fresh machine: `make test` and `make demo`. `make test-sanitize`
# runs the tests on a sanitized build; `make fuzz` needs clang, which it installs.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
# How long `make fuzz` runs each harness.
SECONDS ?= 60

# Any sanitizer report fails the test that provoked it; leaks are reported at exit, but for
# those of the system's libraries listed in cmake/lsan_suppressions.txt.
# The leak check also follows pointers kept in memory the address checker marks unusable
# (use_poisoned): a test process loads and unloads the module hundreds of times, and by its
# exit a large block placed where an unloaded module's globals were can carry the runtime's
# redzone marks over live records. With those words skipped, the strings they point to were
# reported lost now and then.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan_suppressions.txt:use_poisoned=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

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
	cd $(SANITIZE_BUILD) && $(SANITIZER_ENV) ctest -L sanitized --output-on-failure -j $(JOBS)

# The harnesses and the libraries they read with, built by clang with libFuzzer's coverage.
fuzz:
	scripts/install-deps fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTAVRIN_SANITIZE=ON -DTAVRIN_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_harnesses
	$(SANITIZER_ENV) scripts/fuzz $(FUZZ_BUILD) $(SECONDS)

# The pages of what the libraries draw, as PNG files in gallery/ with gallery/index.md.
gallery: build
	$(BUILD)/bin/gallery -o gallery

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
