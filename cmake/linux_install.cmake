# Installing on Linux: the programs, the desktop entry and the icon in the
# hicolor theme, the documents; and the .deb that CPack makes of them.
include(GNUInstallDirs)

install(TARGETS tarnellcd tarnellcd-obiekt tarnellcd-cli tarnellcd-sim
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/linux/${TARNELLCD_APP_ID}.desktop
              packaging/linux/${TARNELLCD_APP_ID}.obiekt.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES data/icons/tarnellcd-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tarnellcd.png)
endforeach()
install(FILES data/icons/tarnellcd.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The guide's example plan and its record; copied out before use, for a
# run writes beside the plan.
install(DIRECTORY data/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnellcd/przyklady)

# The guide lives with the program's own data, where the site window's
# Pomoc finds it: minimal systems leave /usr/share/doc out. The documents'
# folder links to it.
install(FILES ${TARNELLCD_GUIDE_HTML} ${TARNELLCD_SITE_GUIDE_HTML} DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnellcd)
install(DIRECTORY ${CMAKE_BINARY_DIR}/img DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnellcd)
# The pictures linked too: a browser takes the page's img/ beside the link.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
set(guide_links ${CMAKE_BINARY_DIR}/packaging/instrukcja.html
                ${CMAKE_BINARY_DIR}/packaging/instrukcja-obiekt.html ${CMAKE_BINARY_DIR}/packaging/img)
foreach(page instrukcja.html instrukcja-obiekt.html)
  file(CREATE_LINK ../../tarnellcd/${page} ${CMAKE_BINARY_DIR}/packaging/${page} SYMBOLIC)
endforeach()
file(CREATE_LINK ../../tarnellcd/img ${CMAKE_BINARY_DIR}/packaging/img SYMBOLIC)

set(doc ${CMAKE_INSTALL_DATADIR}/doc/tarnellcd)
install(FILES ${guide_links} DESTINATION ${doc})
install(FILES README.md LICENSE THIRD-PARTY.md packaging/debian/copyright DESTINATION ${doc})
# The reference the README links to, beside it; the guide is there as HTML.
file(GLOB doc_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
list(REMOVE_ITEM doc_pages ${PROJECT_SOURCE_DIR}/docs/instrukcja.md)
install(FILES ${doc_pages} docs/main-window.png DESTINATION ${doc}/docs)
# Debian wants its changelog compressed, without a timestamp inside.
set(changelog ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
                OUTPUT_FILE ${changelog} COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${changelog} DESTINATION ${doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnellcd)
set(CPACK_PACKAGE_VENDOR Orvend)
set(CPACK_PACKAGE_CONTACT "tarnellcd developers <tarnellcd@orvend.pl>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for the TarnelLCD gate and lock controller")
# The synopsis comes from the summary; CPack indents these lines and turns
# the empty one into the paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A technician connects the controller to a serial port (usually a USB-RS-485
adapter), types its address and timings into the window and presses
'Zapisz': the tool sends them and shows whether the controller answered.
It also sends text to the controller's four-line display.

The package also holds tarnellcd-obiekt, a window that sets up a whole
site's controllers from its plan, tarnellcd-cli, the same operations for
scripts, and tarnellcd-sim, a controller simulated on a pseudo-terminal.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The site window's Qt texts in Polish (qtbase_pl.qm); the libraries' own
# dependencies are added to it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
