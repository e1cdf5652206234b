# Runs the smoke script in the window game offscreen and checks the replies: every command
# answered ok (the script's own `expect`s: the name typed on the keyboard, the gender clicked),
# the clicks on the stage raised the lift points, selling raised the gold, the screenshot shows a
# picture rather than a blank screen, and the analytics went to their file. Then a counted run to
# a screenshot, as `--frames N --screenshot FILE`, exits cleanly with its picture.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy) # a device that pulls the mixer from SDL's audio thread, silently
# Mesa's EGL driver leaves its allocations behind when SDL unloads it at exit, and the leak
# checker, which runs after that, cannot tell them from ours: it stays off for this run (the
# game's own code is leak-checked by the unit tests).
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(
  COMMAND ${GAME} --strict --data-dir ${WORK}/data --seed 1 --now 2026-12-23T10:00:00 --script ${SCRIPT}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 50)
file(WRITE ${WORK}/replies.jsonl "${out}")
if(NOT rc EQUAL 0)
  string(REGEX MATCHALL "[^\n]*\"ok\":false[^\n]*" failed "${out}")
  message(FATAL_ERROR "the session failed (exit ${rc}):\n${failed}\n${err}")
endif()

# The three `state` replies and the screenshot's, in order.
string(REPLACE "\n" ";" lines "${out}")
set(lifts)
set(golds)
set(shot "")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(JSON cmd GET "${line}" cmd)
  if(cmd STREQUAL "state")
    string(JSON lift GET "${line}" result lift)
    string(JSON gold GET "${line}" result gold)
    list(APPEND lifts ${lift})
    list(APPEND golds ${gold})
  elseif(cmd STREQUAL "screenshot")
    set(shot "${line}")
  endif()
endforeach()
list(LENGTH lifts states)
if(NOT states EQUAL 3 OR shot STREQUAL "")
  message(FATAL_ERROR "expected three state replies and a screenshot, got:\n${out}")
endif()
list(GET lifts 0 liftBefore)
list(GET lifts 1 liftAfterClicks)
list(GET golds 1 goldBeforeSale)
list(GET golds 2 goldAfterSale)
if(NOT liftAfterClicks GREATER liftBefore)
  message(FATAL_ERROR "the clicks lifted nothing: lift ${liftBefore} -> ${liftAfterClicks}")
endif()
if(NOT goldAfterSale GREATER goldBeforeSale)
  message(FATAL_ERROR "selling paid nothing: gold ${goldBeforeSale} -> ${goldAfterSale}")
endif()

string(JSON width GET "${shot}" result width)
string(JSON height GET "${shot}" result height)
string(JSON colors GET "${shot}" result colors)
string(JSON share GET "${shot}" result commonestShare)
if(NOT width EQUAL 540 OR NOT height EQUAL 960)
  message(FATAL_ERROR "the screenshot is ${width}x${height}, not the 540x960 window")
endif()
if(colors LESS 8 OR share GREATER 0.9)
  message(FATAL_ERROR "the screenshot looks blank: ${colors} colours, the commonest covers ${share}")
endif()
if(NOT EXISTS ${WORK}/smoke.png)
  message(FATAL_ERROR "no screenshot file")
endif()
file(SIZE ${WORK}/smoke.png png_size)
if(png_size LESS 2000)
  message(FATAL_ERROR "the screenshot file is only ${png_size} bytes")
endif()
file(STRINGS ${WORK}/data/analytics.jsonl analytics REGEX "\"name\":\"Gender_Girl\"")
if(analytics STREQUAL "")
  message(FATAL_ERROR "analytics.jsonl does not hold the Gender_Girl event")
endif()

execute_process(
  COMMAND ${GAME} --data-dir ${WORK}/data --frames 5 --screenshot ${WORK}/counted.png
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 30)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/counted.png)
  message(FATAL_ERROR "--frames 5 --screenshot failed (exit ${rc}):\n${err}")
endif()
message(STATUS "lift ${liftBefore} -> ${liftAfterClicks}, gold ${goldBeforeSale} -> ${goldAfterSale}, ${colors} colours")
