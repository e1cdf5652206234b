# Plants named pipes where the window game keeps its event files and its saves, then plays a short
# session offscreen. Opening a pipe for writing or reading waits for its other end, so a game that
# opens one as a file hangs here until the timeout; the game must refuse each with a log line and
# go on.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
foreach(name IN ITEMS analytics.jsonl attribution.jsonl lamb.fun products.fun SettingsData.fun)
  execute_process(COMMAND mkfifo ${WORK}/data/${name} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "mkfifo ${name} failed")
  endif()
endforeach()
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{ASAN_OPTIONS} "detect_leaks=0") # Mesa's EGL driver leaves allocations behind at exit
execute_process(
  COMMAND ${GAME} --strict --data-dir ${WORK}/data --seed 1 --now 2026-12-23T10:00:00 --echo-log --script ${SCRIPT}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 50)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the session failed or hung (exit ${rc}):\n${out}\n${err}")
endif()
message(STATUS "played on a folder of pipes:\n${err}")
