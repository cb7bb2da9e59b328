# cmake -D ABIDW=... -D ABIDIFF=... -D NM=... -D CXX_COMPILER=... -D WORK_DIR=<dir> -P AbiCheckFaults.cmake
# AbiCheck.cmake run on a small library of its own (abifaults/), built here as it stands and with each
# change a change of kxmm could make: one that breaks a program built before must fail saying so and
# naming the new major version, one that only adds must fail naming the new minor version, and writing
# the baseline must refuse or write as the version allows. Nothing here reads kxmm's own libraries, so a
# real change of their interface fails package_abi alone.

cmake_minimum_required(VERSION 3.20)
foreach(var ABIDW ABIDIFF NM CXX_COMPILER WORK_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
set(check ${CMAKE_CURRENT_LIST_DIR}/AbiCheck.cmake)
set(headers ${CMAKE_CURRENT_LIST_DIR}/abifaults)
file(REMOVE_RECURSE ${WORK_DIR})

# The library with one change (a define of abifaults/Device.h), as libdevice.so.1.
function(build change)
  file(MAKE_DIRECTORY ${WORK_DIR}/${change})
  execute_process(COMMAND ${CXX_COMPILER} -std=c++20 -g -fPIC -shared -D${change} -Wl,-soname,libdevice.so.1
      -o ${WORK_DIR}/${change}/libdevice.so.1 ${headers}/Device.cpp
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the library with ${change} did not build:\n${out}")
  endif()
endfunction()

# The check run on a change's library against a baseline directory (abi.tar.xz, list), writing it where
# UPDATE is ON; its exit code and what it printed in <prefix>_rc and <prefix>_out.
function(run prefix baseline change version update)
  execute_process(COMMAND ${CMAKE_COMMAND} -D ABIDW=${ABIDW} -D ABIDIFF=${ABIDIFF} -D NM=${NM}
      -D LIBRARIES=${WORK_DIR}/${change}/libdevice.so.1 -D HEADERS_DIR=${headers} -D BASELINE=${baseline}/abi.tar.xz
      -D LIST=${baseline}/list -D VERSION=${version} -D UPDATE=${update} -D WORK_DIR=${baseline}-work -P ${check}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${prefix}_rc ${rc} PARENT_SCOPE)
  set(${prefix}_out "${out}" PARENT_SCOPE)
endfunction()

set(changes UNCHANGED BREAK_DATA_MEMBER BREAK_RETURN_TYPE BREAK_REMOVAL BREAK_PARAMETER_TYPE BREAK_VTABLE
  ADD_OPERATION)
foreach(change ${changes})
  build(${change})
endforeach()
# The baseline of 1.0.0, written from the library as it stands.
run(first ${WORK_DIR}/baseline UNCHANGED 1.0.0 ON)
if(NOT first_rc EQUAL 0)
  message(FATAL_ERROR "the first baseline was not written:\n${first_out}")
endif()

set(failures "")
# A row: its name, the change, the version the library says, whether the baseline is written, and the
# texts the run must print; "passes" where it must succeed, and then the check of what it wrote too.
function(row name change version update)
  set(dir ${WORK_DIR}/${name})
  file(COPY ${WORK_DIR}/baseline/ DESTINATION ${dir})
  file(READ ${dir}/abi.tar.xz before_abi HEX)
  file(READ ${dir}/list before_list)
  run(first ${dir} ${change} ${version} ${update})
  set(fault "")
  if(ARGN STREQUAL "passes")
    run(again ${dir} ${change} ${version} OFF)
    if(NOT first_rc EQUAL 0 OR NOT again_rc EQUAL 0)
      set(fault "did not pass:\n${first_out}${again_out}")
    endif()
  else()
    if(first_rc EQUAL 0)
      set(fault "passed\n")
    endif()
    foreach(expected ${ARGN})
      string(FIND "${first_out}" "${expected}" at)
      if(at EQUAL -1)
        string(APPEND fault "does not say \"${expected}\"\n")
      endif()
    endforeach()
    file(READ ${dir}/abi.tar.xz after_abi HEX)
    file(READ ${dir}/list after_list)
    if(NOT after_abi STREQUAL before_abi OR NOT after_list STREQUAL before_list)
      string(APPEND fault "changed the baseline\n")
    endif()
    if(fault)
      string(APPEND fault "it said:\n${first_out}")
    endif()
  endif()
  if(fault)
    set(failures "${failures}${name}: ${fault}\n" PARENT_SCOPE)
  endif()
endfunction()

set(breaks "changed in a way that breaks programs built against it"
  "It needs a new major version (a new soname): raise project(kxmm VERSION ...) to 2.0.0")
row(check_unchanged UNCHANGED 1.0.0 OFF passes)
row(check_data_member BREAK_DATA_MEMBER 1.0.0 OFF ${breaks} "type size changed from 32 to 544"
  "'char m_lastName[64]'")
row(check_return_type BREAK_RETURN_TYPE 1.0.0 OFF ${breaks} "return type changed" "from 'int' to 'long int'")
row(check_removal BREAK_REMOVAL 1.0.0 OFF ${breaks} "1 Removed function" "DeviceApi::remove(int)")
row(check_parameter_type BREAK_PARAMETER_TYPE 1.0.0 OFF ${breaks} "DeviceApi::rename(int, const char*)")
row(check_vtable BREAK_VTABLE 1.0.0 OFF ${breaks} "DeviceListener::changed(int)" "vtable offset")
row(check_addition ADD_OPERATION 1.0.0 OFF "The interface of 1.0.0 grew"
  "1 Added function" "DeviceApi::add(const DeviceRecord&)"
  "It needs a new minor version: raise project(kxmm VERSION ...) to 1.1.0")
row(check_another_version UNCHANGED 1.0.1 OFF
  "The baseline is the interface of version \"1.0.0\", the library is version 1.0.1")
row(check_break_at_new_major_not_written BREAK_DATA_MEMBER 2.0.0 OFF "The version (2.0.0) is 2.0.0 or above: write it")
row(write_break_same_major BREAK_DATA_MEMBER 1.1.0 ON
  "Not written: it needs a new major version (a new soname). Raise project(kxmm VERSION ...) to 2.0.0 first.")
row(write_addition_same_version ADD_OPERATION 1.0.0 ON
  "Not written: it needs a new minor version. Raise project(kxmm VERSION ...) to 1.1.0 first.")
row(write_addition_new_patch ADD_OPERATION 1.0.1 ON "Not written: it needs a new minor version")
row(write_break_new_major BREAK_DATA_MEMBER 2.0.0 ON passes)
row(write_addition_new_minor ADD_OPERATION 1.1.0 ON passes)

# The list names what a program calls: the added operation, and not the private member.
file(READ ${WORK_DIR}/write_addition_new_minor/list written)
foreach(expected "# kxmm 1.1.0\n" "\nDeviceApi::add(DeviceRecord const&)\n" "\nDeviceApi::count() const\n")
  string(FIND "${written}" "${expected}" at)
  if(at EQUAL -1)
    string(APPEND failures "the list written does not name \"${expected}\":\n${written}\n")
  endif()
endforeach()
if(written MATCHES "known")
  string(APPEND failures "the list written names the private DeviceApi::known:\n${written}\n")
endif()

if(failures)
  message(NOTICE "${failures}")
  message(FATAL_ERROR "the interface check missed what changed")
endif()
