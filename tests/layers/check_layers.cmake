cmake_minimum_required(VERSION 3.25)
# Each layer's sources see only their own folders and the layers below: for every layer, a header
# of its own layer compiles against its include folders, and a header of the layer above does not.
# The backends (headless, desktop, browser) are siblings over the shared host layer: none sees another.
# Arguments: -DCXX=compiler -DLAYERS=<build>/layer-include -DWORK=scratch folder -DSOURCE=source tree
# -DSDL_INCLUDES=SDL2's include folders, comma-separated (empty: no window game in this build)
file(MAKE_DIRECTORY ${WORK})
# The browser backend is built by the web preset only; elsewhere its folder is linked here as that
# build links it.
set(web_layer ${LAYERS}/tallorder_web)
if(NOT EXISTS ${web_layer})
  if(NOT SOURCE)
    message(FATAL_ERROR "-DSOURCE=the source tree is needed to link the browser backend's folder")
  endif()
  set(web_layer ${WORK}/tallorder_web)
  file(MAKE_DIRECTORY ${web_layer}/platform)
  file(REMOVE ${web_layer}/platform/web)
  file(CREATE_LINK ${SOURCE}/platform/web ${web_layer}/platform/web SYMBOLIC)
endif()
# layer | the include folders it compiles with | a header it may include | headers of a layer above
# or of a sibling backend, comma-separated
set(cases
  "engine|tallorder_engine|engine/world.h|core/game_data.h"
  "game|tallorder_engine,tallorder_game|economy/game_manager.h|scenes/screens.h"
  "scenes|tallorder_engine,tallorder_game,tallorder_scenes|scenes/screens.h|platform/headless/headless_game.h"
  "host|tallorder_engine,tallorder_game,tallorder_scenes,tallorder_host|platform/host/session.h|platform/headless/headless_game.h,platform/sdl/desktop_game.h,platform/web/web_game.h"
  "headless|tallorder_engine,tallorder_game,tallorder_scenes,tallorder_host,tallorder_headless|platform/headless/headless_game.h|platform/sdl/desktop_game.h,platform/web/web_game.h"
  "sim|tallorder_engine,tallorder_game,tallorder_scenes,tallorder_host,tallorder_headless,tallorder_sim|platform/sim/player.h|platform/sdl/desktop_game.h"
  "web|tallorder_engine,tallorder_game,tallorder_scenes,tallorder_host,tallorder_audio,tallorder_render,tallorder_web|platform/web/web_game.h|platform/headless/headless_game.h,platform/sdl/desktop_game.h")
if(SDL_INCLUDES)
  list(APPEND cases
    "sdl|tallorder_engine,tallorder_game,tallorder_scenes,tallorder_host,tallorder_audio,tallorder_render,tallorder_sdl|platform/sdl/desktop_game.h|platform/headless/headless_game.h,platform/web/web_game.h")
endif()
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 layer)
  list(GET parts 1 dirs)
  list(GET parts 2 allowed)
  list(GET parts 3 forbidden_list)
  string(REPLACE "," ";" dirs "${dirs}")
  string(REPLACE "," ";" forbidden_list "${forbidden_list}")
  set(flags)
  foreach(d IN LISTS dirs)
    if(d STREQUAL "tallorder_web")
      list(APPEND flags -I${web_layer})
    else()
      list(APPEND flags -I${LAYERS}/${d})
    endif()
  endforeach()
  if(layer STREQUAL "sdl")
    string(REPLACE "," ";" sdl_dirs "${SDL_INCLUDES}")
    foreach(d IN LISTS sdl_dirs)
      list(APPEND flags -I${d})
    endforeach()
  endif()
  set(probes "allowed|${allowed}")
  foreach(f IN LISTS forbidden_list)
    list(APPEND probes "forbidden|${f}")
  endforeach()
  foreach(probe_case IN LISTS probes)
    string(REPLACE "|" ";" probe_parts "${probe_case}")
    list(GET probe_parts 0 kind)
    list(GET probe_parts 1 header)
    string(MAKE_C_IDENTIFIER "${layer}_${kind}_${header}" probe_name)
    set(probe ${WORK}/${probe_name}.cpp)
    file(WRITE ${probe} "#include \"${header}\"\n")
    execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${probe}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(kind STREQUAL "allowed" AND NOT rc EQUAL 0)
      message(FATAL_ERROR "the ${layer} layer cannot include its own ${header}:\n${err}")
    endif()
    if(kind STREQUAL "forbidden")
      if(rc EQUAL 0)
        message(FATAL_ERROR "the ${layer} layer can include ${header}, of a layer above it or a sibling backend")
      elseif(NOT err MATCHES "No such file")
        message(FATAL_ERROR "including ${header} from the ${layer} layer failed for another reason:\n${err}")
      endif()
    endif()
  endforeach()
endforeach()
