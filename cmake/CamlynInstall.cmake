# `cmake --install build --prefix P`: the program folder as one unit in P/lib/camlyn, the
# launcher P/bin/camlyn, and what the desktop needs to list the program and open its project
# files. Nothing is written outside P.
include(GNUInstallDirs)
set(CAMLYN_INSTALL_PROGRAM_DIR lib/camlyn CACHE STRING "Program folder below the install prefix")
set(CAMLYN_APP_ID io.github.camlyn.Camlyn)

# Everything the build put into the program folder (program, resource library, still filter,
# tools, skin, rulers, sounds, help), but never a settings file a run from the build left.
install(DIRECTORY ${CAMLYN_PROGRAM_DIR}/ DESTINATION ${CAMLYN_INSTALL_PROGRAM_DIR}
        USE_SOURCE_PERMISSIONS
        PATTERN "Camlyn.tes" EXCLUDE
        PATTERN "Camlyn.tes.*" EXCLUDE
        PATTERN ".Camlyn.tes*" EXCLUDE)
# The mark that sends an installed copy's settings to $XDG_CONFIG_HOME/Camlyn/.
file(WRITE ${CMAKE_BINARY_DIR}/install/Camlyn.installed
     "Installed program folder: settings live in $XDG_CONFIG_HOME/Camlyn/, not here.\n")
install(FILES ${CMAKE_BINARY_DIR}/install/Camlyn.installed DESTINATION ${CAMLYN_INSTALL_PROGRAM_DIR})

# The launcher: a relative symlink, so the tree can move (a package's staging folder); the
# program finds its folder through /proc/self/exe, which names the link's target.
file(RELATIVE_PATH launcher_target /${CMAKE_INSTALL_BINDIR} /${CAMLYN_INSTALL_PROGRAM_DIR}/Camlyn)
file(CREATE_LINK ${launcher_target} ${CMAKE_BINARY_DIR}/install/camlyn SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/camlyn DESTINATION ${CMAKE_INSTALL_BINDIR})

set(desktop ${PROJECT_SOURCE_DIR}/assets/desktop)
install(FILES ${desktop}/${CAMLYN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop}/${CAMLYN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop}/${CAMLYN_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${CAMLYN_APP_ID}.xml)
install(DIRECTORY ${CAMLYN_GENERATED_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# `cpack -G DEB` in the build folder: a Debian package of the same install. The libraries
# come from dpkg-shlibdeps; what the program only loads at run time (GStreamer's plugins for
# cameras, sound, encoding and display) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME camlyn)
set(CPACK_PACKAGE_VENDOR Zorvo)
set(CPACK_PACKAGE_CONTACT "Camlyn developers <camlyn@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pictures and videos from USB webcams and digital microscopes")
set(CPACK_PACKAGE_DESCRIPTION
    "Camlyn shows the live picture of a USB webcam or digital microscope, takes still pictures and videos, lays a measuring ruler over the picture and keeps the pictures taken in a storyboard saved as a project.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-libav, gstreamer1.0-x, gstreamer1.0-alsa")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://camlyn.github.io/)
include(CPack)
