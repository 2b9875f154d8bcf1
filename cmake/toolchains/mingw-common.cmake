# Shared by the MinGW-w64 toolchain files. MERVOLT_DEPS_PREFIX is the folder
# that scripts/windows/build-deps.sh filled for this triple.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${MERVOLT_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MERVOLT_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MERVOLT_TRIPLE}-windres)
set(CMAKE_AR ${MERVOLT_TRIPLE}-gcc-ar-posix)
set(CMAKE_RANLIB ${MERVOLT_TRIPLE}-gcc-ranlib-posix)

set(MERVOLT_DEPS_PREFIX "" CACHE PATH "Prefix of the cross-built dependencies")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MERVOLT_DEPS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${MERVOLT_TRIPLE})
if(MERVOLT_DEPS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${MERVOLT_DEPS_PREFIX})
  set(ENV{PKG_CONFIG_LIBDIR} "${MERVOLT_DEPS_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The executables run without the compiler's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
