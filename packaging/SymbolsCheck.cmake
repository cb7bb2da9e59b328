# cmake -D LIBRARY=<libkxmm.so> -D NM=<nm> -D LIST=<kxmm.symbols> -D VERSION=<x.y.z> [-D UPDATE=ON]
#       -P SymbolsCheck.cmake
# The symbols the library exports are its interface: a program built against it fails to load when one
# it uses is gone or changed. LIST keeps them as the version on its first line exports them. Checked, the
# library must export exactly that set at exactly that version. With UPDATE=ON the list is written anew,
# only where the version says what changed: a symbol removed or changed needs a new major version (a new
# soname), one added at least a new minor version.
#
# Weak and unique symbols (inline functions, template instances, their static locals, the vtables of
# classes with no key function) are left out: each program that uses one has its own copy, and which
# of them the library keeps depends on the optimiser.

foreach(var LIBRARY NM LIST VERSION)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

# What is wrong, as written (a fatal error's text is wrapped), and the end of the run. The arguments are
# joined as they are: no semicolon in them.
function(fail)
  string(JOIN "" text ${ARGV})
  message(NOTICE "${text}")
  message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE} failed")
endfunction()

set(how_to_write "write it anew with `cmake --build <build dir> --target kxmm_symbols`")

# The exported set, demangled and sorted.
execute_process(COMMAND ${NM} -D --defined-only --demangle ${LIBRARY} OUTPUT_VARIABLE nm_out
  RESULT_VARIABLE rc ERROR_VARIABLE nm_err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}: ${nm_err}")
endif()
string(REPLACE "\n" ";" nm_lines "${nm_out}")
set(exported)
foreach(line ${nm_lines})
  if(line MATCHES "^[0-9a-f]+ ([A-Za-z]) (.+)$")
    set(symbol "${CMAKE_MATCH_2}")
    if(NOT CMAKE_MATCH_1 MATCHES "^[WwVvu]$")
      list(APPEND exported "${symbol}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES exported)
list(SORT exported)
if(NOT exported)
  message(FATAL_ERROR "${LIBRARY} exports no symbol that ${NM} shows")
endif()

# The list: "# kxmm <version>" first, then a symbol a line.
if(EXISTS ${LIST})
  file(STRINGS ${LIST} list_lines)
else()
  set(list_lines)
endif()
set(listed)
set(listed_version "")
foreach(line ${list_lines})
  if(line MATCHES "^# kxmm ([0-9]+\\.[0-9]+\\.[0-9]+)$")
    set(listed_version ${CMAKE_MATCH_1})
  elseif(NOT line MATCHES "^#" AND NOT line STREQUAL "")
    list(APPEND listed "${line}")
  endif()
endforeach()

set(added ${exported})
if(listed)
  list(REMOVE_ITEM added ${listed})
endif()
set(removed ${listed})
list(REMOVE_ITEM removed ${exported})
list(LENGTH added added_count)
list(LENGTH removed removed_count)
set(difference "")
if(added)
  list(JOIN added "\n  " text)
  string(APPEND difference "added (${added_count}):\n  ${text}\n")
endif()
if(removed)
  list(JOIN removed "\n  " text)
  string(APPEND difference "removed or changed (${removed_count}):\n  ${text}\n")
endif()
string(REGEX MATCH "^[0-9]+" major ${VERSION})
string(REGEX MATCH "^[0-9]+" listed_major "${listed_version}")

if(UPDATE)
  if(listed_version AND (added OR removed))
    if(removed AND NOT major GREATER listed_major)
      fail("${difference}A symbol is removed or changed: programs built against version "
        "${listed_version} would fail to load. Raise the major version (the soname) past ${listed_major} in "
        "project(kxmm VERSION ...) first.")
    endif()
    if(NOT VERSION VERSION_GREATER listed_version)
      fail("${difference}Symbols are added: raise the version past ${listed_version} in "
        "project(kxmm VERSION ...) first (the minor version).")
    endif()
  endif()
  set(text "# kxmm ${VERSION}\n")
  string(APPEND text "# The symbols libkxmm.so exports (weak ones left out), demangled and sorted: its interface.\n")
  string(APPEND text "# The test package_symbols holds the library to this list: ${how_to_write}.\n")
  foreach(symbol ${exported})
    string(APPEND text "${symbol}\n")
  endforeach()
  file(WRITE ${LIST} "${text}")
  message(STATUS "${LIST}: ${VERSION}, ${added_count} added, ${removed_count} removed or changed")
  return()
endif()

if(added OR removed)
  fail("${LIBRARY} exports another set of symbols than ${LIST} lists for version "
    "${listed_version}.\n${difference}"
    "A change of the list goes with the library's version (project(kxmm VERSION ...)): a symbol removed or "
    "changed makes programs built against the older library fail to load, so it needs a new major version "
    "(a new soname), and symbols only added a new minor version. Raise the version, then ${how_to_write}.")
endif()
if(NOT listed_version STREQUAL VERSION)
  fail("${LIST} lists the symbols of version \"${listed_version}\", the library is version "
    "${VERSION}: ${how_to_write}.")
endif()
