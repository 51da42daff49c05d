# Installation: `cmake --install BUILD --prefix PREFIX` lays out the libraries, the programs, the
# plug-in and resource bundles, the public headers, pkg-config files and CMake packages for
# application developers, and the desktop integration files, following GNUInstallDirs.
# Everything installed finds the rest relative to itself ($ORIGIN run paths, bundles found from
# the files their code was mapped from), so the tree works under any prefix, moved or not.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QV_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
# Bundles that are no library's resources (the preview plug-in, an application's bundle), in a
# folder of our own below the library folder. (Set here unless the top level set them earlier,
# for components that need the installed places while they configure.)
if(NOT DEFINED QV_INSTALL_BUNDLEDIR)
  set(QV_INSTALL_BUNDLEDIR ${CMAKE_INSTALL_LIBDIR}/qv)
endif()
if(NOT DEFINED QV_PREVIEW_INSTALL_BUNDLE)
  set(QV_PREVIEW_INSTALL_BUNDLE ${QV_INSTALL_BUNDLEDIR}/Varnick4QL.qlgenerator)
endif()
set(QV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake)
set(QV_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The thumbnailer program and the tests of the installed tree (first, so the rules below see
# the thumbnailer's target).
qv_add_component(packaging platform)

# The run path from an installed folder to the library folder, as $ORIGIN/<relative path>.
function(qv_origin_runpath out fromDirectory)
  file(RELATIVE_PATH relative /${fromDirectory} /${CMAKE_INSTALL_LIBDIR})
  if(relative STREQUAL "")
    set(${out} "$ORIGIN" PARENT_SCOPE)
  else()
    set(${out} "$ORIGIN/${relative}" PARENT_SCOPE)
  endif()
endfunction()

# Our shared libraries. The platform frameworks form one CMake package (QVPlatform, targets
# qv::core, qv::foundation, ... as in the build tree) that the packages for application
# developers, QVKit and QVHelp, depend on.
set(QV_PLATFORM_LIBRARIES)
foreach(target IN ITEMS QVCore QVFoundation QVUI QVWeb QVPreviewService)
  if(TARGET ${target})
    list(APPEND QV_PLATFORM_LIBRARIES ${target})
  endif()
endforeach()
set(QV_APPLICATION_LIBRARIES)
foreach(target IN ITEMS QVKit QVHelp)
  if(TARGET ${target})
    list(APPEND QV_APPLICATION_LIBRARIES ${target})
  endif()
endforeach()
set_target_properties(QVCore PROPERTIES EXPORT_NAME core)
foreach(pair IN ITEMS QVFoundation:foundation QVUI:ui QVWeb:web QVPreviewService:previewservice)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 target)
  list(GET pair 1 exportName)
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${exportName})
  endif()
endforeach()

# Libraries find one another in their own folder. Each carries the project's version, and its
# SONAME the major number (libQVKit.so.1 -> libQVKit.so.1.0.0), so an installed consumer keeps
# the ABI it was linked against.
foreach(target IN LISTS QV_PLATFORM_LIBRARIES QV_APPLICATION_LIBRARIES)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN"
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endforeach()

# The versioned library goes with the runtime, the unversioned link that the linker wants with
# the development files, as do the declared public headers (each target's HEADERS file set,
# qv_public_headers) and nothing else of the include folders.
install(TARGETS ${QV_PLATFORM_LIBRARIES} EXPORT QVPlatformTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libraries NAMELINK_COMPONENT development
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
foreach(target IN LISTS QV_APPLICATION_LIBRARIES)
  install(TARGETS ${target} EXPORT ${target}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libraries NAMELINK_COMPONENT development
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
endforeach()

# What the libraries declare as public headers, relative to the include folder, for the test
# that compares the installed include folder with it.
set(QV_DECLARED_HEADERS)
foreach(target IN LISTS QV_PLATFORM_LIBRARIES QV_APPLICATION_LIBRARIES)
  get_target_property(headers ${target} HEADER_SET)
  get_target_property(bases ${target} HEADER_DIRS)
  foreach(header IN LISTS headers)
    foreach(base IN LISTS bases)
      cmake_path(IS_PREFIX base "${header}" NORMALIZE inside)
      if(inside)
        cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${base} OUTPUT_VARIABLE relative)
        list(APPEND QV_DECLARED_HEADERS ${relative})
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
list(SORT QV_DECLARED_HEADERS)
list(JOIN QV_DECLARED_HEADERS "\n" QV_DECLARED_HEADERS_TEXT)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/packaging/declared-headers.txt CONTENT "${QV_DECLARED_HEADERS_TEXT}\n")

# Resource bundles that a library looks up beside its own file (<libdir>/<name>.bundle).
foreach(bundle IN ITEMS QVKit.bundle QVHelp.bundle)
  string(REPLACE ".bundle" "" owner ${bundle})
  if(TARGET ${owner})
    install(DIRECTORY ${CMAKE_BINARY_DIR}/lib/${bundle} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libraries
      OPTIONAL)
  endif()
endforeach()

# Programs.
qv_origin_runpath(QV_PROGRAM_RUNPATH ${CMAKE_INSTALL_BINDIR})
foreach(program IN ITEMS diskmeter preview-host qv-report-thumbnailer)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "${QV_PROGRAM_RUNPATH}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  endif()
endforeach()

# An application. One built into an application bundle (<Name>.app/Contents/Linux/<program>, as
# the help viewer's example is) needs that bundle for its main bundle, its Info.plist and the
# help book among its resources: the bundle goes into our bundle folder, with the help book
# copied in (the build tree may hold a link to it), and bindir gets a link to the program (the
# main bundle is found from the program's real path). Any other is a plain program in bindir.
function(qv_install_application target)
  get_target_property(directory ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT directory MATCHES "/([^/]+\\.app)/Contents/Linux$")
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${QV_PROGRAM_RUNPATH}")
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
    return()
  endif()
  set(bundle ${QV_INSTALL_BUNDLEDIR}/${CMAKE_MATCH_1})
  cmake_path(GET directory PARENT_PATH contents)
  qv_origin_runpath(runpath ${bundle}/Contents/Linux)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${runpath}")
  install(DIRECTORY ${contents}/ DESTINATION ${bundle}/Contents COMPONENT runtime
    PATTERN Linux EXCLUDE PATTERN "*.help" EXCLUDE)
  install(TARGETS ${target} RUNTIME DESTINATION ${bundle}/Contents/Linux COMPONENT runtime)
  # The application starts the diskmeter beside its program, as it does in the build tree.
  if(TARGET diskmeter)
    file(RELATIVE_PATH tool /${bundle}/Contents/Linux /${CMAKE_INSTALL_BINDIR}/diskmeter)
    install(CODE "file(CREATE_LINK \"${tool}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${bundle}/Contents/Linux/diskmeter\" SYMBOLIC)"
      COMPONENT runtime)
  endif()
  if(QVHELP_BOOK_DIR)
    install(DIRECTORY ${QVHELP_BOOK_DIR} DESTINATION ${bundle}/Contents/Resources COMPONENT runtime)
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  file(RELATIVE_PATH link /${CMAKE_INSTALL_BINDIR} /${bundle}/Contents/Linux/${name})
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${link}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}\" SYMBOLIC)"
    COMPONENT runtime)
endfunction()
if(TARGET qv-diagnostics)
  qv_install_application(qv-diagnostics)
endif()

# The preview plug-in bundle: Contents/Info.plist and Resources/ as built, the shared object
# through its target so it gets its install run path (Contents/Linux/ up to the library folder).
if(TARGET Varnick4QL)
  qv_origin_runpath(QV_PREVIEW_RUNPATH ${QV_PREVIEW_INSTALL_BUNDLE}/Contents/Linux)
  set_target_properties(Varnick4QL PROPERTIES INSTALL_RPATH "${QV_PREVIEW_RUNPATH}")
  install(DIRECTORY ${QV_BUNDLE_OUTPUT_DIRECTORY}/Varnick4QL.qlgenerator/ DESTINATION ${QV_PREVIEW_INSTALL_BUNDLE}
    COMPONENT runtime PATTERN Linux EXCLUDE)
  install(TARGETS Varnick4QL LIBRARY DESTINATION ${QV_PREVIEW_INSTALL_BUNDLE}/Contents/Linux COMPONENT runtime)
endif()

# pkg-config files, one per library: Requires names the libraries of ours that its public
# interface links, so `pkg-config --cflags --libs qvkit` brings in the platform libraries too.
# They locate their prefix from their own folder, so an installed tree can move.
file(RELATIVE_PATH QV_PKGCONFIG_TO_PREFIX /${QV_INSTALL_PKGCONFIGDIR} /)
string(REGEX REPLACE "/$" "" QV_PKGCONFIG_TO_PREFIX "${QV_PKGCONFIG_TO_PREFIX}")
foreach(target IN LISTS QV_PLATFORM_LIBRARIES QV_APPLICATION_LIBRARIES)
  string(TOLOWER ${target} QV_PC_NAME)
  set(QV_PC_LIBRARY ${target})
  get_target_property(QV_PC_VERSION ${target} VERSION)
  if(NOT QV_PC_VERSION)
    set(QV_PC_VERSION ${PROJECT_VERSION})
  endif()
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  set(QV_PC_REQUIRES)
  foreach(link IN LISTS links)
    if(link IN_LIST QV_PLATFORM_LIBRARIES OR link IN_LIST QV_APPLICATION_LIBRARIES)
      string(TOLOWER ${link} required)
      list(APPEND QV_PC_REQUIRES ${required})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES QV_PC_REQUIRES)
  list(JOIN QV_PC_REQUIRES " " QV_PC_REQUIRES)
  configure_file(${QV_PACKAGING_DIR}/pkgconfig/qv-library.pc.in ${CMAKE_BINARY_DIR}/packaging/${QV_PC_NAME}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${QV_PC_NAME}.pc DESTINATION ${QV_INSTALL_PKGCONFIGDIR}
    COMPONENT development)
endforeach()

# CMake packages: QVPlatform (qv::core, ...), and for application developers QVKit
# (QVKit::QVKit) and QVHelp (QVHelp::QVHelp), which find QVPlatform themselves.
function(qv_install_cmake_package package namespace dependencies)
  set(QV_PACKAGE ${package})
  set(QV_PACKAGE_DEPENDENCIES ${dependencies})
  set(destination ${QV_INSTALL_CMAKEDIR}/${package})
  configure_package_config_file(${QV_PACKAGING_DIR}/cmake/QVPackageConfig.cmake.in
    ${CMAKE_BINARY_DIR}/packaging/${package}Config.cmake INSTALL_DESTINATION ${destination})
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/${package}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(EXPORT ${package}Targets NAMESPACE ${namespace} DESTINATION ${destination} COMPONENT development)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${package}Config.cmake
    ${CMAKE_BINARY_DIR}/packaging/${package}ConfigVersion.cmake DESTINATION ${destination} COMPONENT development)
endfunction()
qv_install_cmake_package(QVPlatform qv:: "")
foreach(target IN LISTS QV_APPLICATION_LIBRARIES)
  qv_install_cmake_package(${target} ${target}:: QVPlatform)
endforeach()

# Desktop integration: the report type for shared-mime-info, the thumbnailer entry, the icon;
# the launcher only with the application it launches.
install(FILES ${QV_PACKAGING_DIR}/desktop/qv-diagnostics.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  COMPONENT desktop)
install(FILES ${QV_PACKAGING_DIR}/desktop/qv-diagnostics.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT desktop)
if(TARGET qv-report-thumbnailer)
  install(FILES ${QV_PACKAGING_DIR}/desktop/qv-diagnostics.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers
    COMPONENT desktop)
endif()
# The launcher, the AppStream entry and the D-Bus service that starts the application when the
# desktop activates it on the session bus, all under the application id. The service names
# the program by its absolute path, known only when installing.
if(TARGET qv-diagnostics)
  set(QV_APPLICATION_ID org.qvsystem.Diagnostics)
  install(FILES ${QV_PACKAGING_DIR}/desktop/${QV_APPLICATION_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT desktop)
  install(FILES ${QV_PACKAGING_DIR}/desktop/${QV_APPLICATION_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    COMPONENT desktop)
  install(CODE "
    set(service \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/dbus-1/services/${QV_APPLICATION_ID}.service\")
    message(STATUS \"Installing: \${service}\")
    file(WRITE \"\${service}\" \"[D-BUS Service]\\nName=${QV_APPLICATION_ID}\\nExec=\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/qv-diagnostics\\n\")"
    COMPONENT desktop)
endif()

# Debian packages of these components (cpack -G DEB).
include(${QV_PACKAGING_DIR}/debian/Packages.cmake)
