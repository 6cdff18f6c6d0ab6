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
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found by the library scan too; named so a package built without it still has them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, libxrandr2, libxinerama1")
# Sounds reach a PulseAudio or PipeWire server through this plug-in; the text
# editor and the desktop's opener are found on the PATH when asked for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra-pulse, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-image-formats-plugins")
include(CPack)
