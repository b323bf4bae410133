include_guard(GLOBAL)

# Turns a resource list (format: resources/resource_generator.cpp) into C++.
add_executable(resource_generator ${PROJECT_SOURCE_DIR}/resources/resource_generator.cpp
  ${PROJECT_SOURCE_DIR}/resources/dialog_script.cpp)
set_target_properties(resource_generator PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_include_directories(resource_generator PRIVATE ${PROJECT_SOURCE_DIR})

# tavrin_resources(target listfile FILES...): an OBJECT library holding the resources of
# `listfile`, registered for the module it is linked into while that module is loaded. FILES
# are the files the list names, so that a change to one regenerates the table.
function(tavrin_resources target listfile)
  get_filename_component(source ${listfile} ABSOLUTE)
  set(inputs)
  foreach(file ${ARGN})
    get_filename_component(input ${file} ABSOLUTE)
    list(APPEND inputs ${input})
  endforeach()
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  add_custom_command(OUTPUT ${generated}
    COMMAND resource_generator ${source} ${generated}
    DEPENDS resource_generator ${source} ${inputs}
    COMMENT "Generating resources ${target}"
    VERBATIM)
  add_library(${target} OBJECT ${generated})
  target_link_libraries(${target} PUBLIC platform_win32)
endfunction()
