# Runs one driver script twice, each time on a fresh data folder, and checks that both traces
# are the same byte for byte, that the run gave what the script's "#expect" lines say the player
# gets, and that it equals the expected trace beside the script.
# A first line "#! OPTIONS" in the script adds command-line options; "@DIR@" in them stands for
# the script's folder. Set KNIFE_UPDATE_TRACES=1 to rewrite the expected trace.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(SCRIPT_DIR ${SCRIPT} DIRECTORY)

file(STRINGS ${SCRIPT} FIRST_LINE LIMIT_COUNT 1)
set(EXTRA)
if(FIRST_LINE MATCHES "^#!(.*)$")
  string(STRIP "${CMAKE_MATCH_1}" options)
  string(REPLACE "@DIR@" "${SCRIPT_DIR}" options "${options}")
  separate_arguments(EXTRA UNIX_COMMAND "${options}")
endif()

# A save "NAME.save.json" beside the script is the player's save file when the run starts.
string(REGEX REPLACE "\\.script$" ".save.json" SAVE ${SCRIPT})

foreach(run first second)
  if(EXISTS ${SAVE})
    file(MAKE_DIRECTORY ${WORK}/data-${run})
    file(COPY_FILE ${SAVE} ${WORK}/data-${run}/GameData.json)
  endif()
  execute_process(
    COMMAND ${GAME} run --headless --script ${SCRIPT} --trace ${WORK}/${run}.trace --data-dir ${WORK}/data-${run} ${EXTRA}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${status}:\n${output}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first.trace ${WORK}/second.trace RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "two runs of ${SCRIPT} gave different traces: ${WORK}/first.trace ${WORK}/second.trace")
endif()

# Outcomes first, so a run that locked up can never be recorded as the expected trace.
execute_process(COMMAND ${EXPECT} ${SCRIPT} ${WORK}/first.trace RESULT_VARIABLE outcome ERROR_VARIABLE unmet)
if(NOT outcome EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} did not give what it expects (trace ${WORK}/first.trace):\n${unmet}")
endif()

if("$ENV{KNIFE_UPDATE_TRACES}" STREQUAL "1")
  file(COPY_FILE ${WORK}/first.trace ${EXPECTED})
  message(STATUS "updated ${EXPECTED}")
  return()
endif()
if(NOT EXISTS ${EXPECTED})
  message(FATAL_ERROR "no expected trace ${EXPECTED}; the run wrote ${WORK}/first.trace")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${WORK}/first.trace RESULT_VARIABLE matches)
if(NOT matches EQUAL 0)
  execute_process(COMMAND diff -u ${EXPECTED} ${WORK}/first.trace OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "trace differs from ${EXPECTED}:\n${difference}")
endif()
