# The two set-up commands of a fresh machine: `make test` and `make demo`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test demo gallery clean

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

# The pages of what the libraries draw, as PNG files in gallery/ with gallery/index.md.
gallery: build
	$(BUILD)/bin/gallery -o gallery

clean:
	rm -rf $(BUILD)
