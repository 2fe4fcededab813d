# zentara_embed(TARGET name FUNCTION qualified::function BASE_DIR dir FILES file...)
# Carries files inside the program. Makes a library `name` with a header
# `<name>.h` (include it as "embedded/<name>.h") that declares
#   std::optional<std::span<const unsigned char>> FUNCTION(std::string_view relativeName);
#   const std::vector<std::string>& FUNCTIONNames();
# where relativeName is the file's path relative to BASE_DIR with "/" separators.
# The bytes are assembled in with .incbin, so large files cost no compile time.
include_guard(GLOBAL)

function(zentara_embed)
  cmake_parse_arguments(ARG "" "TARGET;FUNCTION;BASE_DIR" "FILES" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
  string(REGEX MATCH "^(.*)::([^:]+)$" _ "${ARG_FUNCTION}")
  set(ns "${CMAKE_MATCH_1}")
  set(fn "${CMAKE_MATCH_2}")

  set(header "#pragma once\n#include <optional>\n#include <span>\n#include <string>\n#include <string_view>\n#include <vector>\n\nnamespace ${ns} {\nstd::optional<std::span<const unsigned char>> ${fn}(std::string_view relativeName);\nconst std::vector<std::string>& ${fn}Names();\n}  // namespace ${ns}\n")
  file(GENERATE OUTPUT ${out_dir}/embedded/${ARG_TARGET}.h CONTENT "${header}")

  set(asm "")
  set(decls "")
  set(table "")
  set(names "")
  set(index 0)
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(abs ${file} ABSOLUTE BASE_DIR ${ARG_BASE_DIR})
    file(RELATIVE_PATH rel ${ARG_BASE_DIR} ${abs})
    set(sym "zres_${ARG_TARGET}_${index}")
    string(APPEND asm "asm(\".section .rodata\\n.balign 16\\n.global ${sym}_begin\\n${sym}_begin:\\n.incbin \\\"${abs}\\\"\\n.global ${sym}_end\\n${sym}_end:\\n.byte 0\\n.previous\\n\");\n")
    string(APPEND decls "extern \"C\" const unsigned char ${sym}_begin[];\nextern \"C\" const unsigned char ${sym}_end[];\n")
    string(APPEND table "    {\"${rel}\", ${sym}_begin, ${sym}_end},\n")
    string(APPEND names "        \"${rel}\",\n")
    list(APPEND deps ${abs})
    math(EXPR index "${index} + 1")
  endforeach()

  set(source "#include \"embedded/${ARG_TARGET}.h\"\n\n#include <cstddef>\n\n${asm}\n${decls}\nnamespace ${ns} {\nnamespace {\nstruct Entry {\n    const char* name;\n    const unsigned char* begin;\n    const unsigned char* end;\n};\nconst Entry kEntries[] = {\n${table}    {nullptr, nullptr, nullptr},\n};\n}  // namespace\n\nstd::optional<std::span<const unsigned char>> ${fn}(std::string_view relativeName) {\n    for (const Entry* e = kEntries; e->name; ++e) {\n        if (relativeName == e->name) return std::span<const unsigned char>(e->begin, static_cast<std::size_t>(e->end - e->begin));\n    }\n    return std::nullopt;\n}\n\nconst std::vector<std::string>& ${fn}Names() {\n    static const std::vector<std::string> names = {\n${names}    };\n    return names;\n}\n}  // namespace ${ns}\n")
  file(GENERATE OUTPUT ${out_dir}/${ARG_TARGET}.cpp CONTENT "${source}")

  # The bytes are assembled once. The program links them statically, so it stays one file;
  # an executable with the property ZENTARA_SHARED_RESOURCES (every test) links
  # one shared copy instead, so the build folder does not hold a copy per test executable.
  add_library(${ARG_TARGET}_objects OBJECT ${out_dir}/${ARG_TARGET}.cpp)
  set_target_properties(${ARG_TARGET}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${ARG_TARGET}_objects PUBLIC ${out_dir})
  set_source_files_properties(${out_dir}/${ARG_TARGET}.cpp PROPERTIES OBJECT_DEPENDS "${deps}")
  add_library(${ARG_TARGET}_static STATIC $<TARGET_OBJECTS:${ARG_TARGET}_objects>)
  add_library(${ARG_TARGET}_shared SHARED $<TARGET_OBJECTS:${ARG_TARGET}_objects>)
  add_library(${ARG_TARGET} INTERFACE)
  target_include_directories(${ARG_TARGET} INTERFACE ${out_dir})
  target_link_libraries(${ARG_TARGET} INTERFACE
    "$<IF:$<BOOL:$<TARGET_PROPERTY:ZENTARA_SHARED_RESOURCES>>,${ARG_TARGET}_shared,${ARG_TARGET}_static>")
endfunction()
