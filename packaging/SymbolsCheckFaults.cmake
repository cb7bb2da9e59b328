# cmake -D LIBRARY=<libkxmm.so> -D NM=<nm> -D LIST=<kxmm.symbols> -D VERSION=<x.y.z> -D WORK_DIR=<dir>
#       -P SymbolsCheckFaults.cmake
# SymbolsCheck.cmake run on lists that differ from the library as a change of it would make them differ:
# each must fail saying what differs and which version it needs, or (writing the list) refuse or write as
# the version allows. The lists are made from LIST, which the library matches.

foreach(var LIBRARY NM LIST VERSION WORK_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
set(check ${CMAKE_CURRENT_LIST_DIR}/SymbolsCheck.cmake)
file(REMOVE_RECURSE ${WORK_DIR})

file(STRINGS ${LIST} symbols)
list(FILTER symbols EXCLUDE REGEX "^#")
list(GET symbols -1 last)
set(all_but_last ${symbols})
list(REMOVE_AT all_but_last -1)
string(REGEX MATCH "^[0-9]+" major ${VERSION})
math(EXPR older_major "${major} - 1")
set(older ${older_major}.0.0)

set(failures "")
# A row: its name, whether the list is written (UPDATE), the list's version, its symbols (a variable's
# name), and the texts the run must print; "passes" where it must succeed, and then the check of what it
# wrote too.
function(row name update version symbols_var)
  set(path ${WORK_DIR}/${name}.symbols)
  set(text "# kxmm ${version}\n")
  foreach(symbol ${${symbols_var}})
    string(APPEND text "${symbol}\n")
  endforeach()
  file(WRITE ${path} "${text}")
  set(run ${CMAKE_COMMAND} -D LIBRARY=${LIBRARY} -D NM=${NM} -D LIST=${path} -D VERSION=${VERSION})
  execute_process(COMMAND ${run} -D UPDATE=${update} -P ${check} RESULT_VARIABLE rc OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  set(fault "")
  if(ARGN STREQUAL "passes")
    execute_process(COMMAND ${run} -P ${check} RESULT_VARIABLE check_rc OUTPUT_VARIABLE check_out
      ERROR_VARIABLE check_out)
    if(NOT rc EQUAL 0 OR NOT check_rc EQUAL 0)
      set(fault "did not pass:\n${out}${check_out}")
    endif()
  else()
    if(rc EQUAL 0)
      set(fault "passed")
    endif()
    foreach(expected ${ARGN})
      string(FIND "${out}" "${expected}" at)
      if(at EQUAL -1)
        string(APPEND fault "does not say \"${expected}\"\n")
      endif()
    endforeach()
    file(READ ${path} after)
    if(NOT after STREQUAL text)
      string(APPEND fault "changed the list\n")
    endif()
    if(fault)
      string(APPEND fault "it said:\n${out}")
    endif()
  endif()
  if(fault)
    set(failures "${failures}${name}: ${fault}\n" PARENT_SCOPE)
  endif()
endfunction()

set(with_gone ${symbols} "kxmm_gone(int)")
row(check_symbol_gone OFF ${VERSION} with_gone
  "removed or changed (1):\n  kxmm_gone(int)\n" "needs a new major version (a new soname)")
row(check_symbol_new OFF ${VERSION} all_but_last "added (1):\n  ${last}\n" "symbols only added a new minor version")
row(check_list_of_another_version OFF ${older} symbols
  "lists the symbols of version \"${older}\", the library is version ${VERSION}")
row(write_symbol_gone_same_major ON ${VERSION} with_gone "removed or changed (1):\n  kxmm_gone(int)\n"
  "Raise the major version (the soname) past ${major}")
row(write_symbol_new_same_version ON ${VERSION} all_but_last "added (1):\n  ${last}\n"
  "raise the version past ${VERSION}")
row(write_symbol_gone_older_major ON ${older} with_gone passes)
row(write_symbol_new_older_version ON ${older} all_but_last passes)

if(failures)
  message(NOTICE "${failures}")
  message(FATAL_ERROR "the symbols check missed what differs")
endif()
