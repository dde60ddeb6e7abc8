# Cross toolchain for the 32-bit Windows deliverables, the build that ships
# (mingw-w64, run under Wine's 32-bit loader).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KV_MINGW i686-w64-mingw32)
set(KV_WINE_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
