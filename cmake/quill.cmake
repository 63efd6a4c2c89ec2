# quill_library(NAME DEPS...): a static library from every .cpp of src/NAME.
# Each subsystem folder holds exactly one library named quill_NAME, so a new
# source file needs no edit here.
function(quill_library name)
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(quill_${name} STATIC ${_srcs})
  target_include_directories(quill_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(quill_${name} PUBLIC ${ARGN})
endfunction()

# quill_test(NAME DEPS...): one GoogleTest binary from every .cpp of tests/NAME.
function(quill_test name)
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(test_${name} ${_srcs})
  target_link_libraries(test_${name} PRIVATE quill_testsupport ${ARGN} GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    QUILLMAP_DATA_DIR="${QUILLMAP_DATA_DIR}"
    QUILLMAP_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND test_${name} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  # No test reads the configuration of the user running it: the user's
  # configuration directory is one no test writes to (tests that save set
  # their own).
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/no-user-config")
endfunction()
