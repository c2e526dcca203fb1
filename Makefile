# The two commands a new user runs: `make play` and `make test` (./play and ./test do the same on a
# machine that has no make yet).
JOBS ?= $(shell nproc)
BUILD ?= build

.PHONY: deps configure build play test asan fuzz bench clean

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

# Sanitizer run: any AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer report fails its
# test. The GL driver's own leaks are named in cmake/lsan.supp (its modules stay loaded, see
# cmake/KeepModulesLoaded.cpp); nothing else is let through. The one retry, for a test whose leak
# checker crashed before it could check anything, is in scripts/sanitizer-ctest.sh.
# intercept_tls_get_addr=0: GCC 12's sanitizer runtime takes a thread-local block of a loaded library
# (the GL driver has them) whose address ends in 0x010 for one laid out by a glibc older than 2.25 and
# reads a range from the 16 bytes before it; the leak checker's tracer then dies on that range at exit
# ("Tracer caught signal 11"), the same way each run for a given test. Without the interceptor such
# blocks are not scanned for pointers, which only the driver's own (suppressed) allocations live in.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp:print_suppressions=0
asan: deps
	@[ -f build-asan/build.ninja ] || cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	$(SANITIZER_ENV) bash scripts/sanitizer-ctest.sh build-asan --output-on-failure -j $(JOBS) --timeout 900

# Fuzzing: each target under fuzz/ for FUZZ_SECONDS (clang is installed for it).
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/deps.sh fuzz
	@[ -f build-fuzz/build.ninja ] || cmake --preset fuzz
	cmake --build build-fuzz --target fuzzers -j $(JOBS)
	bash scripts/fuzz.sh $(FUZZ_SECONDS) build-fuzz

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)

clean:
	rm -rf $(BUILD) build-asan build-fuzz
