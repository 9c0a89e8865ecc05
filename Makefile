# The two set-up commands: `make run` and `make test` (see README.md).
JOBS        ?= $(shell nproc)
BUILD       ?= build
ASAN_BUILD  ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD  ?= build-fuzz
PACKAGE_BUILD ?= build-package
DEMO        ?= demo
FUZZ_SECONDS ?= 60
MONKEY_MINUTES ?= 30
MONKEY_SEED ?= 1
CRASH_KILLS  ?= 1000
CRASH_SEED   ?= 1
CRASH_POINTS ?= 200

CMAKE_FLAGS = -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
# The development builds (build, build-asan, bench, fuzz) treat warnings as
# errors; the package build does not (QOR_WERROR is off unless asked for).
DEV_FLAGS = $(CMAKE_FLAGS) -DQOR_WERROR=ON

.PHONY: deps build build-asan test test-fast bench run fuzz crash monkey format clean package

deps:
	@./scripts/deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(DEV_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_BENCH=OFF

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The sanitizer build uses clang and its runtime: GCC 12's leak checker
# crashes on its own at exit now and then (reading a thread's dynamic TLS),
# which would hide the program's exit code.
$(ASAN_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) $(DEV_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON -DQOR_BENCH=OFF

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The sanitizer runs' options, one place for `test` and `monkey`. The leak
# checker stays on. clang 14's runtime records each dynamic TLS block it sees
# returned by __tls_get_addr (a plugin's thread-local data), and when the
# block lies 16 bytes into a page it takes it for glibc 2.19's layout and
# reads the block's start from the 16 bytes before it: with glibc 2.36 those
# are ASan's own chunk header, so the "start" is an allocation-stack id
# (0x1220 ...) and the scan at exit crashes the checker itself ("Tracer
# caught signal 11" in ScanRangeForPointers), about one run in a hundred.
# Not intercepting __tls_get_addr drops those records only: the blocks are
# heap chunks reached from the thread's static TLS, so they are still scanned.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Every test, in the plain build and again under ASan+UBSan.
test: build build-asan
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) -LE slow

# The plain build only; quicker while working.
test-fast: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) $(DEV_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQOR_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	cd $(BENCH_BUILD) && ctest -L bench --output-on-failure -V

fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(DEV_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_FUZZ=ON -DQOR_SANITIZE=ON -DQOR_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_table fuzz_journal fuzz_store_ops fuzz_archive
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/corpus-journal $(FUZZ_BUILD)/corpus-store-ops $(FUZZ_BUILD)/corpus-archive
	$(FUZZ_BUILD)/fuzz/fuzz_table $(FUZZ_BUILD)/corpus fuzz/corpus -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=1024
	$(FUZZ_BUILD)/fuzz/fuzz_journal $(FUZZ_BUILD)/corpus-journal -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=1024
	$(FUZZ_BUILD)/fuzz/fuzz_store_ops $(FUZZ_BUILD)/corpus-store-ops -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=1024
	$(FUZZ_BUILD)/fuzz/fuzz_archive $(FUZZ_BUILD)/corpus-archive fuzz/corpus-archive -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048

# The long crash runs: CRASH_KILLS random kills over every writing action,
# then the power-cut states of CRASH_POINTS moments of one logged run (see
# tests/app/crash_harness.py); then every write and sync of a run that covers
# every writing action failed in turn with EIO and ENOSPC, and a really full
# disk before each writing line (tests/app/fault_harness.py; root for the
# loop mount, else skipped). Short runs of each are in `make test`.
crash: build
	/usr/bin/python3 tests/app/crash_harness.py kill --kills $(CRASH_KILLS) --seed $(CRASH_SEED) \
	  --qor $(BUILD)/app/qor --qortool $(BUILD)/tools/qortool --shim $(BUILD)/tests/app/libfile_ops_shim.so \
	  --work $(BUILD)/crash_runs/long-kills
	/usr/bin/python3 tests/app/crash_harness.py power --points $(CRASH_POINTS) --seed $(CRASH_SEED) \
	  --qor $(BUILD)/app/qor --qortool $(BUILD)/tools/qortool --shim $(BUILD)/tests/app/libfile_ops_shim.so \
	  --work $(BUILD)/crash_runs/long-power
	/usr/bin/python3 tests/app/fault_harness.py sweep \
	  --qor $(BUILD)/app/qor --qortool $(BUILD)/tools/qortool --shim $(BUILD)/tests/app/libfile_ops_shim.so \
	  --work $(BUILD)/fault_runs/long-sweep
	/usr/bin/python3 tests/app/fault_harness.py full-disk \
	  --qor $(BUILD)/app/qor --qortool $(BUILD)/tools/qortool --shim $(BUILD)/tests/app/libfile_ops_shim.so \
	  --work $(BUILD)/fault_runs/long-full-disk || [ $$? -eq 77 ]

# The long monkey run under ASan+UBSan: two thirds of MONKEY_MINUTES
# offscreen, one third on Xvfb with openbox; each run's seed follows the
# last, from MONKEY_SEED. A failure names its seed.
monkey: build-asan
	$(SANITIZER_ENV) nice -n 19 bash tests/app/monkey.sh $(ASAN_BUILD)/app/qor $(ASAN_BUILD)/tools/qortool \
	  $(ASAN_BUILD)/monkey_runs/offscreen $$(( $(MONKEY_MINUTES) * 40 )) $(MONKEY_SEED)
	$(SANITIZER_ENV) nice -n 19 bash tests/app/monkey.sh $(ASAN_BUILD)/app/qor $(ASAN_BUILD)/tools/qortool \
	  $(ASAN_BUILD)/monkey_runs/desktop $$(( $(MONKEY_MINUTES) * 20 )) $$(( $(MONKEY_SEED) + 100000 )) display

# Builds, makes the demo working folder on first use, starts the program.
run: build
	@[ -d $(DEMO) ] || $(BUILD)/tools/qortool init $(DEMO) --sample
	@./scripts/run.sh $(BUILD)/app/qor $(DEMO)

# The Debian package, qor_VERSION_amd64.deb, in $(PACKAGE_BUILD), from a build
# of its own with Debian's hardening flags and without -Werror
# (packaging/CMakeLists.txt); tests/packaging/debian_trial.sh tries it on a
# clean Debian root.
package: deps
	cmake -S . -B $(PACKAGE_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_PACKAGE_BUILD=ON
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB

format:
	find core store output session forms records service sales reports app tools packaging tests bench fuzz \
	  -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD)
