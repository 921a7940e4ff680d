# Cross build for 64-bit ARM Linux (arm64) with Debian's cross compiler, against the arm64
# libraries that Debian's multiarch installs beside the build machine's own (Qt, GoogleTest,
# FUSE, the fuzzer's runtime: scripts/install-arm64-deps.sh). Qt's code generators (moc, rcc)
# are the build machine's. CTest runs the programs under qemu's user-mode emulation.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Debian's GCC for arm64, unless the build names clang (the fuzz build), which is told the target.
if(NOT DEFINED CACHE{CMAKE_CXX_COMPILER})
  set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
  set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
else()
  set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
endif()

# The multiarch libraries and headers live under /usr with the build machine's: only their
# arm64 folders are searched (CMAKE_LIBRARY_ARCHITECTURE, and pkg-config's path for FUSE).
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# The system's arm64 loader and libraries are where qemu looks for them without -L.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# The package's processor, in Debian's name for it (zamena_VERSION_arm64.deb).
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
