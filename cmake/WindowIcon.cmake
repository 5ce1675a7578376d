# Draws the game's badge (an SVG) at SIZE x SIZE pixels and writes them as a C++ header, so that
# the window's icon is carried inside the program. Run by the build:
#   cmake -DSVG=badge.svg -DRSVG=rsvg-convert -DPNGTOPAM=pngtopam -DSIZE=64 -DOUT=header.h
#         -P WindowIcon.cmake
# rsvg-convert draws the picture as a PNG; netpbm's pngtopam gives its pixels with their alpha
# as a PAM file, whose header is checked before the pixels are taken. The header is written
# whole or not at all.
foreach(input SVG RSVG PNGTOPAM SIZE OUT)
    if(NOT DEFINED ${input})
        message(FATAL_ERROR "WindowIcon.cmake: -D${input}= is missing")
    endif()
endforeach()

set(png ${OUT}.png)
set(pam ${OUT}.pam)
execute_process(COMMAND ${RSVG} --width ${SIZE} --height ${SIZE} --output ${png} ${SVG}
                RESULT_VARIABLE failed ERROR_VARIABLE why)
if(failed)
    message(FATAL_ERROR "rsvg-convert could not draw ${SVG} at ${SIZE}x${SIZE}: ${failed} ${why}")
endif()
execute_process(COMMAND ${PNGTOPAM} -alphapam ${png} OUTPUT_FILE ${pam}
                RESULT_VARIABLE failed ERROR_VARIABLE why)
if(failed)
    message(FATAL_ERROR "pngtopam could not read ${png}: ${failed} ${why}")
endif()

file(READ ${pam} pam_hex HEX)
string(HEX "P7\nWIDTH ${SIZE}\nHEIGHT ${SIZE}\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
       header_hex)
string(LENGTH "${header_hex}" header_length)
string(SUBSTRING "${pam_hex}" 0 ${header_length} found_header)
math(EXPR pixels_length "${SIZE} * ${SIZE} * 4 * 2")
string(LENGTH "${pam_hex}" pam_length)
math(EXPR expected_length "${header_length} + ${pixels_length}")
if(NOT found_header STREQUAL header_hex OR NOT pam_length EQUAL expected_length)
    message(FATAL_ERROR "pngtopam did not give ${SIZE}x${SIZE} RGBA pixels of 8 bits for ${SVG}")
endif()
string(SUBSTRING "${pam_hex}" ${header_length} ${pixels_length} pixels_hex)
string(REGEX REPLACE "(..)" "0x\\1," bytes "${pixels_hex}")
# Sixteen bytes, four pixels, a line (CMake's expressions have no counted repeats).
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n        " bytes "${bytes}")

get_filename_component(svg_name ${SVG} NAME)
file(WRITE ${OUT}.tmp
"// Made by cmake/WindowIcon.cmake from ${svg_name} when the game was built; not to be edited.
#pragma once

#include <array>
#include <cstdint>

namespace snapsum {

inline constexpr int kWindowIconSize = ${SIZE};
// Rows from the top, each pixel R, G, B, A of 8 bits, the colour not multiplied by the alpha.
inline constexpr std::array<std::uint8_t, ${SIZE} * ${SIZE} * 4> kWindowIconPixels{
        ${bytes}};

}  // namespace snapsum
")
file(RENAME ${OUT}.tmp ${OUT})
file(REMOVE ${png} ${pam})
