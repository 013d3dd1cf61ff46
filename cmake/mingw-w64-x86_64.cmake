# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads,
# which C++ threads and Qt need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries for Windows come from MinGW's own tree and from the folder this
# file is copied into beside the static Qt and ICU, never from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${CMAKE_CURRENT_LIST_DIR}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without -static the program imports libgcc_s_seh-1.dll, libstdc++-6.dll
# and libwinpthread-1.dll, which no Windows machine has.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# ICU is linked statically: its headers must not declare its functions as
# imported from a DLL.
set(CMAKE_C_FLAGS_INIT -DU_STATIC_IMPLEMENTATION)
set(CMAKE_CXX_FLAGS_INIT -DU_STATIC_IMPLEMENTATION)
