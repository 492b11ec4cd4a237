# Sourced by the scripts that run the program or its tests outside ctest: their settings and
# caches (Qt's, Mesa's, dconf's, matplotlib's) go into a folder of the build, as ctest's do
# (CMakeLists.txt), and the user's home is left as it was; their scratch files (TMPDIR) too, apart
# from those of another run of the tests, which judges only its own (tests/install/home_test.sh).
#
#     VAK_TEST_HOME=FOLDER . tools/test-home.sh
# (the folder in a variable: sh's `.` takes no arguments)
test_home=$(realpath -m "$VAK_TEST_HOME")
export HOME="$test_home/home" XDG_CONFIG_HOME="$test_home/config" XDG_CACHE_HOME="$test_home/cache"
export XDG_DATA_HOME="$test_home/data" XDG_STATE_HOME="$test_home/state"
export MPLCONFIGDIR="$test_home/config/matplotlib" TMPDIR="$test_home/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$TMPDIR"
