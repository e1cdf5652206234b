# Plays a scripted session in the window game offscreen with extra options (ARGS, a list); the
# session fails when any command answered ok:false (the script's own checks).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{ASAN_OPTIONS} "detect_leaks=0") # Mesa's EGL driver leaves allocations behind at exit
separate_arguments(extra UNIX_COMMAND "${ARGS}")
execute_process(
  COMMAND ${GAME} --strict --data-dir ${WORK}/data --seed 1 --now 2026-12-23T10:00:00 ${extra} --script ${SCRIPT}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 50)
file(WRITE ${WORK}/replies.jsonl "${out}")
if(NOT rc EQUAL 0)
  string(REGEX MATCHALL "[^\n]*\"ok\":false[^\n]*" failed "${out}")
  message(FATAL_ERROR "the session failed (exit ${rc}):\n${failed}\n${err}")
endif()
