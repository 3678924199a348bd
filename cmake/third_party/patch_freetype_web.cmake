# FreeType for the page: only the modules its two TrueType faces need
# (ftmodule_web.h), and none of the options those faces never reach: compressed
# and Mac font files, glyph lists for faces without a character map, SVG, colour
# and bitmap glyphs, variations. The interpreter of the faces' own hinting stays
# as it is.
#   cmake -DSOURCE_DIR=<freetype sources> -P patch_freetype_web.cmake
file(COPY_FILE ${CMAKE_CURRENT_LIST_DIR}/ftmodule_web.h
  ${SOURCE_DIR}/include/freetype/config/ftmodule.h)
set(options ${SOURCE_DIR}/include/freetype/config/ftoption.h)
file(READ ${options} text)
foreach(option
    FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_ADOBE_GLYPH_LIST
    FT_CONFIG_OPTION_MAC_FONTS FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK
    FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG TT_CONFIG_OPTION_EMBEDDED_BITMAPS
    TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF)
  string(REGEX REPLACE "\n#define ${option}\n" "\n/* #undef ${option} */\n" text "${text}")
  if(NOT text MATCHES "#undef ${option} ")
    message(FATAL_ERROR "ftoption.h defines no ${option}")
  endif()
endforeach()
file(WRITE ${options} "${text}")
