# Windows x86_64 cross build with the mingw-w64 POSIX-thread compilers.
#   cmake -G Ninja -S . -B out/mingw64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
# Tests run under wine (CMAKE_CROSSCOMPILING_EMULATOR); see tests/CMakeLists.txt
# for the wine prefix they use.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TRIMLET_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# Debian's `wine` is the launcher that picks wine64 when no 32-bit wine is
# installed; plain `wine64` is not on PATH there.
find_program(TRIMLET_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(TRIMLET_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TRIMLET_WINE})
endif()
