# What `cmake --install build --prefix DIR` puts under DIR, in three parts
# (install components), and the Debian packages cpack makes of them:
#
#   dev      the SDK: the framework's static libraries (lib/), their headers
#            (include/zeb/), the CMake package Zeb (lib/cmake/Zeb/: Zeb::zeb,
#            zeb_add_forms), the starter project (bin/zeb-new-app,
#            share/zeb/starter/)                           -> libzeb-dev
#   runtime  the browser files every application serves: Ext JS and the
#            framework folder (share/zebserver/)           -> zebserver
#   server   the template server (lib/zebserver/zebserver), its settings file
#            (etc/zebserver/), its systemd units (lib/systemd/system/) and the
#            links from its folder to its log and state folders (var/...)
#                                                          -> zebserver
#
# Under the prefix /usr the settings file goes to /etc/zebserver and the
# server's folders are /var/log/zebserver, /var/lib/zebserver and
# /var/cache/zebserver, as the Debian package has them; under any other
# prefix they stay below it.
#
# The build's runtime folder must be complete (scripts/setup.sh unpacks Ext JS
# into it); the server and the libraries must be built.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZEB_EXT_FOLDER ext-6.2.0)
set(ZEB_CLIENT_FOLDER zeb-0.99.95.1296)
set(ZEB_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zeb)
set(ZEB_INSTALL_RUNTIMEDIR ${CMAKE_INSTALL_DATADIR}/zebserver)

# --- dev: libraries, headers, CMake package ------------------------------------------------

# Zeb::zeb: everything an application links. The server, the controls and the
# monitor register classes from static initialisers, so they are linked whole.
add_library(zeb INTERFACE)
target_link_libraries(zeb INTERFACE -Wl,--whole-archive zeb_server zeb_controls zeb_monitor -Wl,--no-whole-archive
                      zeb_monitor zeb_controls zeb_forms zeb_components zeb_server zeb_js zeb_platform)
target_compile_features(zeb INTERFACE cxx_std_20)

set(ZEB_SDK_LIBRARIES zeb_platform zeb_js zeb_server zeb_components zeb_forms zeb_controls zeb_monitor)
install(TARGETS ${ZEB_SDK_LIBRARIES} zeb EXPORT ZebTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
# The libraries are built with debug information (RelWithDebInfo); an install
# with --strip (and the Debian package) drops it from them as from programs.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(lib ${ZEB_SDK_LIBRARIES})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/lib\${lib}.a\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()" COMPONENT dev)
install(EXPORT ZebTargets NAMESPACE Zeb:: DESTINATION ${ZEB_INSTALL_CMAKEDIR} COMPONENT dev)

# Headers keep their folders: applications include "forms/zeb_form.h".
install(DIRECTORY platform js server http session components forms controls monitor
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zeb COMPONENT dev
        FILES_MATCHING PATTERN "*.h")
install(FILES cmake/sdk/zeb_sdk.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zeb COMPONENT dev)

configure_package_config_file(cmake/ZebConfig.cmake.in ${CMAKE_BINARY_DIR}/ZebConfig.cmake
  INSTALL_DESTINATION ${ZEB_INSTALL_CMAKEDIR}
  PATH_VARS ZEB_INSTALL_RUNTIMEDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/ZebConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/ZebConfig.cmake ${CMAKE_BINARY_DIR}/ZebConfigVersion.cmake
        cmake/ZebDescriptions.cmake cmake/embed_descriptions.cmake cmake/sdk/zeb_sdk_runtime.cpp.in
        DESTINATION ${ZEB_INSTALL_CMAKEDIR} COMPONENT dev)

# The starter project: zeb-new-app NAME [DIR].
install(PROGRAMS scripts/new-app.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME zeb-new-app COMPONENT dev)
install(DIRECTORY scripts/starter/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zeb/starter COMPONENT dev)

# --- runtime: the browser files ---------------------------------------------------------------

install(CODE "
  if(NOT EXISTS \"${ZEB_RUNTIME_DIR}/${ZEB_EXT_FOLDER}/.complete\" OR NOT EXISTS \"${ZEB_RUNTIME_DIR}/${ZEB_CLIENT_FOLDER}/fonts\")
    message(FATAL_ERROR \"${ZEB_RUNTIME_DIR} is not complete: run scripts/setup.sh first\")
  endif()" COMPONENT runtime)
install(DIRECTORY ${ZEB_RUNTIME_DIR}/${ZEB_EXT_FOLDER} ${ZEB_RUNTIME_DIR}/${ZEB_CLIENT_FOLDER}
        DESTINATION ${ZEB_INSTALL_RUNTIMEDIR} COMPONENT runtime
        PATTERN .complete EXCLUDE)

# --- server: the template server as a system service ------------------------------------------

install(TARGETS zebserver RUNTIME DESTINATION lib/zebserver COMPONENT server)
configure_file(cmake/install_server_files.cmake.in ${CMAKE_BINARY_DIR}/install_server_files.cmake @ONLY)
install(SCRIPT ${CMAKE_BINARY_DIR}/install_server_files.cmake COMPONENT server)

include(cmake/ZebPackage.cmake)
