# cmake -D PROGRAM=<kxmm_bench> -D SKIP=<regex> -P SmokeRun.cmake
# The benchmarks as a test: each runs once, one iteration, so that none falls behind the library
# unnoticed. Nothing is timed. The run must end with 0, every benchmark it lists must print its result
# line (one stopped by an error prints "ERROR OCCURRED" in its place), and the instances left out by SKIP
# (the largest sizes, which take most of a full run) must leave every benchmark function at least one.
# Google Benchmark 1.7 takes the minimum time as plain seconds: 0 runs a single iteration.

cmake_minimum_required(VERSION 3.20)

foreach(var PROGRAM SKIP)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

# The names of the benchmark instances that `filter` selects, one list entry each.
function(listed out filter)
  execute_process(COMMAND ${PROGRAM} --benchmark_list_tests=true "--benchmark_filter=${filter}"
    OUTPUT_VARIABLE names RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} could not list its benchmarks (${rc})")
  endif()
  string(STRIP "${names}" names)
  string(REPLACE "\n" ";" names "${names}")
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# A benchmark's function: its instance's name up to the first argument.
function(functions_of out)
  set(result)
  foreach(name ${ARGN})
    string(REGEX REPLACE "/.*" "" name "${name}")
    list(APPEND result ${name})
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

listed(all ".")
listed(run "-${SKIP}")
if(NOT run)
  message(FATAL_ERROR "${PROGRAM} lists no benchmark to run")
endif()
functions_of(all_functions ${all})
functions_of(run_functions ${run})
foreach(f ${all_functions})
  if(NOT f IN_LIST run_functions)
    message(FATAL_ERROR "${f} would not run: SKIP (${SKIP}) leaves none of its instances")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --benchmark_min_time=0 "--benchmark_filter=-${SKIP}" --benchmark_color=false
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${rc}; it printed:\n${output}${errors}")
endif()
foreach(name ${run})
  # A result line starts with the instance's name, padded with spaces.
  string(FIND "\n${output}" "\n${name} " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name} printed no result; the run printed:\n${output}${errors}")
  endif()
endforeach()
if(output MATCHES "ERROR OCCURRED")
  message(FATAL_ERROR "a benchmark stopped with an error:\n${output}${errors}")
endif()
list(LENGTH run count)
message(STATUS "${count} benchmark instances ran to their end:\n${output}")
