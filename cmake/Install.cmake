# A user's install: the program and the files it looks for beside itself in
# <prefix>/lib/zebrine/, a link in <prefix>/bin, and the desktop's entry, icon
# and software-centre metadata in <prefix>/share.
include(GNUInstallDirs)

set(ZEB_APP_DIR ${CMAKE_INSTALL_LIBDIR}/zebrine)
# Debian's multiarch libdir would put the program under lib/x86_64-linux-gnu/;
# the program folder is the same on every architecture.
if(CMAKE_INSTALL_LIBDIR MATCHES "^lib/")
  set(ZEB_APP_DIR lib/zebrine)
endif()

install(TARGETS zebrine RUNTIME DESTINATION ${ZEB_APP_DIR})
file(GLOB ZEB_INSTALL_APP_FILES LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/data/*)
install(FILES ${ZEB_INSTALL_APP_FILES} DESTINATION ${ZEB_APP_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help DESTINATION ${ZEB_APP_DIR})

# A relative link, so the tree can be moved (a staging folder, DESTDIR).
file(RELATIVE_PATH ZEB_LINK_TARGET /${CMAKE_INSTALL_BINDIR} /${ZEB_APP_DIR}/zebrine)
file(CREATE_LINK ${ZEB_LINK_TARGET} ${CMAKE_CURRENT_BINARY_DIR}/zebrine-link SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zebrine-link DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME zebrine)

install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/zebrine.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/io.github.zebrine.Zebrine.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
if(EXISTS ${PROJECT_SOURCE_DIR}/data/icons/hicolor)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

# The .zeb file type (its icon is among the hicolor ones), the manual page and,
# in share/doc/zebrine, the copyright and the changelog; the manual page and the
# changelog compressed as Debian's policy asks.
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/zebrine.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
set(ZEB_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/zebrine)
install(FILES ${PROJECT_SOURCE_DIR}/data/doc/copyright DESTINATION ${ZEB_DOC_DIR})
find_program(ZEB_GZIP gzip)
if(ZEB_GZIP)
  set(ZEB_GZIPPED)
  foreach(zeb_doc man/zebrine.1 doc/changelog)
    get_filename_component(name ${zeb_doc} NAME)
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz
                       COMMAND ${ZEB_GZIP} -9nc ${PROJECT_SOURCE_DIR}/data/${zeb_doc} >
                               ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz
                       DEPENDS ${PROJECT_SOURCE_DIR}/data/${zeb_doc})
    list(APPEND ZEB_GZIPPED ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  endforeach()
  add_custom_target(zebrine_gzipped ALL DEPENDS ${ZEB_GZIPPED})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zebrine.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${ZEB_DOC_DIR})
else()
  install(FILES ${PROJECT_SOURCE_DIR}/data/man/zebrine.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/data/doc/changelog DESTINATION ${ZEB_DOC_DIR})
endif()

# An install straight into a prefix updates that prefix's MIME and desktop
# databases, so file managers know .zeb files at once. A staged install (DESTDIR,
# or cpack making the package) leaves them alone: a package's own triggers
# (shared-mime-info, desktop-file-utils) run them where it is installed.
install(CODE "set(ZEB_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
  if(NOT IS_ABSOLUTE "${ZEB_DATADIR}")
    set(ZEB_DATADIR "${CMAKE_INSTALL_PREFIX}/${ZEB_DATADIR}")
  endif()
  if("$ENV{DESTDIR}" STREQUAL "" AND NOT CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
    find_program(ZEB_UPDATE_MIME update-mime-database)
    find_program(ZEB_UPDATE_DESKTOP update-desktop-database)
    if(ZEB_UPDATE_MIME)
      message(STATUS "Updating the MIME database in ${ZEB_DATADIR}/mime")
      execute_process(COMMAND ${ZEB_UPDATE_MIME} "${ZEB_DATADIR}/mime")
    endif()
    if(ZEB_UPDATE_DESKTOP)
      execute_process(COMMAND ${ZEB_UPDATE_DESKTOP} -q "${ZEB_DATADIR}/applications")
    endif()
  endif()
]])

# cpack -G DEB: the libraries' packages come from dpkg-shlibdeps; the Japanese
# font is loaded by name at run time, so no library points at it.
set(CPACK_PACKAGE_NAME zebrine)
set(CPACK_PACKAGE_VENDOR "Zebrine")
set(CPACK_PACKAGE_CONTACT "Zebrine <zebrine@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop-wallpaper changer with a Japanese user interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Zebrine keeps the desktop wallpaper changing: six wallpapers scheduled by\n"
    "weekday and time of day, a random rotation from a folder or a list, or two\n"
    "wallpapers picked by hand. It plays sounds on events, shows a clock, sits in\n"
    "the task tray and saves named configurations. Its windows are in Japanese.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
# No maintainer scripts: the MIME definition, desktop entry and icons are picked
# up by the triggers of shared-mime-info, desktop-file-utils and the icon theme.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# qt6-wayland: where a Wayland session has no XWayland the windows are Wayland's own.
# The X and PNG libraries are found by the library scan too; named so a package
# built without it still has them.
# The picture libraries' names carry their ABI, which differs between releases.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic, qt6-wayland, libspng0, libxrandr2, libxinerama1, libwebp7, "
    "libwebpdemux2, libavif15 | libavif16, libheif1, libjxl0.7 | libjxl0.11")
# From libheif 1.16 on, HEVC is decoded by a plug-in that no library points at.
if(HEIF_VERSION VERSION_GREATER_EQUAL 1.16)
  list(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libheif-plugin-libde265")
endif()
string(JOIN "" CPACK_DEBIAN_PACKAGE_DEPENDS ${CPACK_DEBIAN_PACKAGE_DEPENDS})
# Sounds reach a PulseAudio or PipeWire server through this plug-in; the text
# editor and the desktop's opener are found on the PATH when asked for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra-pulse, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-image-formats-plugins")
include(CPack)
