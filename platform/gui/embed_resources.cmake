cmake_minimum_required(VERSION 3.20)
# Writes a C++ source holding every PNG given in PNG_FILES as a byte array, with a
# table from the numeric id at the start of each file name (<id>-<name>.png) to it.
# Run as: cmake -DOUTPUT=<file.cpp> -DPNG_FILES=<a;b;...> -P embed_resources.cmake
set(arrays "")
set(table "")
set(index 0)
list(SORT PNG_FILES)
foreach(png IN LISTS PNG_FILES)
  get_filename_component(name "${png}" NAME)
  if(NOT name MATCHES "^([0-9]+)-.*\\.png$")
    continue()
  endif()
  set(id "${CMAKE_MATCH_1}")
  file(READ "${png}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR byteCount "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
  string(APPEND arrays "// ${name}\nconst unsigned char kResource${index}[${byteCount}] = {\n${bytes}\n};\n")
  string(APPEND table "    {${id}, kResource${index}, ${byteCount}},\n")
  math(EXPR index "${index} + 1")
endforeach()
if(index EQUAL 0)
  set(table "    {0, nullptr, 0},\n")
endif()
set(source "// Generated at build time from resources/*.png; do not edit.
#include <cstddef>

#include \"platform/gui/resources.h\"

namespace {
${arrays}
struct ResourceEntry {
    int id;
    const unsigned char* data;
    size_t size;
};

const ResourceEntry kResources[] = {
${table}};

}  // namespace

bool findResource(int id, const unsigned char** data, size_t* size) {
    for (const ResourceEntry& entry : kResources) {
        if (entry.data && entry.id == id) {
            *data = entry.data;
            *size = entry.size;
            return true;
        }
    }
    return false;
}
")
# Rewritten only when the artwork changed, so nothing is recompiled needlessly.
set(previous "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL source)
  file(WRITE "${OUTPUT}" "${source}")
endif()
