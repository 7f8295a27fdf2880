# Cross-builds the tool for the Linux of another processor with Debian's
# GNU cross compilers (g++-TARGET) and runs what it builds under
# qemu-user-static. TOLVANE_TARGET names the target, as Debian's compilers
# do: one of the triplets below.
set(CMAKE_SYSTEM_NAME Linux)

# Each target: the processor as `uname -m` names it there (and the archive
# is named), and the qemu that runs its programs.
set(tolvane_cross_targets
  aarch64-linux-gnu aarch64 qemu-aarch64-static
  arm-linux-gnueabihf armv7l qemu-arm-static
  i686-linux-gnu i686 qemu-i386-static
  powerpc64le-linux-gnu ppc64le qemu-ppc64le-static
  riscv64-linux-gnu riscv64 qemu-riscv64-static
  s390x-linux-gnu s390x qemu-s390x-static)
# Configure's test compiles read this file again, and need the target too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOLVANE_TARGET)
list(FIND tolvane_cross_targets "${TOLVANE_TARGET}" tolvane_target_place)
math(EXPR tolvane_target_triple_place "${tolvane_target_place} % 3")
if(NOT TOLVANE_TARGET OR tolvane_target_place EQUAL -1 OR NOT tolvane_target_triple_place EQUAL 0)
  message(FATAL_ERROR "TOLVANE_TARGET is \"${TOLVANE_TARGET}\"; it must be one of "
    "aarch64-linux-gnu, arm-linux-gnueabihf, i686-linux-gnu, powerpc64le-linux-gnu, "
    "riscv64-linux-gnu, s390x-linux-gnu")
endif()
math(EXPR tolvane_processor_place "${tolvane_target_place} + 1")
math(EXPR tolvane_qemu_place "${tolvane_target_place} + 2")
list(GET tolvane_cross_targets ${tolvane_processor_place} CMAKE_SYSTEM_PROCESSOR)
list(GET tolvane_cross_targets ${tolvane_qemu_place} tolvane_qemu)

set(CMAKE_C_COMPILER ${TOLVANE_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${TOLVANE_TARGET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${TOLVANE_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is linked statically, so that the emulator needs no
# libraries of the target to run it. (The linker warns that GoogleTest's
# streaming listener, which the tests never use, would need glibc's shared
# libraries for getaddrinfo.)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Tests and test discovery run the built programs under user-mode
# emulation, started through the emulator by name: a host need register
# no handler for the target's programs (many containers have none).
find_program(TOLVANE_QEMU_${CMAKE_SYSTEM_PROCESSOR} ${tolvane_qemu})
if(TOLVANE_QEMU_${CMAKE_SYSTEM_PROCESSOR})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLVANE_QEMU_${CMAKE_SYSTEM_PROCESSOR}})
endif()
