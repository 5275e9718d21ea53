# Sourced by the bench scripts: builds one bench program in $BUILD, which is
# configured (Release, benchmarks on, tests off) when it does not exist yet.
#   build_bench_program NAME
build_bench_program() {
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -G Ninja -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTRIMLET_BENCH=ON \
      -DTRIMLET_TESTS=OFF >/dev/null
  fi
  cmake --build "$BUILD" -j2 --target "$1" >/dev/null 2>&1 ||
    { echo "building $1 failed" >&2; exit 1; }
}
