# Builds the tool for x86-64 Linux as the release build does, and runs what
# it builds on an emulated x86-64 processor without AVX or AVX2: qemu's
# Nehalem model (SSE4.2 at most). The tests run there as on any other
# processor, so that code built for AVX2 that a caller built for every
# processor could reach stops them with an illegal instruction, as it would
# stop the tool on such a processor.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

find_program(TOLVANE_QEMU_X86_64 qemu-x86_64-static)
if(TOLVANE_QEMU_X86_64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLVANE_QEMU_X86_64} -cpu Nehalem)
endif()
