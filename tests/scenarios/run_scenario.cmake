# Plays one scenario file through the script driver in a fresh data folder. The scenario fails
# when the driver exits non-zero (--strict: any command answered ok:false, e.g. an `expect`).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${DRIVER} --strict --data-dir ${WORK}/data --seed 1 --now 2026-12-23T10:00:00 ${SCRIPT}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(WRITE ${WORK}/replies.jsonl "${out}")
if(NOT rc EQUAL 0)
  string(REGEX MATCHALL "[^\n]*\"ok\":false[^\n]*" failed "${out}")
  message(FATAL_ERROR "scenario ${SCRIPT} failed (exit ${rc}):\n${failed}\n${err}")
endif()
