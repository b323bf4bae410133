# The sanitized builds of `make test-sanitize` and `make fuzz`: every target with
# AddressSanitizer and UndefinedBehaviorSanitizer, any undefined behaviour ending the run.
option(TAVRIN_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# The fuzz harnesses of fuzz/ (clang only), with libFuzzer's coverage in every target.
option(TAVRIN_FUZZ "Build the libFuzzer harnesses (clang, with TAVRIN_SANITIZE)" OFF)

if(TAVRIN_SANITIZE)
  # -O1, the level AddressSanitizer suggests, in place of the build type's -O2: a third quicker
  # to compile, and stack traces with fewer frames inlined. Line tables (-g1) are all that a
  # report's stack trace reads, and a third quicker to compile than full debug information.
  add_compile_options(-O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # GCC's flow analysis sees the sanitizers' checks as paths that leave values unset, in the
  # standard library and boost alike.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

# The sanitizers' options, the one definition for every way a sanitized program runs: the CTest
# ENVIRONMENT of the sanitized tests and of the harnesses' seed runs, and, through
# sanitizer.env in the build folder, the harnesses `make fuzz` runs (scripts/fuzz). Any report
# fails the run that provoked it; leaks are reported at exit, but for those of the system's
# libraries listed in cmake/lsan_suppressions.txt. The leak check also follows pointers kept in
# memory the address checker marks unusable (use_poisoned): a test process loads and unloads the
# module hundreds of times, and by its exit a large block placed where an unloaded module's
# globals were can carry the runtime's redzone marks over live records. With those words
# skipped, the strings they point to were reported lost now and then.
set(TAVRIN_SANITIZER_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan_suppressions.txt:use_poisoned=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
if(TAVRIN_SANITIZE)
  list(JOIN TAVRIN_SANITIZER_ENVIRONMENT "\n" sanitizer_settings)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/sanitizer.env CONTENT "${sanitizer_settings}\n")
endif()

if(TAVRIN_FUZZ)
  if(NOT TAVRIN_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TAVRIN_FUZZ needs clang and TAVRIN_SANITIZE")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The tests `make test-sanitize` builds and runs: those of the code that reads outside bytes
# (recordings, binary stream records, bit-set text, the compound file, document files,
# calculation expressions, macro call text, the loading of the framework library and the module,
# the settings models and calibration records), of the views (whose pages and copies draw through series of their own,
# and the Workflow view, whose panes come and go with their windows),
# of the graph library and of the commands that write outputs. The rest of the tree is left to
# `make test`, which keeps a sanitized build within the time of a CI run.
set(TAVRIN_SANITIZED_TESTS
  kymora_tests
  foundation_tests
  foundation_storage_tests
  kymora_document_file_tests
  kymora_calc_tests
  kymora_calc_builtins_tests
  kymora_macro_tests
  kymora_hostobjects_tests
  document_models_tests
  settings_tests
  calibration_tests
  views_tests
  workflow_tests
  app_tests
  graph_tests)
add_custom_target(sanitized_tests DEPENDS ${TAVRIN_SANITIZED_TESTS})
