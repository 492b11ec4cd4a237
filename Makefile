# make run [FILE=project.vak]   build and start the program
# make test                     build everything with the sanitizers and run every test headless
# make bench                    build and run the benchmarks
BUILD ?= build
RUN_BUILD ?= build-run
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc)
FILE ?=

.PHONY: all deps run test bench clean

all: test

deps:
	@bash tools/install-deps.sh

test: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug -DVAK_SANITIZE=ON -DVAK_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j$(JOBS)

run: deps
	cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAK_TESTS=OFF
	cmake --build $(RUN_BUILD) -j$(JOBS) --target vak
	$(RUN_BUILD)/bin/vak $(FILE)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DVAK_TESTS=OFF -DVAK_GUI=OFF -DVAK_BENCH=ON
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	@for b in $(BENCH_BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(BENCH_BUILD)
