# cmake -D PROGRAM=<kxmm_walkthrough> -D EXPECTED=<walkthrough.expected> -P CheckWalkthrough.cmake
# The walk-through as a test: it must end with 0 and print exactly the expected text, line by line (each
# step's result, the last errors, the closing release check). A null text ("(null)") or a value that
# changes from run to run shows as a differing line.

cmake_minimum_required(VERSION 3.20)

foreach(var PROGRAM EXPECTED)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(errors)
  message("${errors}")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${rc}; it printed:\n${output}")
endif()
if(output MATCHES "\\(null\\)")
  message(FATAL_ERROR "the walk-through printed a null text:\n${output}")
endif()

file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected)
  # One list entry a line; the texts' own semicolons are shown as "|" so that they separate nothing.
  string(REPLACE ";" "|" got_lines "${output}")
  string(REPLACE ";" "|" want_lines "${expected}")
  string(REPLACE "\n" ";" got_lines "${got_lines}")
  string(REPLACE "\n" ";" want_lines "${want_lines}")
  list(LENGTH got_lines got_count)
  list(LENGTH want_lines want_count)
  set(line 0)
  while(line LESS got_count OR line LESS want_count)
    set(got "<no line>")
    set(want "<no line>")
    if(line LESS got_count)
      list(GET got_lines ${line} got)
    endif()
    if(line LESS want_count)
      list(GET want_lines ${line} want)
    endif()
    if(NOT got STREQUAL want)
      math(EXPR shown "${line} + 1")
      message(FATAL_ERROR "line ${shown} of the walk-through differs\n  expected: ${want}\n  printed:  ${got}\n"
        "whole output:\n${output}")
    endif()
    math(EXPR line "${line} + 1")
  endwhile()
  message(FATAL_ERROR "the walk-through's output differs from ${EXPECTED}:\n${output}")
endif()
message(STATUS "the walk-through printed what it should")
