# SDL2, SDL2_ttf, FreeType and HarfBuzz for a Windows or browser build, which Debian
# does not package:
# built from their sources by cmake/third_party into this build folder the first
# time it is configured, then found like any installed package. A later configure
# runs that build again, which its stamps make a no-op.
set(QUORVEL_THIRD_PARTY_DIR "${CMAKE_SOURCE_DIR}/../shared/third_party"
  CACHE PATH "Folder with the SDL2, SDL2_ttf, FreeType and HarfBuzz source archives")

set(QUORVEL_THIRD_PARTY_JOBS 6 CACHE STRING "Parallel jobs for each library's build")

# Or those another build folder of the same sources installed, used as they are:
# the check that two builds make the same products builds only the game again.
set(QUORVEL_THIRD_PARTY_INSTALLED "" CACHE PATH
  "SDL2, SDL2_ttf, FreeType and HarfBuzz installed by another build, instead of building them")

set(third_party_build "${CMAKE_BINARY_DIR}/third_party")
set(third_party_prefix "${third_party_build}/prefix")
if(QUORVEL_THIRD_PARTY_INSTALLED)
  set(third_party_prefix "${QUORVEL_THIRD_PARTY_INSTALLED}")
else()
  # Configured every time, which only rewrites what changed; the first time with the
  # generator: Ninja when there is one.
  set(generator_args "")
  if(NOT EXISTS "${third_party_build}/CMakeCache.txt")
    message(STATUS "Configuring SDL2, FreeType, HarfBuzz and SDL2_ttf in ${third_party_build}")
    find_program(QUORVEL_NINJA ninja)
    if(QUORVEL_NINJA)
      set(generator_args -G Ninja)
    else()
      set(generator_args -G ${CMAKE_GENERATOR})
    endif()
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/third_party -B ${third_party_build}
      ${generator_args}
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
      -DQUORVEL_THIRD_PARTY_DIR=${QUORVEL_THIRD_PARTY_DIR}
      -DQUORVEL_THIRD_PARTY_PREFIX=${third_party_prefix}
      -DQUORVEL_THIRD_PARTY_WEB=${EMSCRIPTEN}
      -DQUORVEL_THIRD_PARTY_JOBS=${QUORVEL_THIRD_PARTY_JOBS}
    OUTPUT_QUIET
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "configuring the third-party libraries failed")
  endif()
  # Two libraries at a time, each with its own parallel jobs: one's configure,
  # which runs its checks one after another, then overlaps another's build.
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${third_party_build} --parallel 2
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "building the third-party libraries failed; see ${third_party_build}")
  endif()
endif()

# First: Emscripten's sysroot has an SDL2 package of its own (its "port").
list(PREPEND CMAKE_FIND_ROOT_PATH "${third_party_prefix}")
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
# HarfBuzz 6.0.0's installed package names its headers "/harfbuzz", outside the
# prefix; SDL2_ttf only links it, the clock's glyph shaping includes its headers.
set_target_properties(harfbuzz::harfbuzz PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${third_party_prefix}/include/harfbuzz")
# The game's executable, one folder up, takes SDL's WinMain from here.
if(WIN32)
  set_target_properties(SDL2::SDL2main PROPERTIES IMPORTED_GLOBAL TRUE)
endif()
