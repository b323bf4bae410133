include_guard(GLOBAL)

# Turns a string-table data file (format: resources/string_table_generator.cpp) into C++.
add_executable(string_table_generator ${PROJECT_SOURCE_DIR}/resources/string_table_generator.cpp)
set_target_properties(string_table_generator PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_include_directories(string_table_generator PRIVATE ${PROJECT_SOURCE_DIR})

# tavrin_string_table(target datafile): an OBJECT library holding the table of `datafile`.
# Linked into a program or shared library, it registers the table as that module's string
# resources while the module is loaded (an object library, so the linker never drops it).
function(tavrin_string_table target datafile)
  get_filename_component(source ${datafile} ABSOLUTE)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  add_custom_command(OUTPUT ${generated}
    COMMAND string_table_generator ${source} ${generated}
    DEPENDS string_table_generator ${source}
    COMMENT "Generating string table ${target}"
    VERBATIM)
  add_library(${target} OBJECT ${generated})
  target_link_libraries(${target} PUBLIC platform_win32)
endfunction()
