# cmake -D KXMM_BUILD_DIR=... -D KXMM_SOURCE_DIR=... -D CONFIG=... -D SOVERSION=... -D READELF=...
#       -D CONSUMER_SOURCE_DIR=... -D WORK_DIR=... -D EXAMPLES_DIR=... [-D GENERATOR=... -D MAKE_PROGRAM=...
#       -D CXX_COMPILER=...] -P ConsumerCheck.cmake
# packaging/consumer built and run both ways a user's project takes kxmm, by the same kxmm:: names:
#  - with kxmm's source tree added (add_subdirectory) in the other configuration than the built tree's
#    (Debug, or Release where the tree is Debug's): its own program and its test on the fixture;
#  - against WORK_DIR/prefix alone (find_package), into which both configurations are installed, the
#    built tree's (CONFIG) and the first way's: in CONFIG every program (its own, its test, and the
#    walk-through from EXAMPLES_DIR's source, whose output must be EXAMPLES_DIR's expected text), in the
#    other configuration its test, which links each of the package's targets.
# Each program must load the library of its own configuration by its soname (a debug one carries the
# postfix "d"), and that library the stand-ins' of the same. Any step that fails fails the check.

foreach(var KXMM_BUILD_DIR KXMM_SOURCE_DIR CONFIG SOVERSION READELF CONSUMER_SOURCE_DIR WORK_DIR EXAMPLES_DIR)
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

# The file a configuration's program loads for a library: "libkxmm.so.2", "libkxmmd.so.2".
function(soname out name config)
  set(postfix "")
  if(config STREQUAL "Debug")
    set(postfix d)
  endif()
  set(${out} lib${name}${postfix}.so.${SOVERSION} PARENT_SCOPE)
endfunction()

function(needs file config name)
  soname(expected ${name} ${config})
  execute_process(COMMAND ${READELF} -d ${file} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
  string(FIND "${dynamic}" "Shared library: [${expected}]" at)
  if(NOT rc EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "${file} (${config}) does not load ${expected}:\n${dynamic}")
  endif()
endfunction()

# The consumer configured with the arguments given, built (only its test where ONLY_TEST is given), and
# what was built run.
function(consumer build config)
  cmake_parse_arguments(arg "ONLY_TEST" "" "" ${ARGN})
  set(configure -S ${CONSUMER_SOURCE_DIR} -B ${build} -DCMAKE_BUILD_TYPE=${config} ${arg_UNPARSED_ARGUMENTS})
  if(GENERATOR)
    list(APPEND configure -G ${GENERATOR})
  endif()
  if(MAKE_PROGRAM)
    list(APPEND configure -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
  endif()
  if(CXX_COMPILER)
    list(APPEND configure -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
  endif()
  step("configure of the consumer (${build})" ${CMAKE_COMMAND} ${configure})
  if(arg_ONLY_TEST)
    step("build of the consumer's test (${build})" ${CMAKE_COMMAND} --build ${build} --target kxmm_consumer_test)
  else()
    step("build of the consumer (${build})" ${CMAKE_COMMAND} --build ${build})
    needs(${build}/kxmm_consumer ${config} kxmm)
    step("run of the consumer (${build})" ${build}/kxmm_consumer)
  endif()
  needs(${build}/kxmm_consumer_test ${config} kxmm)
  step("run of the consumer's test on the fixture (${build})" ${build}/kxmm_consumer_test --gtest_brief=1)
  if(EXISTS ${build}/consumer_walkthrough)
    step("walk-through built by the consumer (${build})" ${CMAKE_COMMAND} -D PROGRAM=${build}/consumer_walkthrough
      -D EXPECTED=${EXAMPLES_DIR}/walkthrough.expected -P ${EXAMPLES_DIR}/CheckWalkthrough.cmake)
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
set(other Debug)
if(CONFIG STREQUAL "Debug")
  set(other Release)
endif()

# The source tree added. For the test command's time: of the library only the part the consumer's
# programs use (the walk-through needs it all), each target's sources compiled as one unit (so platform/'s
# and sim/'s names at file scope differ too, as the library's do), line tables only.
consumer(${WORK_DIR}/subdirectory ${other} -DKXMM_SOURCE_DIR=${KXMM_SOURCE_DIR} "-DKXMM_ONLY=config/KXMMConfig*,devices/KXMMDeviceInfo*"
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 -DKXMM_LINE_TABLES_ONLY=ON)
# Its libraries installed (kxmm's rules are its subdirectory's), then the built tree's beside them.
step("install of the ${other} libraries" ${CMAKE_COMMAND} --install ${WORK_DIR}/subdirectory/kxmm --prefix ${prefix})
step("install of the ${CONFIG} libraries" ${CMAKE_COMMAND} --install ${KXMM_BUILD_DIR} --prefix ${prefix})
foreach(config ${CONFIG} ${other})
  soname(library kxmm ${config})
  needs(${prefix}/lib/${library} ${config} kxplatform)
endforeach()

consumer(${WORK_DIR}/installed ${CONFIG} -DCMAKE_PREFIX_PATH=${prefix}
  -DKXMM_WALKTHROUGH_SOURCE=${EXAMPLES_DIR}/walkthrough.cpp)
consumer(${WORK_DIR}/installed-${other} ${other} -DCMAKE_PREFIX_PATH=${prefix} ONLY_TEST)
