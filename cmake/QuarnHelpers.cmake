# Adds every folder below the current one that holds a CMakeLists.txt.
function(quarn_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# quarn_test(name SOURCES ... LIBS ...): one GoogleTest binary, each test a CTest case,
# run offscreen with the sample installation and the test data folders known.
function(quarn_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    QUARN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUARN_SAMPLE_DIR="${PROJECT_SOURCE_DIR}/sample"
    QUARN_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QUARN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${T_TIMEOUT})
endfunction()

# quarn_program(target [SUBDIR dir]): the target's file goes into the program folder
# (into dir below it when given, such as select-parts for the drawing programs).
function(quarn_program tgt)
  cmake_parse_arguments(P "" "SUBDIR" "" ${ARGN})
  if(NOT P_SUBDIR)
    set(P_SUBDIR ".")
  endif()
  set_property(GLOBAL APPEND PROPERTY QUARN_PROGRAMS "${tgt}|${P_SUBDIR}")
endfunction()
