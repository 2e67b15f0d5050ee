# Bix Talmor: top-level commands.  `make play` and `make test` do all set-up.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX     ?= /usr/local
DESTDIR    ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DBIX_WERROR=ON
endif

PACKAGES = cmake g++ make pkg-config libsdl2-dev googletest libgtest-dev libbenchmark-dev \
           libfreetype-dev fonts-dejavu-core libpng-dev \
           desktop-file-utils appstream clang libclang-rt-14-dev \
           libx11-dev xvfb xdotool x11-apps openbox clang-format clang-tidy \
           git debhelper dpkg-dev fakeroot lintian

SOAK_PASSES ?= 20000
SOAK_SEED   ?= 1

# Time limits in seconds of each step of `make robot` and of `make soak`
# (several times what they take on a slow machine): a hang fails the target,
# naming the step, instead of holding CI.
ROBOT_TIMEOUT ?= 1200
SOAK_TIMEOUT  ?= 3000
LIMIT = $(CURDIR)/tools/time-limit.sh

.PHONY: format all deps build play test test-asan tidy bench sheet fuzz robot soak clean install uninstall \
        dist package screenshots

all: build

deps:
	@./tools/install-deps.sh $(PACKAGES)

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build:
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

play: deps build
	cd $(BUILD) && ./bixtalmor $(ARGS)

test: deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBIX_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The static analyser: clang-tidy with the checks of .clang-tidy over src/,
# tools/ and soak/; any finding fails.
tidy: deps build
	./tools/run-tidy.sh $(BUILD) $(JOBS)

# The renderer's benchmarks, then the whole game's figures under X (an Xvfb
# of its own when DISPLAY is unset); BENCH_RENDERERS="surface software" to
# measure other ways of drawing beside the one the game chooses.
BENCH_RENDERERS ?= auto
bench: deps build
	cd $(BUILD) && ./bix_bench
	./tools/bench-game.sh $(BUILD) $(BENCH_RENDERERS)

sheet: build
	cd $(BUILD) && ./tools/datagen/datagen --data $(CURDIR)/data --sheet sheets
	cd $(BUILD) && ./bix_textsheet sheets

# The game (stripped), its data, desktop entry, icons, metainfo, manual page
# and documents under PREFIX (inside DESTDIR when given); uninstall removes
# exactly what the last install wrote.
install: deps build
	DESTDIR=$(if $(DESTDIR),$(abspath $(DESTDIR))) cmake --install $(BUILD) --strip

uninstall:
	DESTDIR=$(if $(DESTDIR),$(abspath $(DESTDIR))) cmake --build $(BUILD) --target uninstall

# The robot plays the whole game: the tests of all 30 levels and of fair play
# (skipped by `make test`; the fair games, where the enemies can catch the
# robot, are replayed by the runner inside their tests), then a run into
# build/robot/ that the runner replays to the same end.
ROBOT_DIR = $(abspath $(BUILD))/robot
robot: build
	cd $(BUILD) && BIX_ROBOT_FULL=1 $(LIMIT) $(ROBOT_TIMEOUT) "the robot's tests" \
	    ./test_robot --gtest_filter='RobotGame.AllThirtyLevels*:RobotGame.FairPlay*'
	rm -rf $(ROBOT_DIR) && mkdir -p $(ROBOT_DIR)/replay
	cd $(ROBOT_DIR) && $(LIMIT) $(ROBOT_TIMEOUT) "the robot's game" ../bixtalmor-robot --script robot.txt > robot.out
	cat $(ROBOT_DIR)/robot.out
	cd $(ROBOT_DIR)/replay && $(LIMIT) $(ROBOT_TIMEOUT) "the robot's replay" \
	    ../../bixtalmor-headless --script ../robot.txt > replay.out
	grep -v '^robot:' $(ROBOT_DIR)/robot.out | diff - $(ROBOT_DIR)/replay/replay.out
	@echo "bixtalmor-headless replays the robot's game with the same end."

fuzz: deps
	./tools/run-fuzz.sh

# Seeded random play under the sanitizers: SOAK_PASSES passes of the main loop.
soak: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBIX_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target bix_soak
	cd $(ASAN_BUILD) && $(LIMIT) $(SOAK_TIMEOUT) "the soak" ./bix_soak --passes $(SOAK_PASSES) --seed $(SOAK_SEED) --data $(CURDIR)/$(ASAN_BUILD)

# The source tarball of the last commit: $(BUILD)/bixtalmor-VERSION.tar.gz.
dist:
	$(CONFIGURE)
	cmake --build $(BUILD) --target dist

# The Debian package, built from that tarball by dpkg-buildpackage, into
# $(BUILD)/ (bixtalmor_VERSION_ARCH.deb and its debug symbols).
package: deps
	$(CONFIGURE)
	cmake --build $(BUILD) --target deb

# The store's screenshots from scripted headless play, into $(BUILD)/screenshots.
screenshots: build
	cmake --build $(BUILD) --target screenshots

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz

# Formats every C++ file in the house style (.clang-format); CI checks it.
format:
	./tools/check-format.sh --fix
