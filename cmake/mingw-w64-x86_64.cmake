# Cross-build for 64-bit Windows from Linux with MinGW-w64 (Debian:
# g++-mingw-w64-x86-64-posix and mingw-w64):
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build build-win -j4
#
# The posix flavour of the compilers is the one whose C++ runtime has
# std::thread and std::mutex (GoogleTest wants them). Everything is linked
# statically, so smfscan.exe needs no DLL beyond those Windows itself ships.
# The tests run under Wine when it is installed (cmake/wine.cmake).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SMFSCAN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SMFSCAN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SMFSCAN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SMFSCAN_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SMFSCAN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and libwinpthread inside the executables.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
