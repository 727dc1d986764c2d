# Writes the code page 437 tables as C++ from the console's screen font map (cp437.sfm.gz):
#   cmake -DSFM=<cp437.sfm.gz> -DOUT=<cp437_tables.cpp> -P make_cp437_tables.cmake
# Each line of the map is a byte and the code points it stands for; the first is the glyph
# unless the usual code page 437 glyph is listed later.

set(preferred_00 0020)
set(preferred_10 25ba)
set(preferred_11 25c4)
set(preferred_1e 25b2)
set(preferred_1f 25bc)
set(preferred_7f 2302)
set(preferred_e1 00df)

set(plain_map "${OUT}.sfm")
execute_process(COMMAND gzip -dc "${SFM}" OUTPUT_FILE "${plain_map}" RESULT_VARIABLE unzipped)
if(NOT unzipped EQUAL 0)
    message(FATAL_ERROR "cannot read ${SFM} (Debian package console-data)")
endif()
file(STRINGS "${plain_map}" lines REGEX "^0x[0-9a-fA-F][0-9a-fA-F][ \t]")
file(REMOVE "${plain_map}")

function(six_digits hex out)
    string(TOLOWER "${hex}" hex)
    string(LENGTH "${hex}" length)
    while(length LESS 6)
        string(PREPEND hex "0")
        math(EXPR length "${length} + 1")
    endwhile()
    set(${out} "${hex}" PARENT_SCOPE)
endfunction()

set(glyphs "")
set(primary_pairs "")
set(alternate_pairs "")
set(expected_byte 0)
foreach(line IN LISTS lines)
    string(REGEX MATCH "^0x([0-9a-fA-F][0-9a-fA-F])[ \t]+(.*)$" matched "${line}")
    string(TOLOWER "${CMAKE_MATCH_1}" byte)
    string(REGEX MATCHALL "U\\+[0-9a-fA-F]+" code_points "${CMAKE_MATCH_2}")
    math(EXPR byte_value "0x${byte}")
    if(NOT byte_value EQUAL expected_byte OR NOT code_points)
        message(FATAL_ERROR "${SFM}: expected byte ${expected_byte} with its code points, found '${line}'")
    endif()
    math(EXPR expected_byte "${expected_byte} + 1")

    list(GET code_points 0 glyph)
    string(SUBSTRING "${glyph}" 2 -1 glyph)
    if(DEFINED preferred_${byte})
        set(glyph ${preferred_${byte}})
    endif()
    six_digits(${glyph} glyph)
    list(APPEND glyphs "0x${glyph}")
    if(NOT byte_value EQUAL 0)
        list(APPEND primary_pairs "${glyph}:${byte}")
    endif()
    foreach(code_point IN LISTS code_points)
        string(SUBSTRING "${code_point}" 2 -1 code_point)
        six_digits(${code_point} code_point)
        # Nobody types the replacement character or a private-use one: they stand for no key.
        set(untypable FALSE)
        if(code_point STREQUAL "00fffd" OR (code_point STRGREATER_EQUAL "00e000" AND code_point STRLESS_EQUAL "00f8ff"))
            set(untypable TRUE)
        endif()
        if(NOT code_point STREQUAL glyph AND NOT code_point STREQUAL "000000" AND NOT untypable)
            list(APPEND alternate_pairs "${code_point}:${byte}")
        endif()
    endforeach()
endforeach()
if(NOT expected_byte EQUAL 256)
    message(FATAL_ERROR "${SFM}: ${expected_byte} bytes listed, 256 expected")
endif()

# A code point keeps the byte whose glyph it is; otherwise the first byte that lists it.
set(pairs "")
foreach(pair IN LISTS primary_pairs alternate_pairs)
    string(SUBSTRING "${pair}" 0 6 code_point)
    if(NOT DEFINED taken_${code_point})
        set(taken_${code_point} TRUE)
        list(APPEND pairs "${pair}")
    endif()
endforeach()
list(SORT pairs)

list(JOIN glyphs ",\n    " glyph_rows)
set(byte_rows "")
foreach(pair IN LISTS pairs)
    string(REPLACE ":" ", 0x" entry "${pair}")
    string(APPEND byte_rows "    {0x${entry}},\n")
endforeach()
list(LENGTH pairs pair_count)

file(WRITE "${OUT}" "// Generated at build time from ${SFM}; do not edit.
#include \"frontends/common/cp437_tables.h\"

namespace crendox::cp437_tables {

const std::array<char32_t, 256> kGlyphs{
    ${glyph_rows}};

namespace {
const std::array<ByteOf, ${pair_count}> kByteTable{{
${byte_rows}}};
}  // namespace

const std::span<const ByteOf> kBytes{kByteTable};

}  // namespace crendox::cp437_tables
")
