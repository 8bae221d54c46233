# The browser build: the libraries come from the prefix scripts/web fills (Debian's sources
# compiled with emscripten), declared here under the names the desktop finds them by.
set(SPLINTER_WEB_PREFIX "" CACHE PATH "Libraries compiled for the browser (made by scripts/web)")
if(NOT SPLINTER_WEB_PREFIX)
  message(FATAL_ERROR "SPLINTER_WEB_PREFIX is not set; build the browser version with scripts/web")
endif()
set(SPLINTER_WEB_LINK_EXTRA "" CACHE STRING "More emcc link options, e.g. -sASSERTIONS=2 -sEXCEPTION_DEBUG=1")
set(_web ${SPLINTER_WEB_PREFIX})
# A phone downloads every byte of the code: it is compiled and linked (wasm-opt) for size.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
# Fonts made smaller for the page (see scripts/web) are packed in place of the installed ones.
set(SPLINTER_WEB_FONT_DIR "" CACHE PATH "Folder of font files packed in place of the same-named installed ones")

function(splinter_web_library target)
  cmake_parse_arguments(L "" "" "LIBS;DEFINES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib IN LISTS L_LIBS)
    list(APPEND libs ${_web}/lib/${lib})
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_web}/include;${_web}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}")
endfunction()

splinter_web_library(SDL2::SDL2 LIBS libSDL2.a)
splinter_web_library(SDL2_image::SDL2_image LIBS libSDL2_image.a)
splinter_web_library(SDL2_ttf::SDL2_ttf LIBS libSDL2_ttf.a libfreetype.a)
splinter_web_library(SDL2_mixer::SDL2_mixer LIBS libSDL2_mixer.a)
splinter_web_library(box2d::box2d LIBS libbox2d.a)
splinter_web_library(SQLite::SQLite3 LIBS libsqlite3.a)
splinter_web_library(nlohmann_json::nlohmann_json)
splinter_web_library(CLI11::CLI11)
# fmt without std::locale: no format of the game asks for a locale's digit grouping ({:L}), and
# the locale machinery (every facet of libc++) would otherwise come along with fmt.
# The game's logging goes through the stand-in include/spdlog/spdlog.h. Its name is on every compile
# line that sees it, so objects compiled against spdlog's own header are never reused for these
# (ccache's direct mode does not notice a new header shadowing one it has seen).
splinter_web_library(spdlog::spdlog DEFINES FMT_HEADER_ONLY FMT_STATIC_THOUSANDS_SEPARATOR=0 SPLINTER_WEB_SPDLOG_STANDIN=1)

# Gaps of the toolchain's libc++ are filled by same-named headers found before its own.
set(SPLINTER_WEB_COMPAT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/include)
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The page's files: the game's data, art and fonts, packed at fixed paths. The .data file the
# game starts with carries the design data, the fonts and the art the home screen draws (its
# buttons and panels, the knife shop's knives, the backdrops, the log on it); the rest of the art follows in
# splinter-play.data while the home screen is shown (stream.js).
set(SPLINTER_WEB_ROOT /splinter)
set(SPLINTER_WEB_HOME_ASSETS fonts.txt Sprites/UI Sprites/Knives Sprites/Backgrounds Sprites/Particles/star.svg
  Sprites/0/1.svg)

# What every page of ours is linked with, the game's and the bare SDL page it is measured against.
set(SPLINTER_WEB_PAGE_LINK_OPTIONS -Oz -flto -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  # Only a browser page runs them: no code for node or a JavaScript shell.
  -sENVIRONMENT=web
  # SDL's renderer uses no WebGL extension; enabling every one the browser offers, as
  # emscripten does by default, takes a round trip to the GPU each at start-up.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0)

# The bare SDL page (tools/web/bare): the same toolchain, SDL and link options with nothing of
# the game, the anchor the page's start and frame cost are measured against.
function(splinter_web_bare_page)
  add_executable(bare tools/web/bare/bare.cpp)
  target_link_libraries(bare PRIVATE SDL2::SDL2)
  target_link_options(bare PRIVATE ${SPLINTER_WEB_PAGE_LINK_OPTIONS})
  set_target_properties(bare PROPERTIES SUFFIX ".js")
endfunction()

# The art that follows the first download, and its index.
function(splinter_web_play_data)
  set(leave)
  foreach(asset IN LISTS SPLINTER_WEB_HOME_ASSETS)
    list(APPEND leave --leave ${asset})
  endforeach()
  file(GLOB_RECURSE art CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/splinter-play.json ${CMAKE_BINARY_DIR}/splinter-play.data
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web/pack_files.py ${CMAKE_BINARY_DIR}/splinter-play
            ${CMAKE_SOURCE_DIR}/assets ${SPLINTER_WEB_ROOT}/assets ${leave}
    DEPENDS ${art} ${CMAKE_SOURCE_DIR}/tools/web/pack_files.py
    COMMENT "Packing the art that follows the first download")
  add_custom_target(splinter_play_data DEPENDS ${CMAKE_BINARY_DIR}/splinter-play.json)
endfunction()

function(splinter_web_executable target)
  splinter_web_play_data()
  # The stand-in <thread> runs its work as a BackgroundTask: that one platform header comes along.
  splinter_include_root(web-compat engine/platform/BackgroundTask.h)
  target_include_directories(engine_core SYSTEM BEFORE PUBLIC ${SPLINTER_WEB_COMPAT_INCLUDE}
    ${SPLINTER_INCLUDE_ROOT}/web-compat)
  # CMake mangles $ on a command line and merges repeated options; a response file keeps both.
  set(rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
  string(APPEND rsp "--preload-file ${CMAKE_SOURCE_DIR}/data@${SPLINTER_WEB_ROOT}/data\n")
  foreach(asset IN LISTS SPLINTER_WEB_HOME_ASSETS)
    string(APPEND rsp "--preload-file ${CMAKE_SOURCE_DIR}/assets/${asset}@${SPLINTER_WEB_ROOT}/assets/${asset}\n")
  endforeach()
  file(STRINGS ${CMAKE_SOURCE_DIR}/assets/fonts.txt font_files)
  foreach(font IN LISTS font_files)
    if(font)
      get_filename_component(font_name ${font} NAME)
      set(packed ${font})
      if(SPLINTER_WEB_FONT_DIR AND EXISTS ${SPLINTER_WEB_FONT_DIR}/${font_name})
        set(packed ${SPLINTER_WEB_FONT_DIR}/${font_name})
      endif()
      string(APPEND rsp "--preload-file ${packed}@${font}\n")
    endif()
  endforeach()
  # The index of what follows is in the first download: the game knows those pictures are coming.
  string(APPEND rsp "--preload-file ${CMAKE_BINARY_DIR}/splinter-play.json@${SPLINTER_WEB_ROOT}/play.json\n")
  foreach(script profile.js stream.js music.js)
    string(APPEND rsp "--pre-js ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp "${rsp}")
  target_link_options(${target} PRIVATE
    "@${CMAKE_BINARY_DIR}/web-link.rsp" ${SPLINTER_WEB_PAGE_LINK_OPTIONS}
    -sEXPORTED_RUNTIME_METHODS=["ccall","cwrap","UTF8ToString"]
    -sMODULARIZE=0 -sEXIT_RUNTIME=0 -lidbfs.js
    # The code comes in two modules (scripts/web splits splinter.wasm.orig): what the home screen
    # runs first, the rest once it is shown. The function names the split goes by are dropped
    # from both modules by the split itself.
    -sSPLIT_MODULE=1 --profiling-funcs
    ${SPLINTER_WEB_LINK_EXTRA})
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    LINK_DEPENDS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/profile.js;${CMAKE_CURRENT_FUNCTION_LIST_DIR}/stream.js;${CMAKE_CURRENT_FUNCTION_LIST_DIR}/music.js;${CMAKE_BINARY_DIR}/web-link.rsp;${CMAKE_BINARY_DIR}/splinter-play.json")
  add_dependencies(${target} splinter_play_data)
endfunction()
