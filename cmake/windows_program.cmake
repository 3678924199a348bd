# The game as a Windows GUI program: no console window (-mwindows), started through
# SDL's WinMain, which calls the game's main.
set_target_properties(quorvel PROPERTIES WIN32_EXECUTABLE ON)
target_link_libraries(quorvel PRIVATE SDL2::SDL2main)
# What a player downloads: without the symbol table (about 6 MB otherwise).
target_link_options(quorvel PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
# A Windows program lies beside its few files, wherever it is unpacked or installed.
install(TARGETS quorvel RUNTIME DESTINATION .)

# Two builds of one version make the same program and products, byte for byte
# (scripts/test-windows checks it). Their one time is the release's unless the
# builder gives SOURCE_DATE_EPOCH: the linker writes it as the program's time
# stamp, and the products' files carry it. The toolchain file keeps the build's
# folders out of what the compiler writes.
include(${PROJECT_SOURCE_DIR}/cmake/DebianDocs.cmake)  # QuorvelReleaseEpoch
QuorvelReleaseEpoch(QUORVEL_RELEASE_EPOCH)
set(QUORVEL_AT_RELEASE_TIME ${PROJECT_BINARY_DIR}/at-release-time)
file(WRITE ${QUORVEL_AT_RELEASE_TIME}
  "#!/bin/sh\n"
  "# Runs a command with the release's time as SOURCE_DATE_EPOCH, unless one is set.\n"
  ": \"\${SOURCE_DATE_EPOCH:=${QUORVEL_RELEASE_EPOCH}}\"\n"
  "export SOURCE_DATE_EPOCH\n"
  "exec \"$@\"\n")
find_program(QUORVEL_SH sh REQUIRED)
set_property(TARGET quorvel PROPERTY CXX_LINKER_LAUNCHER ${QUORVEL_SH} ${QUORVEL_AT_RELEASE_TIME})

# Its resources (platform/windows/quorvel.rc.in): the icon, the version and the manifest.
enable_language(RC)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)  # Debian: librsvg2-bin
find_program(ICOTOOL icotool REQUIRED)            # Debian: icoutils

# The icon at the sizes Explorer, the taskbar and the Start menu ask for, rendered
# from the same SVG as the Linux icons; the largest kept as PNG, as Windows reads it.
set(svg ${PROJECT_SOURCE_DIR}/data/${QUORVEL_APP_ID}.svg)
set(icon_dir ${PROJECT_BINARY_DIR}/icon)
set(QUORVEL_ICO ${icon_dir}/quorvel.ico)
set(icon_sizes 16 20 24 32 40 48 64 128)
set(icon_pngs "")
foreach(size ${icon_sizes} 256)
  set(png ${icon_dir}/${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${svg}
    DEPENDS ${svg}
    VERBATIM)
  list(APPEND icon_pngs ${png})
endforeach()
list(TRANSFORM icon_sizes PREPEND ${icon_dir}/ OUTPUT_VARIABLE small_pngs)
list(TRANSFORM small_pngs APPEND .png)
add_custom_command(OUTPUT ${QUORVEL_ICO}
  COMMAND ${ICOTOOL} --create --output=${QUORVEL_ICO} ${small_pngs} --raw=${icon_dir}/256.png
  DEPENDS ${icon_pngs}
  COMMENT "Making the program's icon"
  VERBATIM)

# The names and the version as the desktop entry and project() have them, the
# copyright as the licence states it.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/${QUORVEL_APP_ID}.desktop.in QUORVEL_NAME
  REGEX "^Name=" LIMIT_COUNT 1)
string(REGEX REPLACE "^Name=" "" QUORVEL_NAME "${QUORVEL_NAME}")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE QUORVEL_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set(QUORVEL_VENDOR "Quorvel developers")
set(QUORVEL_FILE_DESCRIPTION "${QUORVEL_NAME}, a reflex game")
# Windows wants four numbers; project() may give fewer.
set(version_parts "")
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND version_parts 0)
  else()
    list(APPEND version_parts ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN version_parts "," QUORVEL_VERSION_COMMAS)
list(JOIN version_parts "." QUORVEL_VERSION_DOTS)

set(QUORVEL_MANIFEST ${PROJECT_BINARY_DIR}/quorvel.manifest)
configure_file(${PROJECT_SOURCE_DIR}/platform/windows/quorvel.manifest.in ${QUORVEL_MANIFEST}
  @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/platform/windows/quorvel.rc.in
  ${PROJECT_BINARY_DIR}/quorvel.rc @ONLY)
target_sources(quorvel PRIVATE ${PROJECT_BINARY_DIR}/quorvel.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/quorvel.rc PROPERTIES
  OBJECT_DEPENDS "${QUORVEL_ICO};${QUORVEL_MANIFEST}")
