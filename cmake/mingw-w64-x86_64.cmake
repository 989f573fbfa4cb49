# Cross build for 64-bit Windows with MinGW-w64 (Debian's g++-mingw-w64-x86-64-posix:
# GCC with POSIX threads, so std::thread and std::mutex work). Use it with
# NUMELIO_GUI=OFF: no Qt for MinGW is packaged. Test programs run under Wine
# (wine64) through ctest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NUMELIO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NUMELIO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NUMELIO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${NUMELIO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NUMELIO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is linked statically (no libstdc++, libgcc or winpthread DLL
# beside it), so that Wine and a plain Windows machine run it as it is.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")


# GoogleTest from Debian's sources, compiled with this compiler.
if(NOT DEFINED NUMELIO_GTEST_SOURCE_DIR AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(NUMELIO_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")
endif()

# ctest runs the test programs under Wine.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(NUMELIO_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(NUMELIO_WINE64 NAMES wine64 wine)
  if(NUMELIO_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${NUMELIO_WINE64})
  endif()
endif()
