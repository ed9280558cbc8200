# The two commands: `make test` builds both builds and runs every test;
# `make demo` runs the reference host on the sample images.
.PHONY: all setup test demo bench fuzz win32 native native-asan clean

FUZZ_SECONDS ?= 60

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

test: win32 native-asan native
	ctest --preset win32
	ctest --preset native-asan
	ctest --preset native

demo: win32
	./scripts/demo.sh

bench: native win32
	./scripts/bench.sh

# Findings land in fuzz/seeds/, which the fuzz_corpus test replays in both builds.
# A header may ask for a row of gigabytes, which the module then allocates, so
# the memory limit is above what such a row takes.
fuzz: setup
	cmake --preset native-fuzz
	cmake --build --preset native-fuzz --target import_fuzzer
	mkdir -p build/fuzz-corpus
	ASAN_OPTIONS=allocator_may_return_null=1 build/native-fuzz/fuzz/import_fuzzer \
	    -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -rss_limit_mb=8192 -artifact_prefix=fuzz/seeds/ \
	    build/fuzz-corpus fuzz/seeds ../shared/corpus

clean:
	rm -rf build out
