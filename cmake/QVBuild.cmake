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
