# cmake -D LIBRARIES=<lib.so;...> -D HEADERS_DIR=<dir> | -D BUILD_DIR=<build dir> -D SOVERSION=<major>
#       -D BASELINE=<abi.tar.xz> -D LIST=<kxmm.symbols> -D VERSION=<x.y.z> -D ABIDW=... -D ABIDIFF=... -D NM=...
#       -D WORK_DIR=<dir> [-D UPDATE=ON] -P AbiCheck.cmake
# The interface of the installed libraries as the field's tool reads it from their debug information
# (abidw, abidiff): every function and variable they export (weak ones left out: each program that uses an
# inline function or a template instance has its own copy), with the types of the installed headers they
# reach: sizes, data members, return and parameter types, vtables. BASELINE holds it as version
# "# kxmm <x.y.z>" on LIST's first line offers it; LIST names, for a reader, the operations (functions and
# variables; private members left out) each library offers. With BUILD_DIR, the build is installed into
# WORK_DIR and its libraries (libkxmm, libkxplatform) and headers are the ones read.
#
# Checked, the libraries must offer exactly the baseline's interface at exactly its version. A change that
# breaks a program built against the baseline's version (a function or variable removed, or changed in
# any type it reaches) needs a new major version, the soname's; one that only adds needs a version above
# the baseline's (a new minor version). With UPDATE=ON the baseline and the list are written anew, only
# where the version allows what changed.

cmake_minimum_required(VERSION 3.20)
foreach(var BASELINE LIST VERSION ABIDW ABIDIFF NM WORK_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/current)

if(BUILD_DIR)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the install of ${BUILD_DIR} failed: ${err}")
  endif()
  set(HEADERS_DIR ${WORK_DIR}/prefix/include)
  set(LIBRARIES ${WORK_DIR}/prefix/lib/libkxmm.so.${SOVERSION} ${WORK_DIR}/prefix/lib/libkxplatform.so.${SOVERSION})
endif()

string(REGEX MATCH "^[0-9]+" major ${VERSION})
set(how_to_write "write it anew with `cmake --build <build dir> --target kxmm_abi`")

# The baseline's version, from the list's first line, and the list as it stands.
set(listed_version "")
set(listed_text "")
if(EXISTS ${LIST})
  file(READ ${LIST} listed_text)
  if(listed_text MATCHES "^# kxmm ([0-9]+\\.[0-9]+\\.[0-9]+)\n")
    set(listed_version ${CMAKE_MATCH_1})
  endif()
endif()
if(EXISTS ${BASELINE})
  file(ARCHIVE_EXTRACT INPUT ${BASELINE} DESTINATION ${WORK_DIR}/baseline)
endif()

set(list_text "# kxmm ${VERSION}\n")
string(APPEND list_text
  "# The operations each library offers (private members and weak symbols left out), demangled and\n"
  "# sorted. packaging/kxmm-abi.tar.xz holds their interface in full; the test package_abi holds the\n"
  "# libraries to both: ${how_to_write}.\n")
set(reports "")
set(breaks "")
set(grows "")
foreach(library ${LIBRARIES})
  get_filename_component(file_name ${library} NAME)
  string(REGEX REPLACE "\\.so.*" "" name ${file_name})

  # The exported symbols: mangled and demangled, in the same order.
  execute_process(COMMAND ${NM} -D --defined-only ${library} OUTPUT_VARIABLE mangled_out RESULT_VARIABLE rc
    ERROR_VARIABLE err)
  execute_process(COMMAND ${NM} -D --defined-only --demangle ${library} OUTPUT_VARIABLE demangled_out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${library}: ${err}")
  endif()
  string(REPLACE "\n" ";" mangled_lines "${mangled_out}")
  string(REPLACE "\n" ";" demangled_lines "${demangled_out}")
  set(suppressions "")
  set(strong)
  set(strong_demangled)
  foreach(line ${mangled_lines})
    list(POP_FRONT demangled_lines demangled_line)
    if(NOT line MATCHES "^[0-9a-f]+ ([A-Za-z]) (.+)$")
      continue()
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(symbol "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" demangled "${demangled_line}")
    if(kind MATCHES "^[Ww]$")
      string(APPEND suppressions "[suppress_function]\n  symbol_name = ${symbol}\n  drop = yes\n")
    elseif(kind MATCHES "^[Vvu]$")
      string(APPEND suppressions "[suppress_variable]\n  symbol_name = ${symbol}\n  drop = yes\n")
    else()
      list(APPEND strong "${symbol}")
      list(APPEND strong_demangled "${demangled}")
    endif()
  endforeach()
  file(WRITE ${WORK_DIR}/${name}.weak ${suppressions})

  # Only the installed headers' types; no locations, parameter names or needed libraries, which change
  # nothing a program depends on.
  execute_process(COMMAND ${ABIDW} --headers-dir ${HEADERS_DIR} --drop-private-types --suppressions
      ${WORK_DIR}/${name}.weak --no-corpus-path --no-show-locs --no-comp-dir-path --no-parameter-names
      --no-elf-needed --out-file ${WORK_DIR}/current/${name}.abi ${library}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ABIDW} could not read ${library}:\n${out}")
  endif()
  file(READ ${WORK_DIR}/current/${name}.abi abi)
  if(NOT abi MATCHES "<class-decl|<type-decl")
    message(FATAL_ERROR "${library} carries no types in its debug information (built with -g1, or without -g?): "
      "the interface check reads them")
  endif()

  # The list: the strong symbols but the private members.
  string(REGEX MATCHALL "<member-function access='private'[^>]*>[ \n]*<function-decl [^>]*mangled-name='[^']+'"
    private_decls "${abi}")
  set(private)
  foreach(decl ${private_decls})
    string(REGEX REPLACE ".*mangled-name='" "" symbol "${decl}")
    string(REGEX REPLACE "'$" "" symbol "${symbol}")
    list(FIND strong "${symbol}" at)
    if(NOT at EQUAL -1)
      list(GET strong_demangled ${at} demangled)
      list(APPEND private "${demangled}")
    endif()
  endforeach()
  set(offered ${strong_demangled})
  if(private)
    list(REMOVE_ITEM offered ${private})
  endif()
  list(REMOVE_DUPLICATES offered)
  list(SORT offered)
  string(APPEND list_text "## ${file_name}\n")
  foreach(symbol ${offered})
    string(APPEND list_text "${symbol}\n")
  endforeach()

  # The baseline's interface against the library's.
  set(old ${WORK_DIR}/baseline/${name}.abi)
  if(NOT EXISTS ${old})
    string(APPEND breaks "  ${file_name}: not in the baseline\n")
    continue()
  endif()
  execute_process(COMMAND ${ABIDIFF} --no-default-suppression --no-show-locs ${old} ${WORK_DIR}/current/${name}.abi
    RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(rc EQUAL 0)
    continue()
  endif()
  math(EXPR tool_error "${rc} & 3")
  if(NOT tool_error EQUAL 0)
    message(FATAL_ERROR "${ABIDIFF} failed (${rc}) comparing ${old} with ${library}:\n${report}")
  endif()
  string(APPEND reports "== ${file_name}: the baseline of ${listed_version} against the library\n${report}\n")
  # A change of any kind but an addition breaks what was built before: a removal, a change of a type a
  # function or variable reaches, or one abidiff names incompatible itself (8).
  string(REGEX MATCHALL "[1-9][0-9]* (Removed|Changed)" lost "${report}")
  string(REGEX MATCHALL "[1-9][0-9]* Added" added "${report}")
  math(EXPR incompatible "${rc} & 8")
  if(lost OR NOT incompatible EQUAL 0 OR NOT added)
    string(APPEND breaks "  ${file_name}\n")
  else()
    string(APPEND grows "  ${file_name}\n")
  endif()
endforeach()

if(NOT EXISTS ${BASELINE})
  # Nothing to compare with: the first baseline is written at any version.
  set(breaks "")
  set(grows "")
  set(listed_version 0.0.0)
elseif(NOT breaks AND NOT grows AND NOT list_text STREQUAL listed_text AND listed_version STREQUAL VERSION)
  set(grows "  ${LIST}: the operations listed differ\n")
endif()

# The verdict as written (a fatal error's text is wrapped), after the tool's reports, and the end of the run.
# The arguments are joined as they are: no semicolon in them.
function(refuse)
  string(JOIN "" text ${ARGV})
  message(NOTICE "${reports}${text}")
  if(UPDATE)
    message(FATAL_ERROR "the baseline was not written (above)")
  endif()
  message(FATAL_ERROR "the libraries' interface is not the baseline's (above)")
endfunction()

if(NOT listed_version MATCHES "^([0-9]+)\\.([0-9]+)")
  refuse("${LIST} names no version on its first line (\"# kxmm <x.y.z>\"): ${how_to_write}.")
endif()
set(listed_major ${CMAKE_MATCH_1})
set(listed_minor ${CMAKE_MATCH_2})
math(EXPR next_major "${listed_major} + 1")
math(EXPR next_minor "${listed_minor} + 1")
# What changed, and the version it needs: a change that breaks a new major version, one that adds a new
# minor one.
set(change "")
if(breaks)
  set(change "The interface of ${listed_version} changed in a way that breaks programs built against it "
    "(abidiff's report above):\n${breaks}")
  set(needed ${next_major}.0.0)
  set(needed_kind "a new major version (a new soname)")
elseif(grows)
  set(change "The interface of ${listed_version} grew (abidiff's report above):\n${grows}")
  set(needed ${listed_major}.${next_minor}.0)
  set(needed_kind "a new minor version")
endif()

if(UPDATE)
  if(EXISTS ${BASELINE} AND change AND VERSION VERSION_LESS needed)
    refuse(${change} "Not written: it needs ${needed_kind}. Raise project(kxmm VERSION ...) to ${needed} first.")
  endif()
  message(NOTICE "${reports}")
  set(abi_files)
  foreach(library ${LIBRARIES})
    get_filename_component(file_name ${library} NAME)
    string(REGEX REPLACE "\\.so.*" "" name ${file_name})
    list(APPEND abi_files ${name}.abi)
  endforeach()
  # Replaced only where the interface changed, so that the tree changes with it alone.
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cJf ${WORK_DIR}/baseline.tar.xz --format=paxr --mtime=1970-01-01
      -- ${abi_files} WORKING_DIRECTORY ${WORK_DIR}/current RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the baseline could not be archived")
  endif()
  if(breaks OR grows OR NOT EXISTS ${BASELINE})
    get_filename_component(baseline_dir ${BASELINE} DIRECTORY)
    file(MAKE_DIRECTORY ${baseline_dir})
    file(COPY_FILE ${WORK_DIR}/baseline.tar.xz ${BASELINE})
  endif()
  file(WRITE ${LIST} "${list_text}")
  message(STATUS "${BASELINE}, ${LIST}: the interface of ${VERSION}")
  return()
endif()

if(NOT EXISTS ${BASELINE})
  refuse("There is no baseline (${BASELINE}): ${how_to_write}.")
endif()
if(change)
  if(VERSION VERSION_GREATER_EQUAL needed)
    refuse(${change} "The version (${VERSION}) is ${needed} or above: ${how_to_write}.")
  endif()
  refuse(${change} "It needs ${needed_kind}: raise project(kxmm VERSION ...) to ${needed}, then ${how_to_write}.")
endif()
if(NOT listed_version STREQUAL VERSION)
  refuse("The baseline is the interface of version \"${listed_version}\", the library is version ${VERSION}: "
    "${how_to_write}.")
endif()
message(STATUS "the interface of ${VERSION}: as the baseline holds it")
