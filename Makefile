# The two set-up commands: `make run` and `make test` (see README.md).
JOBS        ?= $(shell nproc)
BUILD       ?= build
ASAN_BUILD  ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD  ?= build-fuzz
DEMO        ?= demo
FUZZ_SECONDS ?= 60
CRASH_KILLS  ?= 1000
CRASH_SEED   ?= 1
CRASH_POINTS ?= 200

CMAKE_FLAGS = -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: deps build build-asan test test-fast bench run fuzz crash format clean

deps:
	@./scripts/deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_BENCH=OFF

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON -DQOR_BENCH=OFF

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Every test, in the plain build and again under ASan+UBSan.
test: build build-asan
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) -LE slow

# The plain build only; quicker while working.
test-fast: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQOR_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	cd $(BENCH_BUILD) && ctest -L bench --output-on-failure -V

fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_FUZZ=ON -DQOR_SANITIZE=ON -DQOR_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_table fuzz_journal fuzz_store_ops
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/corpus-journal $(FUZZ_BUILD)/corpus-store-ops
	$(FUZZ_BUILD)/fuzz/fuzz_table $(FUZZ_BUILD)/corpus fuzz/corpus -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=1024
	$(FUZZ_BUILD)/fuzz/fuzz_journal $(FUZZ_BUILD)/corpus-journal -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=1024
	$(FUZZ_BUILD)/fuzz/fuzz_store_ops $(FUZZ_BUILD)/corpus-store-ops -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=1024

# The long crash runs: CRASH_KILLS random kills over every writing action,
# then the power-cut states of CRASH_POINTS moments of one logged run (see
# tests/app/crash_harness.py; short runs of both are in `make test`).
crash: build
	/usr/bin/python3 tests/app/crash_harness.py kill --kills $(CRASH_KILLS) --seed $(CRASH_SEED) \
	  --qor $(BUILD)/app/qor --qortool $(BUILD)/tools/qortool --shim $(BUILD)/tests/app/libfile_ops_shim.so \
	  --work $(BUILD)/crash_runs/long-kills
	/usr/bin/python3 tests/app/crash_harness.py power --points $(CRASH_POINTS) --seed $(CRASH_SEED) \
	  --qor $(BUILD)/app/qor --qortool $(BUILD)/tools/qortool --shim $(BUILD)/tests/app/libfile_ops_shim.so \
	  --work $(BUILD)/crash_runs/long-power

# Builds, makes the demo working folder on first use, starts the program.
run: build
	@[ -d $(DEMO) ] || $(BUILD)/tools/qortool init $(DEMO) --sample
	@./scripts/run.sh $(BUILD)/app/qor $(DEMO)

format:
	find core store output forms service sales reports app tools tests bench fuzz \
	  -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
