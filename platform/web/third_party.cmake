# The header-only libraries of the browser build, taken from the machine's Debian packages
# (libfmt-dev, nlohmann-json3-dev, libstb-dev). /usr/include itself must not reach em++ (its C
# library headers are the machine's, not emscripten's), so each library's folder is linked into a
# folder of its own.
set(TALLORDER_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-third-party)
foreach(lib fmt nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: install libfmt-dev nlohmann-json3-dev libstb-dev")
  endif()
  file(MAKE_DIRECTORY ${TALLORDER_WEB_HEADERS})
  if(NOT IS_SYMLINK ${TALLORDER_WEB_HEADERS}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${TALLORDER_WEB_HEADERS}/${lib} SYMBOLIC)
  endif()
endforeach()

add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${TALLORDER_WEB_HEADERS})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${TALLORDER_WEB_HEADERS})
set(TALLORDER_STB_INCLUDE_DIR ${TALLORDER_WEB_HEADERS} CACHE PATH "stb headers (as stb/...)" FORCE)

# The GL ES 3.0 headers are emscripten's own; linked here too, so that its sysroot's include
# folder never becomes a system folder of ours (that would put it ahead of libc++'s headers).
foreach(lib GLES3 KHR)
  if(NOT IS_SYMLINK ${TALLORDER_WEB_HEADERS}/${lib})
    file(CREATE_LINK ${EMSCRIPTEN_SYSROOT}/include/${lib} ${TALLORDER_WEB_HEADERS}/${lib} SYMBOLIC)
  endif()
endforeach()
set(TALLORDER_GLES3_INCLUDE_DIR ${TALLORDER_WEB_HEADERS} CACHE PATH "GL ES 3.0 headers (as GLES3/...)" FORCE)

# Sized for a phone's download: the game is built for size (-Os) but for the code of every frame
# (platform/web/CMakeLists.txt gives it -O2 back), and optimised as one whole at the link (-flto:
# code no caller reaches goes, small functions fold across files). -O3 without the link's view
# made the code a third larger; everything at -O2 with it, a quarter.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG -flto")
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG -flto")

# The script driver behind the page's test hook reports a bad command by throwing; emscripten
# ignores exceptions unless told otherwise. WebAssembly's own exceptions cost nothing until one is
# thrown (the JavaScript ones route every call that may throw through the page's script, which
# made the whole game markedly slower).
target_compile_options(tallorder_options INTERFACE -fwasm-exceptions)
target_link_options(tallorder_options INTERFACE -fwasm-exceptions)
# libc++ 13 has the coroutines under std::experimental only (engine/coro.h takes them from there).
target_compile_options(tallorder_options INTERFACE -Wno-deprecated-experimental-coroutine)
