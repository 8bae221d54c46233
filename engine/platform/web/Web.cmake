# The browser build: the libraries come from the prefix scripts/web fills (Debian's sources
# compiled with emscripten), declared here under the names the desktop finds them by.
set(SPLINTER_WEB_PREFIX "" CACHE PATH "Libraries compiled for the browser (made by scripts/web)")
if(NOT SPLINTER_WEB_PREFIX)
  message(FATAL_ERROR "SPLINTER_WEB_PREFIX is not set; build the browser version with scripts/web")
endif()
set(SPLINTER_WEB_LINK_EXTRA "" CACHE STRING "More emcc link options, e.g. -sASSERTIONS=2 -sEXCEPTION_DEBUG=1")
set(_web ${SPLINTER_WEB_PREFIX})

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
splinter_web_library(spdlog::spdlog DEFINES FMT_HEADER_ONLY)

# Gaps of the toolchain's libc++ are filled by same-named headers found before its own.
set(SPLINTER_WEB_COMPAT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/include)
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The page's files: the game's data, art and fonts, packed at fixed paths in the .data file.
set(SPLINTER_WEB_ROOT /splinter)

function(splinter_web_executable target)
  # The stand-in <thread> runs its work as a BackgroundTask: that one platform header comes along.
  splinter_include_root(web-compat engine/platform/BackgroundTask.h)
  target_include_directories(engine_core SYSTEM BEFORE PUBLIC ${SPLINTER_WEB_COMPAT_INCLUDE}
    ${SPLINTER_INCLUDE_ROOT}/web-compat)
  # CMake mangles $ on a command line and merges repeated options; a response file keeps both.
  set(rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
  string(APPEND rsp "--preload-file ${CMAKE_SOURCE_DIR}/data@${SPLINTER_WEB_ROOT}/data\n")
  string(APPEND rsp "--preload-file ${CMAKE_SOURCE_DIR}/assets@${SPLINTER_WEB_ROOT}/assets\n")
  file(STRINGS ${CMAKE_SOURCE_DIR}/assets/fonts.txt font_files)
  foreach(font IN LISTS font_files)
    if(font)
      string(APPEND rsp "--preload-file ${font}@${font}\n")
    endif()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp "${rsp}")
  target_link_options(${target} PRIVATE
    "@${CMAKE_BINARY_DIR}/web-link.rsp"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    # SDL's renderer uses no WebGL extension; enabling every one the browser offers, as
    # emscripten does by default, takes a round trip to the GPU each at start-up.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -sEXPORTED_RUNTIME_METHODS=["ccall","cwrap","UTF8ToString"]
    -sMODULARIZE=0 -sEXIT_RUNTIME=0 -lidbfs.js
    --pre-js ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/profile.js ${SPLINTER_WEB_LINK_EXTRA})
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    LINK_DEPENDS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/profile.js;${CMAKE_BINARY_DIR}/web-link.rsp")
endfunction()
