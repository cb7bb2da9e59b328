# cmake -D FUZZER=<target> -D CORPUS=<committed corpus dir> -D WORK_DIR=<scratch dir> [-D RUNS=n] -P RunFuzz.cmake
# One bounded, repeatable fuzz run. The fuzzer writes the inputs it finds into WORK_DIR/corpus (never
# into the committed corpus, which it only reads) and what makes it fail into WORK_DIR/.
#
# Limits: a single allocation above 64 MB or a resident size above 1 GB is a finding (an allocation
# sized by an unchecked count), as is an input that runs longer than 30 seconds.

foreach(var FUZZER CORPUS WORK_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
if(NOT RUNS)
  set(RUNS 20000)
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/corpus)
# A fixed random start, so that every run of the same build covers the same inputs.
set(args -seed=1)
# libFuzzer's default schedule (entropic) keeps a frequency of every coverage feature, which on runs this
# short costs the list replies' target half of its time, and found fewer new inputs over the same executions
# than the plain schedule: the plain one.
list(APPEND args -runs=${RUNS} -max_len=4096 -timeout=30 -entropic=0)
list(APPEND args -rss_limit_mb=1024 -malloc_limit_mb=64)
list(APPEND args -print_final_stats=1 -artifact_prefix=${WORK_DIR}/ ${WORK_DIR}/corpus)
if(IS_DIRECTORY ${CORPUS})
  list(APPEND args ${CORPUS})
endif()
execute_process(COMMAND ${FUZZER} ${args} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(GLOB artifacts ${WORK_DIR}/crash-* ${WORK_DIR}/leak-* ${WORK_DIR}/oom-* ${WORK_DIR}/timeout-*)
  message(FATAL_ERROR "${FUZZER} failed (${rc}); failing input: ${artifacts}\n"
    "reproduce with: ${FUZZER} <input>")
endif()
