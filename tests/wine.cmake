# The tests of a Windows build, run on this Linux machine through Wine: the unit
# tests as Windows programs (CMAKE_CROSSCOMPILING_EMULATOR, e.g. wine), and the
# real-window suite as a host program that starts the Windows game under Wine.

# GoogleTest from Debian's sources, built for Windows with its own flags only, and
# never installed: the Windows products are made from what the install puts in a
# folder.
set(INSTALL_GTEST OFF)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_target_properties(gtest gtest_main gmock gmock_main PROPERTIES COMPILE_OPTIONS "")

# One Wine prefix for the build folder, made when it is first configured, so that
# test discovery at build time finds it too.
set(QUORVEL_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix ${QUORVEL_WINEPREFIX}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot create the Wine prefix ${QUORVEL_WINEPREFIX}")
endif()
set(wine_environment WINEPREFIX=${QUORVEL_WINEPREFIX} WINEDEBUG=-all)
# Every test program of this folder runs through Wine in that prefix, started
# again only where Wine itself failed to start it (scripts/wine-run).
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${CMAKE_COMMAND} -E env ${wine_environment} ${PROJECT_SOURCE_DIR}/scripts/wine-run
  ${CMAKE_CROSSCOMPILING_EMULATOR})

# The real-window suite is a Linux program (Xvfb, XTest, XGetImage): it is built
# for the host from this same source, as the Linux suite is, and pointed at the
# Windows game. Its texts are rasterised by Debian's SDL2_ttf, the same model frames
# the Linux game is held to: the Windows game shapes with the same HarfBuzz.
include(ExternalProject)
# The launcher tests need a window manager, as a desktop has one.
find_program(OPENBOX_PROGRAM openbox REQUIRED)
set(host_build "${CMAKE_BINARY_DIR}/host")
ExternalProject_Add(host_e2e_tests
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_build}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TESTS=ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_build} --target e2e_tests e2e_launcher_tests
    --parallel 6
  # Its own build decides what changed.
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
)

# The games run in a prefix of their own, one at a time (scripts/wine-game): the
# unit tests' programs, which open no display, would otherwise start the prefix's
# desktop without one, and no game could then create its window.
set(e2e_prefix "${CMAKE_BINARY_DIR}/wineprefix-e2e")
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix ${e2e_prefix} ${QUORVEL_WINEPREFIX}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot create the Wine prefix ${e2e_prefix}")
endif()
set(wine_game "${PROJECT_SOURCE_DIR}/scripts/wine-game $<TARGET_FILE:quorvel>")
gtest_add_tests(TARGET ${host_build}/tests/e2e/e2e_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e/game_e2e_test.cpp
  TEST_PREFIX "wine."
  TEST_LIST wine_e2e_tests
)
# The pointer's routing as on X11: the banner's flicker at rest, the double click
# across the about screen's hide, and a best result long enough to cover "X",
# played on a clock running fast.
gtest_add_tests(TARGET ${host_build}/tests/e2e/e2e_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e/routing_e2e_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/e2e/long_game_e2e_test.cpp
  TEST_PREFIX "wine."
  TEST_LIST wine_routing_tests
)
list(APPEND wine_e2e_tests ${wine_routing_tests})
set_tests_properties(${wine_e2e_tests} PROPERTIES
  ENVIRONMENT "QUORVEL_GAME_COMMAND=${wine_game};WINEPREFIX=${e2e_prefix};WINEDEBUG=-all"
  LABELS "e2e;wine"
  TIMEOUT 600
  PROCESSORS 3
  RESOURCE_LOCK wine_e2e_prefix
)

# Every frame of a scripted game (the pointer resting on the field's stored place
# from the first frame, the loss, the clock's growth) held to the form drawn whole.
add_test(NAME wine.RestingLossFrames
  COMMAND ${host_build}/tests/e2e/e2e_tests --gtest_filter=RestingLossFrames.*)
set_tests_properties(wine.RestingLossFrames PROPERTIES
  ENVIRONMENT "QUORVEL_GAME_COMMAND=${wine_game};WINEPREFIX=${e2e_prefix};WINEDEBUG=-all"
  LABELS "e2e;wine"
  TIMEOUT 300
  PROCESSORS 3
  RESOURCE_LOCK wine_e2e_prefix
)

# A desktop at 192 dots per inch (a scale of 200 % in the display settings): the
# game draws at factor 2, in a prefix of its own, one game at a time.
set(dpi_prefix "${CMAKE_BINARY_DIR}/wineprefix-192dpi")
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix-dpi ${dpi_prefix} ${e2e_prefix} 192
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot create the Wine prefix ${dpi_prefix}")
endif()
# Every high-DPI check of the real-window suite, whatever their names.
add_test(NAME wine.HighDpiWindow
  COMMAND ${host_build}/tests/e2e/e2e_tests --gtest_filter=HighDpiWindow.*)
add_test(NAME wine.RestingLossFramesAtFactor2
  COMMAND ${host_build}/tests/e2e/e2e_tests --gtest_filter=RestingLossFramesAtFactor2.*)
set_tests_properties(wine.HighDpiWindow wine.RestingLossFramesAtFactor2 PROPERTIES
  ENVIRONMENT "QUORVEL_GAME_COMMAND=${wine_game};WINEPREFIX=${dpi_prefix};WINEDEBUG=-all"
  LABELS "e2e;wine"
  TIMEOUT 600
  PROCESSORS 3
  RESOURCE_LOCK wine_dpi_prefix
)

# A shortcut's "Run: Maximised" and "Minimised", as Wine's start command passes
# them on, and the window manager's close; the same prefix, one game at a time.
gtest_add_tests(TARGET ${host_build}/tests/e2e/e2e_launcher_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/e2e/launcher_e2e_test.cpp
  TEST_PREFIX "wine."
  TEST_LIST wine_launcher_tests
)
set(wine_start "${PROJECT_SOURCE_DIR}/scripts/wine-game start /wait")
set_tests_properties(${wine_launcher_tests} PROPERTIES
  ENVIRONMENT "QUORVEL_WINE_START=${wine_start};QUORVEL_WINDOWS_GAME=$<TARGET_FILE:quorvel>;WINEPREFIX=${e2e_prefix};WINEDEBUG=-all"
  LABELS "e2e;wine"
  TIMEOUT 300
  PROCESSORS 3
  RESOURCE_LOCK wine_e2e_prefix
)

# The program's resources as Explorer reads them: the icon's sizes, the version
# (project()'s) and the manifest.
add_test(NAME windows.Resources
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-windows-resources $<TARGET_FILE:quorvel>
    ${PROJECT_VERSION})

# The installer from install to uninstall, in a fresh prefix of its own: a silent
# install, the game started as its Start-menu entry starts it and played by the
# real-window checks, then a silent uninstall that leaves nothing of it.
set(installed_prefix "${CMAKE_BINARY_DIR}/wineprefix-installed")
add_test(NAME wine.installer.Install
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-installer install ${installed_prefix}
    ${QUORVEL_WINEPREFIX} ${QUORVEL_INSTALLER} ${PROJECT_VERSION} ${QUORVEL_NAME})
add_test(NAME wine.installed.GameWindow
  COMMAND ${host_build}/tests/e2e/e2e_tests --gtest_filter=GameWindow.*)
add_test(NAME wine.installer.Uninstall
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-installer uninstall ${installed_prefix}
    ${QUORVEL_NAME})
set_tests_properties(wine.installer.Install PROPERTIES FIXTURES_SETUP wine_installed)
set_tests_properties(wine.installed.GameWindow PROPERTIES FIXTURES_REQUIRED wine_installed
  ENVIRONMENT "QUORVEL_GAME_COMMAND=${PROJECT_SOURCE_DIR}/scripts/wine-game shortcut ${QUORVEL_NAME};WINEPREFIX=${installed_prefix};WINEDEBUG=-all;WINEDLLOVERRIDES=winemenubuilder.exe=d")
set_tests_properties(wine.installer.Uninstall PROPERTIES FIXTURES_CLEANUP wine_installed)
set_tests_properties(wine.installer.Install wine.installed.GameWindow wine.installer.Uninstall
  PROPERTIES LABELS "e2e;wine" TIMEOUT 300 PROCESSORS 3 RESOURCE_LOCK wine_installed_prefix)

# The ZIP's program, unpacked into a folder of its own, started as a Windows
# desktop starts it, and played by the same checks.
set(unpacked "${CMAKE_BINARY_DIR}/zip-unpacked")
add_test(NAME wine.zip.Unpack
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/unpack-zip ${QUORVEL_ZIP} ${unpacked})
add_test(NAME wine.zip.GameWindow
  COMMAND ${host_build}/tests/e2e/e2e_tests --gtest_filter=GameWindow.*)
set_tests_properties(wine.zip.Unpack PROPERTIES FIXTURES_SETUP wine_zip_unpacked)
set_tests_properties(wine.zip.GameWindow PROPERTIES FIXTURES_REQUIRED wine_zip_unpacked
  ENVIRONMENT "QUORVEL_GAME_COMMAND=${PROJECT_SOURCE_DIR}/scripts/wine-game ${unpacked}/quorvel.exe;WINEPREFIX=${e2e_prefix};WINEDEBUG=-all"
  LABELS "e2e;wine" TIMEOUT 300 PROCESSORS 3 RESOURCE_LOCK wine_e2e_prefix)
