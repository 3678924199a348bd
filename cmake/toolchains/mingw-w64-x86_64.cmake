# Cross-compiling for 64-bit Windows with Debian's MinGW-w64. The -posix compilers
# carry std::thread and the other C++ threading parts; the -win32 ones do not.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# Looked up here, so that a machine without them is told what to install rather
# than CMake's "is not a full path" about the first one.
foreach(tool C:gcc-posix CXX:g++-posix RC:windres)
  string(REPLACE ":" ";" tool "${tool}")
  list(GET tool 0 language)
  list(GET tool 1 name)
  find_program(QUORVEL_MINGW_${language} x86_64-w64-mingw32-${name})
  if(NOT QUORVEL_MINGW_${language})
    message(FATAL_ERROR "x86_64-w64-mingw32-${name} is not installed: the Windows build needs "
      "MinGW-w64; run scripts/install-deps windows first")
  endif()
  set(CMAKE_${language}_COMPILER x86_64-w64-mingw32-${name})
endforeach()

# No path of the builder's folders in what is built (SDL's assertions name their
# source files): those under the project's sources or build folder are written
# relative to it, in this project and in each third-party library built with it.
set(prefix_maps "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
set(CMAKE_C_FLAGS_INIT "${prefix_maps}")
set(CMAKE_CXX_FLAGS_INIT "${prefix_maps}")

# Libraries, headers and packages only from the Windows side (the build adds the
# prefix its own third-party libraries go to); programs from the host. Without
# this, CMake and pkg-config find the host's Linux libraries and a build that
# cannot link configures fine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime (libgcc, libstdc++, winpthread) linked in, so every
# program needs only the DLLs that come with Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
