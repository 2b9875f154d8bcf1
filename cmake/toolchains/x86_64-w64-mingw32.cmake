# Cross build for Windows with MinGW-w64 (x86_64), posix thread model.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MERVOLT_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MERVOLT_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MERVOLT_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MERVOLT_TRIPLE}-windres)
set(CMAKE_AR ${MERVOLT_TRIPLE}-gcc-ar-posix)
set(CMAKE_RANLIB ${MERVOLT_TRIPLE}-gcc-ranlib-posix)

include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
