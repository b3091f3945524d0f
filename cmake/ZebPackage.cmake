# Debian packages: cpack -G DEB in the build folder, once the server is built
# (scripts/setup.sh zebserver); tests/packaging/deb.test.mjs checks them.
#   zebserver_<version>_amd64.deb   the template server: /usr/lib/zebserver,
#       the browser files in /usr/share/zebserver, /etc/zebserver/zebserver.zfm,
#       the zebserver system user and the systemd unit, enabled but not
#       started on install (deploy/debian/ holds the maintainer scripts),
#       and the unit zebserver@.service of a cluster's tagged processes
#   libzeb-dev_<version>_amd64.deb  the SDK, using the browser files of zebserver
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zebserver)
set(CPACK_PACKAGE_VENDOR "zebserver")
set(CPACK_PACKAGE_CONTACT "zebserver developers <zebserver@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The install runs into the staging folder with the prefix /usr, so that the
# server's system files take their Debian places (cmake/install_server_files.cmake.in).
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL server runtime dev)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENT_SERVER_GROUP zebserver)
set(CPACK_COMPONENT_RUNTIME_GROUP zebserver)
set(CPACK_COMPONENT_DEV_GROUP libzeb-dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_ZEBSERVER_PACKAGE_NAME zebserver)
set(CPACK_DEBIAN_ZEBSERVER_DESCRIPTION "web application server with a server-side UI framework
One executable holds an HTTP/1.1 server, a session manager and a server-side
user-interface framework whose forms and controls have twin objects in the
browser (Ext JS 6.2 classic). This package runs the template application as
the systemd service zebserver (port 8077; settings in /etc/zebserver);
zebserver@TAG runs tagged processes of one behind HAProxy.")
# What the maintainer scripts call; cpack adds the shared libraries the server
# needs (dpkg-shlibdeps, in cmake/ZebCPackOptions.cmake.in).
set(CPACK_DEBIAN_ZEBSERVER_PACKAGE_DEPENDS "adduser, init-system-helpers")
configure_file(${CMAKE_SOURCE_DIR}/cmake/ZebCPackOptions.cmake.in ${CMAKE_BINARY_DIR}/ZebCPackOptions.cmake.in @ONLY)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/ZebCPackOptions.cmake INPUT ${CMAKE_BINARY_DIR}/ZebCPackOptions.cmake.in)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/ZebCPackOptions.cmake)
set(CPACK_DEBIAN_ZEBSERVER_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/deploy/debian/conffiles
    ${CMAKE_SOURCE_DIR}/deploy/debian/postinst
    ${CMAKE_SOURCE_DIR}/deploy/debian/prerm
    ${CMAKE_SOURCE_DIR}/deploy/debian/postrm)
set(CPACK_DEBIAN_ZEBSERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_LIBZEB-DEV_PACKAGE_NAME libzeb-dev)
set(CPACK_DEBIAN_LIBZEB-DEV_DESCRIPTION "zebserver SDK: libraries, headers, CMake package and starter project
Static libraries and headers of the zebserver framework, the CMake package
Zeb (find_package(Zeb), Zeb::zeb, zeb_add_forms) and zeb-new-app, which
writes a starter application. Applications serve the browser files of the
zebserver package.")
set(CPACK_DEBIAN_LIBZEB-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBZEB-DEV_PACKAGE_DEPENDS
    "zebserver (= ${PROJECT_VERSION}), g++ (>= 4:12), cmake (>= 3.25), libssl-dev, zlib1g-dev, libsqlite3-dev, libpng-dev, libjpeg-dev, libgif-dev, libicu-dev")
include(CPack)
