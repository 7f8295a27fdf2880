# Cross-builds the tool for 64-bit ARM Linux with Debian's aarch64 GNU
# compilers (g++-aarch64-linux-gnu) and runs what it builds under
# qemu-user-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is linked statically, so that the emulator needs no
# aarch64 libraries to run it. (The linker warns that GoogleTest's
# streaming listener, which the tests never use, would need glibc's shared
# libraries for getaddrinfo.)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Tests and test discovery run the built programs under user-mode
# emulation, started through the emulator by name: a host need register
# no handler for aarch64 programs (many containers have none).
find_program(TOLVANE_QEMU_AARCH64 qemu-aarch64-static)
if(TOLVANE_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLVANE_QEMU_AARCH64})
endif()
