# Fails when a file above the engine includes what only the engine may see: an engine module's
# detail/ headers, or SDL, Box2D and SQLite (Box2D's and SQLite's headers sit on the system
# path, so only this scan keeps them out). Run as: cmake -DROOT=<source> -P CheckIncludes.cmake
set(bad "")
foreach(folder game sdk)
  file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](engine/.*/detail/|SDL|box2d/|sqlite3)")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH rel "${ROOT}" "${file}")
      string(APPEND bad "  ${rel}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "game-side code includes what only the engine may see:\n${bad}")
endif()
message(STATUS "game/ and sdk/ include only the engine's public headers")
