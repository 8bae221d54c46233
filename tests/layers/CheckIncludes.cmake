# Fails when an include crosses the layers (README, "Engine layers"). The build already refuses a
# header outside a target's row (it is not found); this scan covers what the compiler cannot
# see: a path with `..`, which the compiler resolves from the including file's own folder, and
# the libraries only the engine links, whose headers sit on the system path (SDL, Box2D,
# SQLite). It also names a crossing by its rule before any build. Run as:
#   cmake -DROOT=<source> -P CheckIncludes.cmake
cmake_minimum_required(VERSION 3.20)
set(bad "")

function(scan folder regex)
  file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${regex})")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH rel "${ROOT}" "${file}")
      string(APPEND bad "  ${rel}: ${line}\n")
    endforeach()
  endforeach()
  set(bad "${bad}" PARENT_SCOPE)
endfunction()

# Module: the engine modules it may include besides itself. Routines build with core.
set(allowed_core routine)
set(allowed_routine core)
set(allowed_platform core routine)
set(allowed_tween core routine)
set(allowed_physics core routine)
set(allowed_render core routine platform)
set(allowed_input core routine)
set(allowed_audio core routine platform)
set(allowed_prefs core routine platform)
set(allowed_device core routine platform render)
set(allowed_ui core routine input render)
set(modules core routine platform tween physics render input audio prefs device ui)
foreach(module IN LISTS modules)
  set(forbidden "")
  foreach(other IN LISTS modules)
    if(NOT other STREQUAL module AND NOT other IN_LIST allowed_${module})
      list(APPEND forbidden "engine/${other}/")
    endif()
  endforeach()
  list(APPEND forbidden "engine/Engine\\.h")
  list(JOIN forbidden "|" forbidden)
  scan(engine/${module} "${forbidden}")
endforeach()

foreach(folder game sdk)
  scan(${folder} "engine/Engine\\.h")
endforeach()
foreach(folder app game sdk)
  scan(${folder} "engine/.*/detail/|SDL|box2d/|sqlite3")
endforeach()
# Above the engine the layers are sdk <- game <- app.
scan(sdk "game/|app/")
scan(game "app/")
# Every include names its header from an include folder, never by a way up from the file.
foreach(folder app bench engine fuzz game sdk tests tools)
  scan(${folder} "([^\">]*/)?\\.\\./")
endforeach()

if(bad)
  message(FATAL_ERROR "includes that cross the layers:\n${bad}")
endif()
message(STATUS "every include keeps to the layers")
