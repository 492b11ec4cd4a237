# make run [FILE=project.vak]   build and start the program
# make test                     build everything with the sanitizers and run every test headless
# make bench                    build and run the benchmarks, built as the program is
# make tsan                     the window tests of the long commands under ThreadSanitizer: the
#                               worker against the windows' paints, timers and requests
# make fuzz [FUZZ_TIME=60]      fuzz the project loader with libFuzzer (needs clang): every file that
#                               loads is checked, analysed, drawn, reported and saved again
BUILD ?= build
RUN_BUILD ?= build-run
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
# The window tests that run a command's work on its thread: in the offscreen windows, and on an
# X server the analysis of the large building with the meter watched and asked to close, the
# results' long commands on it (the report, its preview, the DXF export; not its 3D animation,
# as under the sanitizer Mesa's software driver crashes drawing the large building's display
# lists, wherever they were compiled), and the 3D view opened; and the 3D view's tests, whose
# model at rest, animation frames and printed image are compiled on a thread of their own.
# Besides: the main window closed during the work, offscreen and by the window manager, and the
# large building's solid model built on its thread under the meter.
TSAN_UI_TESTS ?= Windows.*:MainWindow.AnalysisRunsUnderTheMeter:MainWindow.TheTimer*:MainWindow.ACloseDuringTheWorkIsToldAndCarriedOutAfterIt
TSAN_X11_TESTS ?= *LongAnalysis*:*LongCommandsOfTheResults*:*3dView*:*AfterTheWorkTheMainWindowIsBack*:*TheLargeBuildingsSolidModelOpensUnderTheMeter*
# Mesa's software driver draws on the calling thread: its own threads hand its buffers over
# through locks the sanitizer does not see (tests/support/tsan.supp). For the same reason the
# test programs of this build keep Qt's image work off Qt's thread pool (tests/support/
# TsanQtThreads.cpp): no ThreadSanitizer run sees the conversions, smooth scaling and large fills
# that the pool does in the program. `make test` runs them on the pool under AddressSanitizer;
# the one test that shows the pool at work is left out here.
TSAN_GL_TESTS ?= -*QtsThreadPool*
# The benchmarks that draw through OpenGL on an X server of their own, with Mesa's software driver.
BENCH_X11 ?= bench_view3d
FUZZ_TIME ?= 60
JOBS ?= $(shell nproc)
FILE ?=
# make puts a variable given on its command line into every command's environment and, through
# MAKEFLAGS, into every make below it (cmake --build's), expanding it on the way: a project's
# name with "$(" would be read as a reference, or run as a command. The name stays out of both;
# `make run` hands it over unexpanded.
unexport FILE
MAKEOVERRIDES =
# A value for the shell in single quotes, its own single quotes kept: paths with blanks, quotes
# or a '$' reach the command as they are.
shell_quote = '$(subst ','\'',$(1))'
# The suppressions file in quotes inside the options, which the sanitizers' option parser takes
# whole, blanks and all.
TSAN_SETTINGS = $(call shell_quote,halt_on_error=1 suppressions="$(CURDIR)/tests/support/tsan.supp")
TSAN_ENV = TSAN_OPTIONS=$(TSAN_SETTINGS) LP_NUM_THREADS=0
# The settings, caches and scratch files of the runs outside ctest (Qt's, Mesa's, dconf's; the X
# server's of tools/xvfb-wm.sh, the fuzzer's reports) in a folder of their build, as ctest's are:
# the user's home is left as it was, and the system's temporary folders hold nothing of theirs.
test_home = VAK_TEST_HOME=$(call shell_quote,$(1)/test-home) . tools/test-home.sh &&
# How the program is built for `make run` (the package's Release at -O2 gives the same analysis):
# the benchmarks are built the same way, so that they measure what the user runs.
PROGRAM_BUILD_TYPE ?= RelWithDebInfo

.PHONY: all deps deps-run run test tsan bench fuzz clean

all: test

# What building and running the program needs, and what the tests, benchmarks and checks need
# besides (tools/install-deps.sh --run and --test).
deps-run:
	@bash tools/install-deps.sh --run

deps:
	@bash tools/install-deps.sh --test

# The tests see temporary folders of the run's own as /tmp, /var/tmp and /dev/shm (folders of the
# build, tools/private-tmp.sh), where the home check judges what they leave.
test: deps
	cmake -S . -B $(call shell_quote,$(BUILD)) -DCMAKE_BUILD_TYPE=Debug -DVAK_SANITIZE=ON -DVAK_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1"
	cmake --build $(call shell_quote,$(BUILD)) -j$(JOBS)
	cd $(call shell_quote,$(BUILD)) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  $(call shell_quote,$(CURDIR)/tools/private-tmp.sh) . ctest --output-on-failure -j$(JOBS)

# The build folder may be given relative to the checkout or whole: the commands run in it name
# it and the checkout's tools by whole paths.
tsan: deps
	cmake -S . -B $(call shell_quote,$(TSAN_BUILD)) -DCMAKE_BUILD_TYPE=Debug -DVAK_TSAN=ON -DVAK_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1"
	cmake --build $(call shell_quote,$(TSAN_BUILD)) -j$(JOBS) --target test_shell_ui test_shell_x11 test_view3d_gl
	$(call test_home,$(TSAN_BUILD)) cd $(call shell_quote,$(TSAN_BUILD)) && $(TSAN_ENV) \
	  QT_QPA_PLATFORM=offscreen ./test_shell_ui --gtest_filter='$(TSAN_UI_TESTS)'
	$(call test_home,$(TSAN_BUILD)) cd $(call shell_quote,$(TSAN_BUILD)) && $(TSAN_ENV) \
	  QT_QPA_PLATFORM=xcb VAK_PROGRAM_FOLDER="$$PWD/bin" \
	  $(call shell_quote,$(CURDIR)/tools/xvfb-wm.sh) none 1366x768 ./test_shell_x11 --gtest_filter='$(TSAN_X11_TESTS)'
	$(call test_home,$(TSAN_BUILD)) cd $(call shell_quote,$(TSAN_BUILD)) && $(TSAN_ENV) \
	  QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 VAK_PROGRAM_FOLDER="$$PWD/bin" \
	  $(call shell_quote,$(CURDIR)/tools/xvfb-wm.sh) none 1280x1024 ./test_view3d_gl --gtest_filter='$(TSAN_GL_TESTS)'

# The project's name as typed, through the environment: $(value) keeps make from expanding a
# '$' in it, and a simply expanded variable is handed on as it is.
run: export VAK_RUN_FILE := $(value FILE)
run: deps-run
	cmake -S . -B $(call shell_quote,$(RUN_BUILD)) -DCMAKE_BUILD_TYPE=$(PROGRAM_BUILD_TYPE) -DVAK_TESTS=OFF
	cmake --build $(call shell_quote,$(RUN_BUILD)) -j$(JOBS) --target vak
	$(call shell_quote,$(RUN_BUILD)/bin/vak) $${VAK_RUN_FILE:+"$$VAK_RUN_FILE"}

bench: deps
	cmake -S . -B $(call shell_quote,$(BENCH_BUILD)) -DCMAKE_BUILD_TYPE=$(PROGRAM_BUILD_TYPE) -DVAK_TESTS=OFF -DVAK_BENCH=ON
	cmake --build $(call shell_quote,$(BENCH_BUILD)) -j$(JOBS)
	@set -e; $(call test_home,$(BENCH_BUILD)) for b in $(call shell_quote,$(BENCH_BUILD))/bench_*; do \
	  if [ ! -f "$$b" ] || [ ! -x "$$b" ]; then continue; fi; \
	  case "$$(basename "$$b")" in \
	    $(BENCH_X11)) QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 tools/xvfb-wm.sh none 1366x768 "$$b" ;; \
	    *) "$$b" ;; \
	  esac; \
	done

fuzz: deps
	cmake -S . -B $(call shell_quote,$(FUZZ_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVAK_TESTS=OFF -DVAK_GUI=OFF -DVAK_FUZZ=ON
	cmake --build $(call shell_quote,$(FUZZ_BUILD)) -j$(JOBS) --target fuzz_load
	mkdir -p $(call shell_quote,$(FUZZ_BUILD)/corpus)
	cp examples/casa-tre-piani.vak $(call shell_quote,$(FUZZ_BUILD)/corpus/)
	$(call test_home,$(FUZZ_BUILD)) \
	  VAK_FUZZ_SEED_DIR=$(call shell_quote,$(FUZZ_BUILD)/corpus) $(call shell_quote,$(FUZZ_BUILD)/fuzz_load) \
	  $(call shell_quote,$(FUZZ_BUILD)/corpus) -max_total_time=$(FUZZ_TIME) -rss_limit_mb=4096

clean:
	rm -rf $(foreach b,BUILD RUN_BUILD BENCH_BUILD FUZZ_BUILD TSAN_BUILD,$(call shell_quote,$($(b)))) build-pkg
