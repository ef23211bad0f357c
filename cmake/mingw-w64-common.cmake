# What both Windows toolchains share; QUIBO_MINGW_TRIPLE names the target.
set(CMAKE_C_COMPILER ${QUIBO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUIBO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUIBO_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QUIBO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under wine, each cut off by a timeout (see wine-run.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)

# Static run time: the DLLs and programs then import only Windows system DLLs (without
# -static they need libwinpthread-1.dll, which no host has, and fail to load).
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endforeach()
# No fused multiply-add anywhere, so every sum rounds as in the Linux build.
set(QUIBO_MINGW_FLAGS "-ffp-contract=off")
set(CMAKE_C_FLAGS_INIT "${QUIBO_MINGW_ARCH_FLAGS} ${QUIBO_MINGW_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${QUIBO_MINGW_ARCH_FLAGS} ${QUIBO_MINGW_FLAGS}")
