# Build helpers shared by every component.

# A library's public headers: every header below directory, declared as the target's HEADERS
# file set with directory as its base. Its users in the build tree include from there, and
# `cmake --install` puts exactly these files (and no other) into the include folder.
function(qv_public_headers target directory)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${directory}/*.h)
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${directory} FILES ${headers})
endfunction()

# One of our frameworks: a shared library with hidden internals (only what carries the
# library's export macro leaves it), public headers in include/, private ones in src/.
function(qv_framework_library target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  qv_public_headers(${target} ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_compile_features(${target} PUBLIC cxx_std_23)
  target_link_options(${target} PRIVATE "LINKER:--no-undefined")
endfunction()

# A GoogleTest program whose tests CTest discovers:
#   qv_add_gtest(target [PREFIX prefix] [LOCK name] SOURCES ... [LIBRARIES ...])
# The CTest label is the component's (qv_add_component); DISPLAY labels the tests "display"
# instead, for tests that need a display server (left out of the sanitizer builds). Every display
# test program starts a display server of its own before its first test and ends it after the
# last (platform/ui/tests/display/PrivateDisplay.cpp, linked in here), so display tests run in
# parallel like any others: no two share a server, its focus or its input. LOCK names a CTest
# resource lock for programs that must not run beside each other: the whole application's tests
# each start the web engine's processes and diskmeter and wait on them, so on a small machine two
# of them side by side miss their waits.
set(QV_PRIVATE_DISPLAY_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../platform/ui/tests/display/PrivateDisplay.cpp)
function(qv_add_gtest target)
  cmake_parse_arguments(ARG "DISPLAY" "PREFIX;LOCK" "SOURCES;LIBRARIES" ${ARGN})
  if(ARG_DISPLAY)
    cmake_path(ABSOLUTE_PATH QV_PRIVATE_DISPLAY_SOURCE NORMALIZE OUTPUT_VARIABLE harness)
    set(listed FALSE)
    foreach(source IN LISTS ARG_SOURCES)
      cmake_path(ABSOLUTE_PATH source NORMALIZE OUTPUT_VARIABLE source)
      if(source STREQUAL harness)
        set(listed TRUE)
      endif()
    endforeach()
    if(NOT listed)
      list(APPEND ARG_SOURCES ${harness})
    endif()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main)
  # A list of labels does not survive the discovery script's set_tests_properties (it splits
  # it into property names), so a display test carries "display" alone; its name's prefix tells
  # the component.
  set(labels ${QV_COMPONENT_LABEL})
  if(ARG_DISPLAY)
    set(labels display)
  endif()
  if(ARG_DISPLAY)
    # Each test process has its own server (above), so they need no lock. A stuck one fails in
    # two minutes rather than holding the run.
    set(lock)
    if(ARG_LOCK)
      # Two processors' worth of CTest's parallel level too: on a two-core machine nothing else
      # runs beside one of them.
      set(lock RESOURCE_LOCK ${ARG_LOCK} PROCESSORS 2)
    endif()
    gtest_discover_tests(${target} TEST_PREFIX "${ARG_PREFIX}" DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS display TIMEOUT 120 ${lock})
  else()
    gtest_discover_tests(${target} TEST_PREFIX "${ARG_PREFIX}" DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${labels}")
  endif()
endfunction()

# A component directory. Its CMakeLists.txt must exist: a missing one is a configure error,
# never a silent skip. Every test defined below it carries the CTest label given (a nested
# component without one keeps its parent's).
function(qv_add_component dir)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt is missing")
  endif()
  if(ARGC GREATER 1)
    set(QV_COMPONENT_LABEL ${ARGV1})
  endif()
  add_subdirectory(${dir})
  # Only where the label is given: a directory's labels go to every test in it, display tests
  # too, and a nested component's tests carry the inherited label through qv_add_gtest anyway.
  if(ARGC GREATER 1 AND QV_COMPONENT_LABEL)
    set_property(DIRECTORY ${dir} PROPERTY LABELS ${QV_COMPONENT_LABEL})
  endif()
endfunction()

# A link probe: a program built the way a README tells its users, with the public headers of the
# given targets and, on its link line, exactly the libraries the README's line beginning with
# LINE names (as files, so no target brings in more than the README promises).
#   qv_add_link_probe(target SOURCE file README path LINE "An application links "
#                     HEADERS targets... TEST name OUTPUT regex)
function(qv_add_link_probe target)
  cmake_parse_arguments(ARG "" "SOURCE;README;LINE;TEST;OUTPUT" "HEADERS" ${ARGN})
  file(STRINGS ${ARG_README} line REGEX "^${ARG_LINE}")
  string(REGEX MATCHALL "lib[A-Za-z0-9_]+\\.so" libraries "${line}")
  if(NOT libraries)
    message(FATAL_ERROR "${ARG_README} has no \"${ARG_LINE}...\" line naming libraries")
  endif()
  list(TRANSFORM libraries PREPEND ${CMAKE_BINARY_DIR}/lib/)
  add_executable(${target} ${ARG_SOURCE})
  foreach(headers IN LISTS ARG_HEADERS)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${headers},INTERFACE_INCLUDE_DIRECTORIES>)
    add_dependencies(${target} ${headers})
  endforeach()
  target_link_libraries(${target} PRIVATE ${libraries})
  set_target_properties(${target} PROPERTIES BUILD_RPATH ${CMAKE_BINARY_DIR}/lib)
  add_test(NAME ${ARG_TEST} COMMAND ${target})
  set_tests_properties(${ARG_TEST} PROPERTIES PASS_REGULAR_EXPRESSION "${ARG_OUTPUT}" LABELS "${QV_COMPONENT_LABEL}")
endfunction()

# Private sources stay private: no target builds with, and no file includes, another component's
# src/ folder, so what the tests and benchmarks run is what the component ships. A component is a
# directory the top level adds; everything below it is its own, its tests too. A target (or every
# target of a folder) that must drive another component's internals anyway, and that the
# component cannot hand a library for, names it in its QV_PRIVATE_SOURCES_OF property, e.g.
#   set_property(DIRECTORY PROPERTY QV_PRIVATE_SOURCES_OF app)   # app/src, for this folder
# The check runs once every target exists: deferred to the end of the top-level directory.

# The component that owns path (absolute, normalised): the longest component directory above it.
# When none is (a component this configuration leaves out), a src/ folder belongs to the folder
# that holds it, so a declared QV_PRIVATE_SOURCES_OF still names it; any other path owns itself.
function(_qv_component_of path components out)
  set(owner "")
  foreach(component IN LISTS components)
    cmake_path(IS_PREFIX component "${path}" NORMALIZE below)
    if(below)
      string(LENGTH "${component}" length)
      string(LENGTH "${owner}" ownerLength)
      if(length GREATER ownerLength)
        set(owner "${component}")
      endif()
    endif()
  endforeach()
  if(owner STREQUAL "")
    set(owner "${path}")
    cmake_path(GET path FILENAME leaf)
    if(leaf STREQUAL "src")
      cmake_path(GET path PARENT_PATH owner)
    endif()
  endif()
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()

# The src/ directory path lies in (its first src/ below the source tree), or "" when none.
function(_qv_private_directory_of path out)
  set(${out} "" PARENT_SCOPE)
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE generated)
  cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${path}" NORMALIZE inTree)
  if(generated OR NOT inTree)
    return()
  endif()
  file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${path}")
  string(FIND "/${relative}/" "/src/" at)
  if(at GREATER_EQUAL 0)
    string(SUBSTRING "/${relative}" 0 ${at} parent)
    set(${out} "${CMAKE_SOURCE_DIR}${parent}/src" PARENT_SCOPE)
  endif()
endfunction()

# Every target defined in dir and below it.
function(_qv_targets_below dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    _qv_targets_below("${subdirectory}" below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(qv_check_private_includes)
  get_property(components DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY SUBDIRECTORIES)
  _qv_targets_below("${CMAKE_SOURCE_DIR}" targets)
  set(violations)

  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY" OR type STREQUAL "GLOBAL_TARGET")
      continue()
    endif()
    get_target_property(directory ${target} SOURCE_DIR)
    _qv_component_of("${directory}" "${components}" component)
    get_target_property(declared ${target} QV_PRIVATE_SOURCES_OF)
    get_property(declaredHere DIRECTORY "${directory}" PROPERTY QV_PRIVATE_SOURCES_OF)
    if(NOT declared)
      set(declared)
    endif()
    list(APPEND declared ${declaredHere})

    # What the target compiles with: its own include directories and sources, and the
    # include directories every library it links (directly or through others) hands on.
    set(reaches)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(includes ${target} INCLUDE_DIRECTORIES)
      get_target_property(sources ${target} SOURCES)
      get_target_property(links ${target} LINK_LIBRARIES)
    else()
      set(includes)
      set(sources)
      set(links)
    endif()
    get_target_property(interfaceLinks ${target} INTERFACE_LINK_LIBRARIES)
    foreach(list IN ITEMS includes sources links interfaceLinks)
      if(NOT ${list})
        set(${list})
      endif()
    endforeach()
    foreach(entry IN LISTS includes)
      if(entry MATCHES "^\\$<TARGET_PROPERTY:([^,$<>]+),INTERFACE_INCLUDE_DIRECTORIES>$")
        # Another target's public include directories, taken without linking it.
        set(other "${CMAKE_MATCH_1}")
        if(TARGET "${other}")
          get_target_property(handed "${other}" INTERFACE_INCLUDE_DIRECTORIES)
          if(handed)
            foreach(entry IN LISTS handed)
              list(APPEND reaches "include directory|${entry}|${other}")
            endforeach()
          endif()
        endif()
      else()
        list(APPEND reaches "include directory|${entry}|")
      endif()
    endforeach()
    foreach(entry IN LISTS sources)
      if(NOT entry MATCHES "\\$<")
        cmake_path(ABSOLUTE_PATH entry BASE_DIRECTORY "${directory}" NORMALIZE)
        list(APPEND reaches "source|${entry}|")
      endif()
    endforeach()

    set(pending ${links} ${interfaceLinks})
    set(seen)
    list(LENGTH pending left)
    while(left GREATER 0)
      list(POP_FRONT pending item)
      list(LENGTH pending left)
      if(item MATCHES "^\\$<LINK_ONLY:([^$<>]+)>$")
        set(item "${CMAKE_MATCH_1}")
      endif()
      if(item MATCHES "^::@" OR item MATCHES "\\$<" OR NOT TARGET "${item}" OR item IN_LIST seen)
        continue()
      endif()
      list(APPEND seen "${item}")
      get_target_property(aliased "${item}" ALIASED_TARGET)
      set(library "${item}")
      if(aliased)
        set(library "${aliased}")
      endif()
      get_target_property(imported "${library}" IMPORTED)
      if(imported)
        continue()
      endif()
      get_target_property(handed "${library}" INTERFACE_INCLUDE_DIRECTORIES)
      if(handed)
        foreach(entry IN LISTS handed)
          list(APPEND reaches "include directory|${entry}|${library}")
        endforeach()
      endif()
      get_target_property(further "${library}" INTERFACE_LINK_LIBRARIES)
      if(further)
        list(APPEND pending ${further})
        list(LENGTH pending left)
      endif()
    endwhile()

    foreach(reach IN LISTS reaches)
      string(REPLACE "|" ";" parts "${reach}")
      list(GET parts 0 kind)
      list(GET parts 1 path)
      list(GET parts 2 through)
      if(path MATCHES "^\\$<BUILD_INTERFACE:([^$<>]+)>$")
        set(path "${CMAKE_MATCH_1}")
      elseif(path MATCHES "\\$<" OR path STREQUAL "")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${directory}" NORMALIZE)
      _qv_private_directory_of("${path}" private)
      if(private STREQUAL "")
        continue()
      endif()
      _qv_component_of("${private}" "${components}" owner)
      file(RELATIVE_PATH shownOwner "${CMAKE_SOURCE_DIR}" "${owner}")
      # A target defined below the folder that owns the src/ is that component's own, also when
      # another folder adds it (the fuzz build adds help/fuzz while leaving the help library out).
      cmake_path(IS_PREFIX owner "${directory}" NORMALIZE ownTarget)
      if(NOT owner STREQUAL component AND NOT ownTarget AND NOT shownOwner IN_LIST declared)
        file(RELATIVE_PATH shownPath "${CMAKE_SOURCE_DIR}" "${path}")
        file(RELATIVE_PATH shownDirectory "${CMAKE_SOURCE_DIR}" "${directory}")
        set(how "")
        if(through)
          set(how " (from ${through})")
        endif()
        list(APPEND violations
          "target ${target} (${shownDirectory}/) has ${kind} ${shownPath}${how}, private to ${shownOwner}/")
      endif()
    endforeach()
  endforeach()

  # Quoted includes that climb out of their folder (../), name an absolute path, or spell a
  # src/ path from the top of the tree.
  foreach(component IN LISTS components)
    file(GLOB_RECURSE files "${component}/*.c" "${component}/*.cc" "${component}/*.cpp" "${component}/*.h"
                            "${component}/*.hpp")
    foreach(file IN LISTS files)
      file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(\\.\\./|/|[^\"]*src/)")
      foreach(line IN LISTS lines)
        if(NOT line MATCHES "\"([^\"]+)\"")
          continue()
        endif()
        set(included "${CMAKE_MATCH_1}")
        cmake_path(GET file PARENT_PATH folder)
        set(candidates "${folder}/${included}" "${CMAKE_SOURCE_DIR}/${included}")
        if(IS_ABSOLUTE "${included}")
          set(candidates "${included}")
        endif()
        foreach(candidate IN LISTS candidates)
          cmake_path(NORMAL_PATH candidate)
          if(NOT EXISTS "${candidate}")
            continue()
          endif()
          _qv_private_directory_of("${candidate}" private)
          if(private STREQUAL "")
            break()
          endif()
          _qv_component_of("${private}" "${components}" owner)
          if(NOT owner STREQUAL component)
            file(RELATIVE_PATH shownFile "${CMAKE_SOURCE_DIR}" "${file}")
            file(RELATIVE_PATH shownOwner "${CMAKE_SOURCE_DIR}" "${owner}")
            list(APPEND violations "${shownFile} includes \"${included}\", private to ${shownOwner}/")
          endif()
          break()
        endforeach()
      endforeach()
    endforeach()
  endforeach()

  if(violations)
    list(JOIN violations "\n  " shown)
    message(FATAL_ERROR "Private sources reached from outside their component:\n  ${shown}\n"
      "Link the component's library or move what is shared into a public include/ folder.")
  endif()
endfunction()

cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL qv_check_private_includes)
