# What both Windows toolchains share; each names KV_MINGW (the target
# triplet) and KV_WINE_ARCH (the Wine flavour that runs its programs) first.
set(CMAKE_SYSTEM_NAME Windows)
# The posix threading flavour gives std::thread and std::mutex.
find_program(CMAKE_C_COMPILER NAMES ${KV_MINGW}-gcc-posix ${KV_MINGW}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${KV_MINGW}-g++-posix ${KV_MINGW}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${KV_MINGW}-windres REQUIRED)
find_program(KV_DLLTOOL NAMES ${KV_MINGW}-dlltool REQUIRED)
set(CMAKE_FIND_ROOT_PATH /usr/${KV_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Test executables run under Wine with the flavour's private prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/wine-exec ${KV_WINE_ARCH})
