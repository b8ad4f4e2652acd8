# The two everyday commands: `make run` and `make test`. Both install what is missing first.
BUILD       ?= build
BUILD_BENCH ?= build-bench
BUILD_ASAN  ?= build-asan
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build run test golden bench asan fuzz standalone format check clean

all: build

deps:
	@./scripts/install-deps.sh

# Warnings are errors in the everyday build (and so in CI's): a new warning is mended at once.
$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DKORVEX_WERROR=ON $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bin/korvex

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# After an intended change of a lexer or of the analysis: rewrite the golden token dumps
# (tests/fixtures/lexers/*.tokens), then review their diff.
golden: build
	KORVEX_UPDATE_GOLDEN=1 ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -R 'LexerGolden'

$(BUILD_BENCH)/build.ninja: | deps
	cmake -S . -B $(BUILD_BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DKORVEX_BUILD_TESTS=OFF -DKORVEX_BUILD_BENCH=ON -DKORVEX_WERROR=OFF

bench: deps $(BUILD_BENCH)/build.ninja
	@./scripts/install-deps.sh bench
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	./$(BUILD_BENCH)/bin/korvex_bench
	./bench/korvexc.sh $(BUILD_BENCH)/bin/korvexc

$(BUILD_ASAN)/build.ninja: | deps
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DKORVEX_SANITIZE=address -DKORVEX_PCH=OFF \
	    -DKORVEX_WERROR=OFF

asan: deps $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS)

fuzz:
	@./scripts/install-deps.sh fuzz
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKORVEX_FUZZ=ON -DKORVEX_BUILD_TESTS=OFF \
	    -DKORVEX_PCH=OFF -DKORVEX_WERROR=OFF
	cmake --build build-fuzz -j $(JOBS)

# What `make fuzz` compiles passes clang on its own includes (no precompiled header), without
# the instrumented build: CI runs it after `make test`.
standalone: build
	python3 ./scripts/check-standalone.py $(BUILD) $(JOBS)

# Applies the committed .clang-format to every source file; `make test` fails while one differs.
format:
	./scripts/check-format.sh --fix

# The tree's rules alone (formatting, includes by layer), without building.
check:
	./scripts/check-format.sh
	python3 ./scripts/check-includes.py

clean:
	rm -rf $(BUILD) $(BUILD_BENCH) $(BUILD_ASAN) build-fuzz
