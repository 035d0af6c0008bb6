# Sourced by the build scripts: sets `cmake_args` to Ninja where it is installed and, where a
# developer has ccache, its launcher, so that several checkouts share object files.
cmake_args=()
command -v ninja >/dev/null && cmake_args+=(-G Ninja)
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  cmake_args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Checkouts on one machine take turns (flock on this file): several full builds at once run it
# out of memory.
native_build_lock="${TMPDIR:-/tmp}/kelvo-native-build.lock"
