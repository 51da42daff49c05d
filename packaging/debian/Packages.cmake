# Debian packages from this build, made by `cpack -G DEB` (packaging/debian/build-and-test.sh):
# the install components as they are, so the packages hold exactly what `cmake --install`
# installs, from the build that the tests ran on.
#   qv-libs         the shared libraries and their resource bundles (component libraries)
#   qv-dev          headers, the unversioned library links, pkg-config and CMake packages
#   qv-diagnostics  the programs, the application, the preview plug-in, the desktop files
# dpkg-shlibdeps works out what they need from the system; qv-libs declares its SONAMEs in a
# shlibs file, and ldconfig runs through dpkg's trigger. The report type, launcher, icon and
# thumbnailer need no maintainer scripts: shared-mime-info, desktop-file-utils and the icon
# theme rebuild their caches from file triggers on the folders they go into.

set(QV_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QV_DEBIAN_VERSION ${PROJECT_VERSION})
set(QV_DEBIAN_RELEASE 1)
set(QV_DEBIAN_MAINTAINER "QV system developers <maintainers@qvsystem.example>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qv-system)
set(CPACK_PACKAGE_VENDOR "QV system developers")
set(CPACK_PACKAGE_VERSION ${QV_DEBIAN_VERSION})
set(CPACK_PACKAGE_CONTACT "${QV_DEBIAN_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENTS_ALL libraries development runtime desktop)
set(CPACK_COMPONENT_LIBRARIES_GROUP libs)
set(CPACK_COMPONENT_DEVELOPMENT_GROUP dev)
set(CPACK_COMPONENT_RUNTIME_GROUP application)
set(CPACK_COMPONENT_DESKTOP_GROUP application)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QV_DEBIAN_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QV_DEBIAN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A shlibs file for the packages with versioned libraries (qv-libs): what links them depends on
# this very version, as their ABI is only checked against the baseline of this release.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
# dpkg-shlibdeps finds our own libraries in the build (the files qv-libs packs), not among
# installed packages; the programs' dependency on qv-libs is declared below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(QV_DEBIAN_FULL_VERSION ${QV_DEBIAN_VERSION}-${QV_DEBIAN_RELEASE})

set(CPACK_DEBIAN_LIBS_PACKAGE_NAME qv-libs)
set(CPACK_DEBIAN_LIBS_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBS_DESCRIPTION "QV system components: shared libraries
The kit (logging, errors, formatters, value helpers, the alert and the web
view), the help viewer and the platform frameworks they stand on (core,
foundation, window toolkit, web engine interface, document-preview service),
with their resource bundles.")
set(CPACK_DEBIAN_LIBS_PACKAGE_CONTROL_EXTRA ${QV_DEBIAN_DIR}/qv-libs/triggers)
set(CPACK_DEBIAN_LIBS_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME qv-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qv-libs (= ${QV_DEBIAN_FULL_VERSION})")
set(CPACK_DEBIAN_DEV_DESCRIPTION "QV system components: development files
Public headers (C++23), pkg-config files (qvkit, qvhelp, qvcore, ...) and
CMake packages (find_package(QVKit), find_package(QVHelp)) for programs
that link the kit and the help viewer.")

set(CPACK_DEBIAN_APPLICATION_PACKAGE_NAME qv-diagnostics)
set(CPACK_DEBIAN_APPLICATION_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_APPLICATION_PACKAGE_DEPENDS "qv-libs (= ${QV_DEBIAN_FULL_VERSION})")
set(CPACK_DEBIAN_APPLICATION_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_APPLICATION_DESCRIPTION "QV system diagnostics: storage scans, reports and previews
The desktop application qv-diagnostics, the storage scanner diskmeter, the
report preview plug-in with its host command preview-host, and the report
thumbnailer for file managers, with the report MIME type, the launcher, the
icon and the AppStream metadata.")

# /usr/share/doc/<package>/copyright and changelog.Debian.gz, one pair per package (the
# changelog compressed reproducibly, as Debian's tools do).
set(QV_DEBIAN_DOC_DIR ${CMAKE_BINARY_DIR}/packaging/debian)
configure_file(${QV_DEBIAN_DIR}/changelog.Debian.in ${QV_DEBIAN_DOC_DIR}/changelog.Debian @ONLY)
execute_process(COMMAND gzip -9nc ${QV_DEBIAN_DOC_DIR}/changelog.Debian
  OUTPUT_FILE ${QV_DEBIAN_DOC_DIR}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
foreach(pair IN ITEMS libraries:qv-libs development:qv-dev runtime:qv-diagnostics)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${QV_DEBIAN_DIR}/copyright ${QV_DEBIAN_DOC_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
