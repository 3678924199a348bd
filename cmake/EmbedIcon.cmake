# Run as a script (cmake -P): renders the SVG at SIZE x SIZE pixels and writes a
# C++ source holding its size and its RGB bytes.
#   -DSVG=icon.svg -DSIZE=64 -DOUTPUT=window_icon_pixels.cpp
#   -DRSVG_CONVERT=rsvg-convert -DPNGTOPNM=pngtopnm
cmake_minimum_required(VERSION 3.20)
set(PNG ${OUTPUT}.png)
set(PPM ${OUTPUT}.ppm)
execute_process(COMMAND ${RSVG_CONVERT} --width=${SIZE} --height=${SIZE} --output=${PNG} ${SVG}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "rsvg-convert could not render ${SVG}")
endif()
execute_process(COMMAND ${PNGTOPNM} ${PNG} OUTPUT_FILE ${PPM} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "pngtopnm could not read ${PNG}")
endif()

# Pixel bytes may be zero, which a CMake string cannot hold: the header is read
# as text, the pixels as hexadecimal.
file(READ ${PPM} header LIMIT 32)
string(REGEX MATCH "^P6[ \t\r\n]+([0-9]+)[ \t\r\n]+([0-9]+)[ \t\r\n]+255[ \t\r\n]" magic "${header}")
if(NOT magic)
  message(FATAL_ERROR "${PPM} is not an 8-bit binary PPM")
endif()
set(width ${CMAKE_MATCH_1})
set(height ${CMAKE_MATCH_2})
string(LENGTH "${magic}" offset)
file(READ ${PPM} hex OFFSET ${offset} HEX)
string(LENGTH "${hex}" digits)
math(EXPR expected "${width} * ${height} * 3 * 2")
if(NOT digits EQUAL expected)
  message(FATAL_ERROR "${PPM} holds ${digits} hexadecimal digits of pixels, not ${expected}")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Lines of 16 bytes, so that a compiler's messages stay readable.
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.part
  "// Generated from the game's SVG icon at build time; see window/CMakeLists.txt.\n"
  "#include \"window/window_icon.h\"\n\n"
  "namespace quorvel {\n\n"
  "const int kWindowIconWidth = ${width};\n"
  "const int kWindowIconHeight = ${height};\n"
  "const unsigned char kWindowIconRgb[] = {\n${bytes}\n};\n\n"
  "}  // namespace quorvel\n")
file(RENAME ${OUTPUT}.part ${OUTPUT})
