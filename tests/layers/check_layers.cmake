# Each layer's sources see only their own folders and the layers below: for every layer, a header
# of its own layer compiles against its include folders, and a header of the layer above does not.
# Arguments: -DCXX=compiler -DLAYERS=<build>/layer-include -DWORK=scratch folder
file(MAKE_DIRECTORY ${WORK})
# layer | the include folders it compiles with | a header it may include | one a layer up
set(cases
  "engine|tallorder_engine|engine/world.h|core/game_data.h"
  "game|tallorder_engine,tallorder_game|economy/game_manager.h|scenes/screens.h"
  "scenes|tallorder_engine,tallorder_game,tallorder_scenes|scenes/screens.h|platform/headless/headless_game.h"
  "host|tallorder_engine,tallorder_game,tallorder_scenes,tallorder_host|platform/host/session.h|platform/headless/headless_game.h"
  "headless|tallorder_engine,tallorder_game,tallorder_scenes,tallorder_host,tallorder_headless|platform/headless/headless_game.h|platform/sdl/desktop_game.h"
  "sim|tallorder_engine,tallorder_game,tallorder_scenes,tallorder_host,tallorder_headless,tallorder_sim|platform/sim/player.h|platform/sdl/desktop_game.h")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 layer)
  list(GET parts 1 dirs)
  list(GET parts 2 allowed)
  list(GET parts 3 forbidden)
  string(REPLACE "," ";" dirs "${dirs}")
  set(flags)
  foreach(d IN LISTS dirs)
    list(APPEND flags -I${LAYERS}/${d})
  endforeach()
  foreach(kind IN ITEMS allowed forbidden)
    set(probe ${WORK}/${layer}_${kind}.cpp)
    file(WRITE ${probe} "#include \"${${kind}}\"\n")
    execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${probe}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(kind STREQUAL "allowed" AND NOT rc EQUAL 0)
      message(FATAL_ERROR "the ${layer} layer cannot include its own ${allowed}:\n${err}")
    endif()
    if(kind STREQUAL "forbidden")
      if(rc EQUAL 0)
        message(FATAL_ERROR "the ${layer} layer can include ${forbidden}, a layer above it")
      elseif(NOT err MATCHES "No such file")
        message(FATAL_ERROR "including ${forbidden} from the ${layer} layer failed for another reason:\n${err}")
      endif()
    endif()
  endforeach()
endforeach()
