# Shared by the mingw-w64 toolchain files; expects TRIMLET_MINGW_TRIPLE.
# The -posix compilers give std::thread and std::mutex (winpthreads); the
# top-level CMakeLists links everything statically so the programs need no
# mingw DLLs at run time.
set(CMAKE_C_COMPILER ${TRIMLET_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRIMLET_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TRIMLET_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TRIMLET_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
