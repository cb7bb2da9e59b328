# cmake -D KXMM_BUILD_DIR=... -D CONSUMER_SOURCE_DIR=... -D WORK_DIR=... -D EXAMPLES_DIR=... [-D GENERATOR=...
#       -D MAKE_PROGRAM=... -D CXX_COMPILER=...] -P ConsumerCheck.cmake
# Installs a built tree into WORK_DIR/prefix, then configures, builds and runs the consumer project
# against that prefix alone: its own program, its test on the installed fixture, and the walk-through
# (built from EXAMPLES_DIR's source), whose output must be EXAMPLES_DIR's expected text. Any step that
# fails fails the check.

foreach(var KXMM_BUILD_DIR CONSUMER_SOURCE_DIR WORK_DIR EXAMPLES_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc})")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})

step("install" ${CMAKE_COMMAND} --install ${KXMM_BUILD_DIR} --prefix ${prefix})

set(configure_args -S ${CONSUMER_SOURCE_DIR} -B ${build} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release
  -DKXMM_WALKTHROUGH_SOURCE=${EXAMPLES_DIR}/walkthrough.cpp)
if(GENERATOR)
  list(APPEND configure_args -G ${GENERATOR})
endif()
if(MAKE_PROGRAM)
  list(APPEND configure_args -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
if(CXX_COMPILER)
  list(APPEND configure_args -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()
step("configure of the consumer" ${CMAKE_COMMAND} ${configure_args})
step("build of the consumer" ${CMAKE_COMMAND} --build ${build})
step("run of the consumer" ${build}/kxmm_consumer)
step("run of the consumer's test on the installed fixture" ${build}/kxmm_consumer_test --gtest_brief=1)
step("walk-through built from the installed package" ${CMAKE_COMMAND} -D PROGRAM=${build}/kxmm_walkthrough
  -D EXPECTED=${EXAMPLES_DIR}/walkthrough.expected -P ${EXAMPLES_DIR}/CheckWalkthrough.cmake)
