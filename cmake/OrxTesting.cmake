find_package(GTest REQUIRED)
include(GoogleTest)

# orx_add_gtest(<name> LABELS <label>... SOURCES <file>... LIBS <target>...)
# One GoogleTest executable; every test it holds is registered with CTest under the labels.
function(orx_add_gtest name)
  cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    ORX_TEST_SUPPORT_DIR="${PROJECT_SOURCE_DIR}/tests/support")
  orx_set_warnings(${name})
  # Value-parameterised tests keep their generated names: pretty values would print raw bytes.
  gtest_discover_tests(${name} NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "ORX_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    DISCOVERY_TIMEOUT 60)
  # Discovery passes PROPERTIES on as a flat list, which splits a list of labels into property
  # names; the labels are set by a file that CTest reads after the discovered tests. So is the
  # state directory, where remote channels keep their spools: the build's, not the user's.
  set(labelsFile "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(WRITE "${labelsFile}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\"\n"
    "    ENVIRONMENT_MODIFICATION \"XDG_STATE_HOME=set:${CMAKE_BINARY_DIR}/test-state\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labelsFile}")
endfunction()
