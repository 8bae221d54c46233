# What `cmake --install` puts where, and the Debian package CPack makes of it (see scripts/package).
# Debian's games layout, which is the freedesktop one with games/ for bin/: the binary in games/,
# its data and art in share/splinter/ (the game looks there, ../share/splinter from itself), the
# menu entry, icons, AppStream metadata and man page in their shared places.
include(GNUInstallDirs)
set(SPLINTER_VERSION 1.0.0)
set(SPLINTER_RELEASE_DATE 2027-01-02)
set(SPLINTER_APP_ID com.splinterstudio.splinter)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

install(TARGETS splinter RUNTIME DESTINATION games)
install(DIRECTORY data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/splinter/data FILES_MATCHING PATTERN "*.json")
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/splinter/assets PATTERN "*.md" EXCLUDE)
install(FILES packaging/${SPLINTER_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Icons at the hicolor sizes, rasterised from the scalable one (drawn by tools/art/make_art.py).
set(icons)
foreach(size 16 22 24 32 48 64 128 256 512)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}/splinter.png)
  add_custom_command(OUTPUT ${png} COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
    COMMAND rsvg-convert -w ${size} -h ${size} ${CMAKE_CURRENT_SOURCE_DIR}/packaging/splinter.svg -o ${png}
    DEPENDS packaging/splinter.svg VERBATIM)
  list(APPEND icons ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES packaging/splinter.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The metainfo and changelog carry the version and date; the man page is made from README's flags.
configure_file(packaging/${SPLINTER_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/${SPLINTER_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${SPLINTER_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(SPLINTER_CHANGELOG_DATE "Sat, 02 Jan 2027 12:00:00 +0000")
configure_file(packaging/changelog ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
set(man ${CMAKE_BINARY_DIR}/man/splinter.6.gz)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${man} ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_manpage.py ${CMAKE_CURRENT_SOURCE_DIR}/README.md
          ${SPLINTER_VERSION} ${CMAKE_BINARY_DIR}/man/splinter.6
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/man/splinter.6
  COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/doc/changelog
  DEPENDS README.md tools/make_manpage.py ${CMAKE_BINARY_DIR}/doc/changelog VERBATIM)
add_custom_target(splinter_desktop_files ALL DEPENDS ${icons} ${man})
install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/splinter)

# The Debian package: library dependencies from dpkg-shlibdeps; the fonts the game draws its text
# with are files, not libraries, so they are named here, and so is SDL2_mixer, which the game
# loads only when it opens a sound device (dpkg-shlibdeps sees only what the binary links).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME splinter)
set(CPACK_PACKAGE_VERSION ${SPLINTER_VERSION})
set(CPACK_PACKAGE_CONTACT "Splinter Studio <games@splinterstudio.com>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Splinter Studio <games@splinterstudio.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait arcade game: throw knives into a turning log")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A wooden log turns in the middle of the screen in short eased steps; throw
 knives up into it. A knife that hits wood sticks and turns with the log; one
 that touches a knife already in the log costs an extra life or ends the run.
 Oranges on the rim buy new knives, keys open reward boxes and every fifth
 stage is a boss log. Plays with the mouse, the keyboard or a game controller,
 in a window or fullscreen.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://splinterstudio.com/splinter)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa, fonts-dejavu-core, libsdl2-mixer-2.0-0 (>= 2.6.2+dfsg)")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
