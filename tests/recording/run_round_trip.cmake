# Records a session and plays it back headless: a session of the headless game (DRIVER) or of the
# window offscreen (GAME with a window script). With FIRST_SCRIPT an unrecorded session comes first
# and leaves saves behind, so the recorded one starts from them: the replay must bring them along.
# The replay must match at every stored state; then the recording's first press moved to the left
# edge of the screen must make the replay fail, naming the frame and FIELD.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{ASAN_OPTIONS} "detect_leaks=0") # Mesa's EGL driver, as in the window's smoke test
if(GAME)
  set(play ${GAME} --strict --window 540x960 --script ${SCRIPT})
else()
  set(play ${DRIVER} --strict ${SCRIPT})
endif()
set(common --data-dir ${WORK}/data --seed 7 --now 2026-12-23T10:00:00)
if(FIRST_SCRIPT)
  execute_process(COMMAND ${DRIVER} --strict ${common} ${FIRST_SCRIPT} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE rc TIMEOUT 100)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the first session failed (exit ${rc}):\n${out}\n${err}")
  endif()
endif()
execute_process(COMMAND ${play} ${common} --record ${WORK}/session.rec --check-every 30
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 100)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the recorded session failed (exit ${rc}):\n${out}\n${err}")
endif()
file(STRINGS ${WORK}/session.rec header LIMIT_COUNT 1)
if(FIRST_SCRIPT AND NOT header MATCHES "\"lamb.fun\":\"[0-9a-f]+\"")
  message(FATAL_ERROR "the recording does not carry the player's save:\n${header}")
endif()

execute_process(COMMAND ${DRIVER} --replay ${WORK}/session.rec OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
                TIMEOUT 100)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\"replay\":\"same\"")
  message(FATAL_ERROR "the replay differs (exit ${rc}):\n${out}\n${err}")
endif()
string(REGEX MATCH "\"checks\":([0-9]+)" _ "${out}")
if(CMAKE_MATCH_1 LESS 5)
  message(FATAL_ERROR "the replay compared only ${CMAKE_MATCH_1} states:\n${out}")
endif()

# One input changed: the first press, to the left edge.
file(READ ${WORK}/session.rec content)
string(FIND "${content}" "\"down\":true" at)
if(at LESS 0)
  message(FATAL_ERROR "the recording holds no press")
endif()
string(SUBSTRING "${content}" 0 ${at} head)
string(FIND "${head}" "\n" start REVERSE)
math(EXPR start "${start} + 1")
string(SUBSTRING "${content}" ${start} -1 rest)
string(FIND "${rest}" "\n" length)
string(SUBSTRING "${rest}" 0 ${length} line)
string(SUBSTRING "${rest}" ${length} -1 tail)
string(SUBSTRING "${content}" 0 ${start} head)
string(REGEX REPLACE "\\[\\[([0-9]+),[-0-9.e]+,(.*)\"x\":[-0-9.e]+" "[[\\1,20.5,\\2\"x\":20.5" changed "${line}")
if(changed STREQUAL line)
  message(FATAL_ERROR "the tampering changed nothing in:\n${line}")
endif()
set(tampered "${head}${changed}${tail}")
file(WRITE ${WORK}/tampered.rec "${tampered}")
execute_process(COMMAND ${DRIVER} --replay ${WORK}/tampered.rec OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc TIMEOUT 100)
if(NOT rc EQUAL 1 OR NOT err MATCHES "differs at frame [0-9]+: ${FIELD} differs: recorded")
  message(FATAL_ERROR "the tampered recording did not fail on ${FIELD} (exit ${rc}):\n${out}\n${err}")
endif()
message(STATUS "${err}")
