# The command line of both executables (GAME: the window game, DRIVER: the headless one): a script
# that is a folder or missing, an empty data folder's name and broken balance tables are refused
# with a clear line and a failing exit, before any save folder is made; `quit` leaves as closing
# the window does, saving first; the save log tells a missing file from a data folder that is a
# file.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/a-folder ${WORK}/tables)
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{ASAN_OPTIONS} "detect_leaks=0") # Mesa's EGL driver leaves allocations behind at exit
file(GLOB tables ${DATA}/*.txt)
file(COPY ${tables} DESTINATION ${WORK}/tables)
file(WRITE ${WORK}/tables/LiftToolName.txt "not a table")
file(WRITE ${WORK}/play.script "frames 130\ncall StartGame Ada Girl\ntap\nseconds 2\nexpect lift > 0\nquit\n")
file(WRITE ${WORK}/back.script "frames 130\nexpect isFirstTime == false\nexpect name == \"Ada\"\nexpect lift > 0\n")
file(WRITE ${WORK}/short.script "frames 130\n")
file(WRITE ${WORK}/a-file "")

# Runs one executable; checks its exit status and that its standard error matches `said`.
function(expect_run what status said)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 50)
  if((status STREQUAL "0" AND NOT rc EQUAL 0) OR (NOT status STREQUAL "0" AND rc EQUAL 0))
    message(FATAL_ERROR "${what}: exit ${rc}, expected ${status}\n${out}\n${err}")
  endif()
  if(NOT err MATCHES "${said}")
    message(FATAL_ERROR "${what}: standard error does not say \"${said}\":\n${err}")
  endif()
  set(last_err "${err}" PARENT_SCOPE)
endfunction()

foreach(exe IN ITEMS DRIVER GAME)
  set(run ${${exe}})
  if(exe STREQUAL "GAME")
    set(script --script)
  else()
    set(script "")
  endif()
  set(data ${WORK}/${exe}-data)
  expect_run("${exe}: a folder as the script" 2 "the script .*a-folder is a folder, not a file"
             ${run} --data-dir ${data} ${script} ${WORK}/a-folder)
  expect_run("${exe}: a missing script" 2 "the script .*nothing.script does not exist"
             ${run} --data-dir ${data} ${script} ${WORK}/nothing.script)
  # (an empty argument does not survive a list's expansion: this one is run as it is)
  execute_process(COMMAND ${run} --data-dir "" ${script} ${WORK}/short.script WORKING_DIRECTORY ${WORK}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 50)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "--data-dir needs a folder, not an empty name")
    message(FATAL_ERROR "${exe}: an empty data folder's name: exit ${rc}\n${err}")
  endif()
  if(EXISTS ${data})
    message(FATAL_ERROR "${exe}: a refused command line made the save folder ${data}")
  endif()
  expect_run("${exe}: broken balance tables" 1 "the game cannot start: balance table \"LiftToolName.txt\""
             ${run} --data-dir ${data} --shipped-dir ${WORK}/tables ${script} ${WORK}/short.script)
  file(REMOVE_RECURSE ${data})
  # A first session that ends with `quit`; the next launch finds what was played.
  expect_run("${exe}: a session ending with quit" 0 "save file not found in ${data}/lamb.fun"
             ${run} --strict --echo-log --data-dir ${data} --seed 1 --now 2026-12-23T10:00:00 ${script} ${WORK}/play.script)
  expect_run("${exe}: the next launch" 0 ""
             ${run} --strict --data-dir ${data} --seed 1 --now 2026-12-23T10:05:00 ${script} ${WORK}/back.script)
  # A data folder that is a file is not a missing save.
  expect_run("${exe}: a file as the data folder" 0 "save file .*lamb.fun cannot be read: the data folder .*a-file/? is not a folder"
             ${run} --echo-log --data-dir ${WORK}/a-file ${script} ${WORK}/short.script)
  if(last_err MATCHES "not found")
    message(FATAL_ERROR "${exe}: a file as the data folder is logged as a missing save:\n${last_err}")
  endif()
endforeach()
