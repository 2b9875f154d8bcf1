# Cross build for Windows with MinGW-w64 (i686), posix thread model.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MERVOLT_TRIPLE i686-w64-mingw32)

include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
