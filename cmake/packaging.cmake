# What `cmake --install` puts where, and the Debian package CPack makes of it
# (scripts/package.sh). The program carries its texts, pictures, CSV
# templates and the fonts of printed documents as Qt resources, so an
# installed copy reads nothing from the source tree; its data stays in the
# user's documents folder (or VAXEL_POS_HOME). The version everywhere is the
# project's (project() in CMakeLists.txt).

include(GNUInstallDirs)

set(VAXEL_PACKAGE_NAME vaxel-pos)
# The id of the software centre's entry (the metainfo file's name).
set(VAXEL_APPSTREAM_ID com.vaxelpos.pos)
set(VAXEL_PACKAGE_MAINTAINER "VAXEL POS <support@vaxelpos.com>" CACHE STRING "Maintainer of the Debian package")
# The desktop icon's sizes in the icon theme (packaging/icons/hicolor).
set(VAXEL_ICON_SIZES 16 22 24 32 48 64 128)
# The Debian packages of the fonts the program asks for by name at run time:
# Noto Kufi Arabic (Arabic text), Material Icons (the menus', tiles' and
# bars' icons) and Noto Color Emoji (the notifications' sources and chips).
# The fonts of printed documents are built into the program.
set(VAXEL_PACKAGE_FONTS fonts-noto-core fonts-material-design-icons-iconfont fonts-noto-color-emoji)

# A release's date is that of the sources it is built from: scripts/package.sh
# sets SOURCE_DATE_EPOCH to the last commit's time, which string(TIMESTAMP)
# follows; elsewhere it is the day of the configure.
string(TIMESTAMP VAXEL_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP VAXEL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

set(_packaging ${CMAKE_SOURCE_DIR}/packaging)
set(_generated ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS vaxel-pos RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_packaging}/vaxel-pos.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${_packaging}/${VAXEL_APPSTREAM_ID}.metainfo.xml.in ${_generated}/${VAXEL_APPSTREAM_ID}.metainfo.xml
               @ONLY)
install(FILES ${_generated}/${VAXEL_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The clock-ring pad opens for the signed-in desktop user.
install(FILES ${CMAKE_SOURCE_DIR}/assets/udev/60-vaxel-clock-ring.rules DESTINATION lib/udev/rules.d)

# The manual page and the changelog go compressed, without a time stamp in
# the compressed file.
find_program(VAXEL_GZIP gzip REQUIRED)
foreach(_doc vaxel-pos.1 changelog)
  configure_file(${_packaging}/${_doc}.in ${_generated}/${_doc} @ONLY)
  execute_process(COMMAND ${VAXEL_GZIP} -9 -n -c ${_generated}/${_doc} OUTPUT_FILE ${_generated}/${_doc}.gz
                  RESULT_VARIABLE _gzipped)
  if(NOT _gzipped EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${_generated}/${_doc}")
  endif()
endforeach()
install(FILES ${_generated}/vaxel-pos.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_generated}/changelog.gz ${_packaging}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${VAXEL_PACKAGE_NAME})

# The desktop icon at the icon theme's sizes, drawn once from
# assets/images/logo.png (200 pixels, so none larger than 128) and kept with
# the packaging files.
install(DIRECTORY ${_packaging}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The Debian package: build-package/vaxel-pos_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VAXEL_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "VAXEL POS")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "point of sale and back office for shops and restaurants")
set(CPACK_PACKAGE_DESCRIPTION
    "VAXEL POS runs the till and the back office of a shop or a restaurant on one
computer, in English and Arabic (right to left). Cashiers sell from a touch,
keyboard and scanner screen; managers run shifts, stock, purchasing, a
double-entry ledger and reports. All data lives in a local SQLite database;
an enrolled till syncs with the cloud service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders the package makes are rwxr-xr-x whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VAXEL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vaxelpos.com)
# The libraries the program links, as dpkg-shlibdeps finds them, and the fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN VAXEL_PACKAGE_FONTS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# hidapi is loaded when the clock-ring pad is used; xdg-open shows a saved
# file's folder.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libhidapi-hidraw0 | libhidapi-libusb0, xdg-utils")
include(CPack)
