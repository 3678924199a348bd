# Writes the page's two faces into a C++ source, so that the program holds them
# and the page needs no file system of its own to load them.
#   cmake -DSERIF=serif.ttf -DSANS=sans.ttf -DOUTPUT=faces_web_data.cpp -P embed_faces.cmake
set(text "// Written by web/embed_faces.cmake from the page's faces.\n#include <cstddef>\n\nnamespace quorvel {\n")
foreach(pair "SERIF;kSerifFace" "SANS;kSansFace")
  list(GET pair 0 variable)
  list(GET pair 1 name)
  file(READ ${${variable}} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  string(APPEND text "extern const unsigned char ${name}[${size}];\n"
    "const unsigned char ${name}[${size}] = {\n${bytes}\n};\n"
    "extern const std::size_t ${name}Size;\nconst std::size_t ${name}Size = ${size};\n")
endforeach()
string(APPEND text "}  // namespace quorvel\n")
file(WRITE ${OUTPUT}.part "${text}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
