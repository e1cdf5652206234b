cmake_minimum_required(VERSION 3.25)
# The include check must catch what a compiler lets through: a copy of the engine and the rules'
# core where one engine header reaches up with a quoted ../ include (searched beside the file
# first, so it builds) fails the check and names the line; the same copy without it passes.
# Arguments: -DPYTHON=interpreter -DCHECK=check_sources.py -DSOURCE=source tree -DWORK=scratch folder
set(tree ${WORK}/tree)
file(REMOVE_RECURSE ${tree})
file(MAKE_DIRECTORY ${tree})
file(COPY ${SOURCE}/engine ${SOURCE}/core DESTINATION ${tree})
execute_process(COMMAND ${PYTHON} ${CHECK} ${tree} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the clean copy failed the check:\n${out}${err}")
endif()
file(WRITE ${tree}/engine/reaches_up.h "#pragma once\n// a rule's enum seen from the engine\n#include \"../core/enums.h\"\n")
execute_process(COMMAND ${PYTHON} ${CHECK} ${tree} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT out MATCHES "engine/reaches_up.h:3: includes core/enums.h, which the engine layer may not see")
  message(FATAL_ERROR "the upward include was not caught (exit ${rc}):\n${out}${err}")
endif()
message(STATUS "caught: ${out}")
