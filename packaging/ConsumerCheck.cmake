# cmake -D KXMM_BUILD_DIR=... -D KXMM_SOURCE_DIR=... -D CONFIG=... -D SOVERSION=... -D POSTFIX=... -D READELF=...
#       -D CONSUMER_SOURCE_DIR=... -D WORK_DIR=... -D EXAMPLES_DIR=... [-D GENERATOR=... -D MAKE_PROGRAM=...
#       -D CXX_COMPILER=... -D JOBS=...] -P ConsumerCheck.cmake
# packaging/consumer built and run both ways a user's project takes kxmm, by the same kxmm:: names:
#  - with kxmm's source tree added (add_subdirectory) in the other configuration than the built tree's
#    (Debug, or Release where the tree is Debug's): its own program and its test on the fixture;
#  - against WORK_DIR/prefix alone (find_package), into which both configurations are installed, the
#    built tree's (CONFIG) and the first way's: in CONFIG every program (its own, its test, and the
#    walk-through from EXAMPLES_DIR's source, whose output must be EXAMPLES_DIR's expected text), in the
#    other configuration its test, which links each of the package's targets; and its own program with no
#    build type and in a type the prefix holds no libraries of, which must take the optimised ones.
# Each program must load the library of its own configuration by its soname (a debug one carries the
# builder's postfix, POSTFIX: "d" unless CMAKE_DEBUG_POSTFIX says otherwise), and that library the
# stand-ins' of the same. Without a postfix the two configurations' files have the same names and cannot
# share a prefix: the prefix then holds the built tree's alone, which every program takes. The consumer's
# own code is compiled without optimisation or debug information, whatever its type: the type picks the
# libraries, which is what is checked. Its builds run JOBS compiles at a time (default 2). Any step that
# fails fails the check.

foreach(var KXMM_BUILD_DIR KXMM_SOURCE_DIR CONFIG SOVERSION READELF CONSUMER_SOURCE_DIR WORK_DIR EXAMPLES_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

if(NOT DEFINED POSTFIX)
  message(FATAL_ERROR "POSTFIX is not set (the build's CMAKE_DEBUG_POSTFIX; empty for none)")
endif()
if(NOT JOBS)
  set(JOBS 2)
endif()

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
    set(postfix "${POSTFIX}")
  endif()
  set(${out} lib${name}${postfix}.so.${SOVERSION} PARENT_SCOPE)
endfunction()

function(needs file config name)
  soname(expected ${name} ${config})
  execute_process(COMMAND ${READELF} -d ${file} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
  string(FIND "${dynamic}" "Shared library: [${expected}]" at)
  if(NOT rc EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "${file} (${config}'s libraries) does not load ${expected}:\n${dynamic}")
  endif()
endfunction()

# The consumer configured with the arguments given, in a build type ("" for none), built (only its test
# where ONLY_TEST is given, only its own program where ONLY_PROGRAM is), and what was built run; each
# program must load the libraries of LIBRARIES_OF (default: the build type's).
function(consumer build type)
  cmake_parse_arguments(arg "ONLY_TEST;ONLY_PROGRAM" "LIBRARIES_OF" "" ${ARGN})
  set(libraries ${type})
  if(arg_LIBRARIES_OF)
    set(libraries ${arg_LIBRARIES_OF})
  endif()
  set(configure -S ${CONSUMER_SOURCE_DIR} -B ${build} -DCMAKE_BUILD_TYPE=${type} ${arg_UNPARSED_ARGUMENTS})
  if(type)
    string(TOUPPER "${type}" type_upper)
    list(APPEND configure -DCMAKE_CXX_FLAGS_${type_upper}=)
  endif()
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
  set(build_command ${CMAKE_COMMAND} --build ${build} --parallel ${JOBS})
  if(NOT arg_ONLY_TEST)
    if(arg_ONLY_PROGRAM)
      list(APPEND build_command --target kxmm_consumer)
    endif()
    step("build of the consumer (${build})" ${build_command})
    needs(${build}/kxmm_consumer "${libraries}" kxmm)
    step("run of the consumer (${build})" ${build}/kxmm_consumer)
  endif()
  if(NOT arg_ONLY_PROGRAM)
    if(arg_ONLY_TEST)
      step("build of the consumer's test (${build})" ${build_command} --target kxmm_consumer_test)
    endif()
    needs(${build}/kxmm_consumer_test "${libraries}" kxmm)
    step("run of the consumer's test on the fixture (${build})" ${build}/kxmm_consumer_test --gtest_brief=1)
  endif()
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
# The optimised configuration of the two, which every type but Debug takes from the prefix.
set(optimised ${CONFIG})
if(CONFIG STREQUAL "Debug")
  set(optimised ${other})
endif()
# A type the prefix holds no libraries of, beside a build with none.
set(unmapped Release)
if(optimised STREQUAL "Release")
  set(unmapped RelWithDebInfo)
endif()

# The source tree added. For the test command's time: of the library only the part the consumer's
# programs use (the walk-through needs it all), each target's sources compiled as one unit (so platform/'s
# and sim/'s names at file scope differ too, as the library's do), line tables only.
consumer(${WORK_DIR}/subdirectory ${other} -DKXMM_SOURCE_DIR=${KXMM_SOURCE_DIR}
  "-DKXMM_ONLY=config/KXMMConfig*,devices/KXMMDeviceInfo*" -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0
  -DKXMM_LINE_TABLES_ONLY=ON "-DCMAKE_DEBUG_POSTFIX=${POSTFIX}")
if(POSTFIX STREQUAL "")
  message(NOTICE "The build names no debug postfix (CMAKE_DEBUG_POSTFIX is empty): its Debug and ${CONFIG} "
    "libraries would have the same names, and cannot be installed into one prefix. The prefix holds the "
    "${CONFIG} libraries alone, which every build type takes.")
  set(installed ${CONFIG})
  set(optimised ${CONFIG})
  set(other_libraries ${CONFIG})
else()
  # Its libraries installed (kxmm's rules are its subdirectory's), then the built tree's beside them.
  step("install of the ${other} libraries" ${CMAKE_COMMAND} --install ${WORK_DIR}/subdirectory/kxmm --prefix ${prefix})
  set(installed ${CONFIG} ${other})
  set(other_libraries ${other})
endif()
step("install of the ${CONFIG} libraries" ${CMAKE_COMMAND} --install ${KXMM_BUILD_DIR} --prefix ${prefix})
foreach(config ${installed})
  soname(library kxmm ${config})
  needs(${prefix}/lib/${library} ${config} kxplatform)
endforeach()

consumer(${WORK_DIR}/installed ${CONFIG} -DCMAKE_PREFIX_PATH=${prefix}
  -DKXMM_WALKTHROUGH_SOURCE=${EXAMPLES_DIR}/walkthrough.cpp)
consumer(${WORK_DIR}/installed-${other} ${other} -DCMAKE_PREFIX_PATH=${prefix} ONLY_TEST
  LIBRARIES_OF ${other_libraries})
consumer(${WORK_DIR}/installed-no-type "" -DCMAKE_PREFIX_PATH=${prefix} ONLY_PROGRAM LIBRARIES_OF ${optimised})
consumer(${WORK_DIR}/installed-${unmapped} ${unmapped} -DCMAKE_PREFIX_PATH=${prefix} ONLY_PROGRAM
  LIBRARIES_OF ${optimised})
