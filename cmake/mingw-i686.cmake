# Windows i686 (32-bit) cross build with the mingw-w64 POSIX-thread compilers.
#   cmake -G Ninja -S . -B out/mingw32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
# Compile only: these machines have no 32-bit wine, so no emulator is set.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TRIMLET_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
