# A platform stand-in: a shared library whose API is exported (PLATFORM_API), so that the
# program and the module share one copy of its state.
function(tavrin_platform_library name)
  add_library(${name} SHARED ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  # Template instances of the standard library would otherwise be exported too.
  target_link_options(${name} PRIVATE
    "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/platform_exports.map")
endfunction()

# One folder of the module: a static library, position independent, linked into libtavrin.so.
function(tavrin_module_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Links every object of the archives into the target: their static objects put themselves into
# lists that nothing refers to. Given as link options, the archives are taken whole once, however
# often the module's libraries, which refer to each other, name them again.
function(tavrin_link_whole_archives target)
  set(archives)
  foreach(library ${ARGN})
    list(APPEND archives "$<TARGET_FILE:${library}>")
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${archives})
  add_dependencies(${target} ${ARGN})
endfunction()

# The GoogleTest executable of one folder, registered with CTest.
function(tavrin_tests name)
  cmake_parse_arguments(T "" "SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # Test code runs once per test: optimised less and with line tables only, it compiles a
  # quarter quicker; the code under test keeps the build type's options.
  target_compile_options(${name} PRIVATE -O1 -g1)
  # A test file is mostly the headers it parses (GoogleTest, the platform's, the module's): twice
  # the batch of the libraries parses them half as often.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
  # A sanitized build registers only the tests it builds, and runs each executable whole, in
  # shards side by side: a process per test paid the sanitizers' start and leak check (half a
  # second) a thousand times over. An executable of long tests (SHARDS, 4 by default) is cut
  # finer, its shards first, so that the shards end together however few the cores.
  if(NOT T_SHARDS)
    set(T_SHARDS 4)
  endif()
  if(NOT TAVRIN_SANITIZE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  elseif(${name} IN_LIST TAVRIN_SANITIZED_TESTS)
    math(EXPR last "${T_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}.shard${shard} COMMAND ${name})
      set_tests_properties(${name}.shard${shard} PROPERTIES LABELS sanitized COST ${T_SHARDS}
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard};${TAVRIN_SANITIZER_ENVIRONMENT}")
    endforeach()
  endif()
endfunction()
