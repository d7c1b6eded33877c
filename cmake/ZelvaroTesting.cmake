include(GoogleTest)

# zelvaro_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [ENVIRONMENT ...] [TIMEOUT s])
# Builds one GoogleTest executable and registers each of its cases with ctest.
# Give the label "threads" to every test executable that starts a thread: those also run under TSan.
function(zelvaro_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock zelvaro_test_main)
  set(_env
    "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/sanitizers/lsan.supp"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/sanitizers/tsan.supp"
    "ZELVARO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "ZELVARO_BINARY_DIR=${PROJECT_BINARY_DIR}"
    "ZELVARO_PACKAGE=${PROJECT_BINARY_DIR}/package/zelvaro-package.zip"
    "ZELVARO_WRITABLE_PATH=${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}-writable"
    ${T_ENVIRONMENT})
  # Tests read the built package (FileUtils mounts $ZELVARO_PACKAGE) and never write into the home folder.
  if(TARGET zelvaro_package)
    add_dependencies(${T_NAME} zelvaro_package)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    # Parameterised cases are named by index; their values would make unreadable test names.
    NO_PRETTY_VALUES
    TEST_LIST ${T_NAME}_TESTS)
  # gtest_discover_tests flattens list-valued PROPERTIES (several labels or environment entries
  # turn into property names), so the properties are set by a file of our own that ctest reads
  # after the discovered tests.
  set(_props "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake")
  file(WRITE "${_props}"
    "if(${T_NAME}_TESTS)\n"
    "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES\n"
    "    LABELS [==[${T_LABELS}]==] TIMEOUT ${T_TIMEOUT} ENVIRONMENT [==[${_env}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_props}")
endfunction()
