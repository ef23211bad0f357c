# Cross build for 32-bit Windows with Debian's mingw-w64 (posix thread model:
# the win32 model has no std::thread or std::mutex in GCC 12).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QUIBO_MINGW_TRIPLE i686-w64-mingw32)
# i686 defaults to x87 arithmetic: it rounds differently and cannot flush subnormals
# to zero. SSE2 gives the Linux build's arithmetic and the flush-to-zero mode.
set(QUIBO_MINGW_ARCH_FLAGS "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
