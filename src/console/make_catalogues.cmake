# Writes the languages' catalogues as C++ tables:
#   cmake -DLANGUAGES=en;... -DFOLDER=<data/lang> -DOUT=<catalogues.cpp> -P make_catalogues.cmake
# Each <code>.po holds entries of the form
#   msgctxt "context"      (optional)
#   msgid "Portuguese text, exactly as the code writes it"
#   msgstr "the language's text"
# where each text may go on over the next lines as more quoted pieces, in C's escapes
# ("\x88" for a code page 437 byte, "\"" for a quote). A line starting with '#' is a comment; an
# entry whose text is empty is left out, so the catalogues' test counts it as missing.

cmake_policy(VERSION 3.25)

# The list commands would split lines at semicolons and brackets, so those wait in stand-ins.
set(semicolon "<@semicolon@>")
set(open_bracket "<@open-bracket@>")
set(close_bracket "<@close-bracket@>")

function(restore text out)
    string(REPLACE "${semicolon}" ";" text "${text}")
    string(REPLACE "${open_bracket}" "[" text "${text}")
    string(REPLACE "${close_bracket}" "]" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(quoted_piece "\"([^\"\\\\]|\\\\.)*\"")

# The entry gathered so far, written as C++ literals: pieces of the key and of the text.
macro(start_entry)
    set(context "")
    set(has_context FALSE)
    set(key "")
    set(text "")
    set(field "")
endmacro()

macro(end_entry)
    if(NOT field STREQUAL "")
        if(NOT field STREQUAL "text")
            message(FATAL_ERROR "${po}:${line_number}: an entry without its msgstr")
        endif()
        if(NOT key STREQUAL "" AND NOT text STREQUAL "")
            if(has_context)
                set(full_key "${context} \"\\004\" ${key}")
            else()
                set(full_key "${key}")
            endif()
            string(MD5 key_hash "${full_key}")
            if(DEFINED seen_${language}_${key_hash})
                restore("${full_key}" shown)
                message(FATAL_ERROR "${po}:${line_number}: ${shown} is given twice")
            endif()
            set(seen_${language}_${key_hash} TRUE)
            string(APPEND entries "    {${full_key},\n     ${text}},\n")
            math(EXPR entry_count "${entry_count} + 1")
        endif()
    endif()
    start_entry()
endmacro()

set(tables "")
set(catalogue_list "")
set(code_list "    kOriginalLanguage,\n")
foreach(language IN LISTS LANGUAGES)
    set(po "${FOLDER}/${language}.po")
    file(READ "${po}" content)
    string(REPLACE ";" "${semicolon}" content "${content}")
    string(REPLACE "[" "${open_bracket}" content "${content}")
    string(REPLACE "]" "${close_bracket}" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")

    set(entries "")
    set(entry_count 0)
    set(line_number 0)
    start_entry()
    foreach(line IN LISTS lines)
        math(EXPR line_number "${line_number} + 1")
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        if(NOT line MATCHES "^(msgctxt|msgid|msgstr)?[ \t]*(${quoted_piece})$")
            message(FATAL_ERROR "${po}:${line_number}: not a catalogue line: ${line}")
        endif()
        set(keyword "${CMAKE_MATCH_1}")
        set(piece "${CMAKE_MATCH_2}")
        if(keyword STREQUAL "msgctxt" OR (keyword STREQUAL "msgid" AND NOT field STREQUAL "context"))
            end_entry()
        endif()
        if(keyword STREQUAL "msgctxt")
            set(field context)
            set(has_context TRUE)
        elseif(keyword STREQUAL "msgid")
            set(field key)
        elseif(keyword STREQUAL "msgstr")
            if(NOT field STREQUAL "key")
                message(FATAL_ERROR "${po}:${line_number}: a msgstr without its msgid")
            endif()
            set(field text)
        elseif(field STREQUAL "")
            message(FATAL_ERROR "${po}:${line_number}: a text outside any entry")
        endif()
        # An empty piece adds nothing; a text of empty pieces stays empty.
        if(NOT piece STREQUAL "\"\"")
            string(APPEND ${field} " ${piece}")
        endif()
    endforeach()
    end_entry()

    restore("${entries}" entries)
    string(APPEND tables "constexpr std::array<CatalogueEntry, ${entry_count}> k_${language}{{\n${entries}}};\n\n")
    string(APPEND catalogue_list "    {\"${language}\", k_${language}},\n")
    string(APPEND code_list "    \"${language}\",\n")
endforeach()

list(LENGTH LANGUAGES language_count)
math(EXPR code_count "${language_count} + 1")
file(WRITE "${OUT}.new" "// Made by make_catalogues.cmake from data/lang/*.po.
#include <array>

#include \"console/language.h\"

namespace crendox {

namespace {

${tables}constexpr std::array<Catalogue, ${language_count}> kCatalogues{{
${catalogue_list}}};

constexpr std::array<std::string_view, ${code_count}> kLanguageCodes{
${code_list}};

}  // namespace

std::span<const Catalogue> catalogues() { return kCatalogues; }

std::span<const std::string_view> language_codes() { return kLanguageCodes; }

}  // namespace crendox
")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
