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

demo: build
	scripts/demo $(BUILD)

# The pages of what the libraries draw, as PNG files in gallery/ with gallery/index.md.
gallery: build
	$(BUILD)/bin/gallery -o gallery

clean:
	rm -rf $(BUILD)
