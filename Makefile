# The two commands: `make test` builds the four builds (win32, native,
# native-asan, native32) and runs every test but valgrind's (`make memcheck`);
# `make demo` runs the reference host on the sample images.
.PHONY: all setup test demo dist bench fuzz memcheck win32 native native-asan native32 clean

FUZZ_SECONDS ?= 60
# Tests run side by side, one per core: those that open windows have a Wine
# prefix and a virtual display of their own.
CTEST_JOBS ?= $(shell nproc)

all: test

setup:
	@./scripts/setup.sh

win32: setup
	cmake --preset win32
	cmake --build --preset win32

native-asan: setup
	cmake --preset native-asan
	cmake --build --preset native-asan

native: setup
	cmake --preset native
	cmake --build --preset native

# 32 bits, the module for the 386; its module tests run under qemu-i386 as
# the Pentium II, the Pentium III and the Core 2 Duo, and as this machine's
# processor. The last lines say which text scanner each of them got.
native32: setup
	cmake --preset native32
	cmake --build --preset native32

test: win32 native-asan native native32
	ctest --preset win32 -j$(CTEST_JOBS)
	ctest --preset native-asan -j$(CTEST_JOBS)
	ctest --preset native -j$(CTEST_JOBS) -LE memcheck
	ctest --preset native32 -j$(CTEST_JOBS)
	@tail -qn 1 build/native32/tests/module_tests_on_*.log

# Only the module and the reference host, not the tests and the benchmark.
demo: setup
	cmake --preset win32
	cmake --build --preset win32 --target demo_host
	./scripts/demo.sh

# The release archive dist/K32PNM-<version>.zip: the module as the tests run
# it, its debug file, the install text and SHA256SUMS.
dist: setup
	cmake --preset win32
	cmake --build --preset win32 --target dist

bench: native win32
	./scripts/bench.sh $(BENCH_ARGS)

# The module tests and the fuzz replays under valgrind's memcheck, which sees
# uninitialised reads that AddressSanitizer does not; .ci/run runs it after
# `make test`.
memcheck: native
	ctest --preset native -j$(CTEST_JOBS) -L memcheck

# `make fuzz` runs every fuzz target for FUZZ_SECONDS (fuzz/run.sh); `make -j4
# fuzz` runs them side by side. The import targets get the dictionary and the
# corpus of real files (tests/corpus) besides their seeds.
FUZZ_IMPORT_FORMATS := pbm pgm ppm
FUZZ_RUNS := $(FUZZ_IMPORT_FORMATS:%=fuzz-%) fuzz-write fuzz-sequence
.PHONY: fuzz-build $(FUZZ_RUNS)

fuzz: $(FUZZ_RUNS)

fuzz-build: setup
	cmake --preset native-fuzz
	cmake --build --preset native-fuzz --target write_fuzzer sequence_fuzzer \
	    $(FUZZ_IMPORT_FORMATS:%=import_%_fuzzer)

$(FUZZ_IMPORT_FORMATS:%=fuzz-%): fuzz-%: fuzz-build
	@fuzz/run.sh $* $(FUZZ_SECONDS) import_$*_fuzzer fuzz/seeds/import/$* \
	    -dict=fuzz/pnm.dict tests/corpus

fuzz-write: fuzz-build
	@fuzz/run.sh write $(FUZZ_SECONDS) write_fuzzer fuzz/seeds/write

fuzz-sequence: fuzz-build
	@fuzz/run.sh sequence $(FUZZ_SECONDS) sequence_fuzzer fuzz/seeds/sequence

clean:
	rm -rf build out dist
