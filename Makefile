# The two commands a new user runs: `make play` and `make test` (./play and ./test do the same on a
# machine that has no make yet).
JOBS ?= $(shell nproc)
BUILD ?= build

.PHONY: deps configure build play test asan bench clean

deps:
	@bash scripts/deps.sh

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake --preset default

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Playing needs the game alone, not the test programs or the tools.
play: configure
	@cmake --build $(BUILD) --target metro-patrol -j $(JOBS)
	./$(BUILD)/metro-patrol $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

asan: deps
	@[ -f build-asan/build.ninja ] || cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS) --timeout 900

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)

clean:
	rm -rf $(BUILD) build-asan
