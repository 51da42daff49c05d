# The build rules' private-includes check on the small tree in private-includes/: configured once
# for each way user can reach into owner's src/, the configure fails and names the target or the
# file and the folder; plain linking, owner's own tests reaching src/ every way, a reach the
# target or its folder declares for that component, and a target below owner's folder added from
# elsewhere while owner is left out, pass.
#   cmake -DQV_BUILD_RULES=cmake/QVBuild.cmake -DFIXTURE=private-includes -DWORK=dir -DGENERATOR=Ninja
#         -P PrivateIncludesCheck.cmake
set(cases
  "none|"
  "include|target user \\(user/\\) has include directory owner/src, private to owner/"
  "link|target user \\(user/\\) has include directory owner/src \\(from owner_parts\\), private to owner/"
  "property|target user \\(user/\\) has include directory owner/src \\(from owner_parts\\), private to owner/"
  "source|target user \\(user/\\) has source owner/src/Owner.cpp, private to owner/"
  "climb|climber/Climber.cpp includes \"\\.\\./owner/src/Private\\.h\", private to owner/"
  "declared|"
  "declared-folder|"
  "declared-elsewhere|target user \\(user/\\) has include directory owner/src, private to owner/"
  "left-out-inside|"
  "left-out-outside|target user \\(user/\\) has source owner/src/Owner.cpp, private to owner/")

set(failures)
foreach(case IN LISTS cases)
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} reach)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 expected)
  # One build folder for every case: the compiler is looked for once.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${WORK} -G ${GENERATOR} -DREACH=${reach}
            -DQV_BUILD_RULES=${QV_BUILD_RULES}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      list(APPEND failures "${reach}: the configure failed:\n${output}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND failures "${reach}: the configure passed")
  elseif(NOT output MATCHES "Private sources reached from outside their component:" OR
         NOT output MATCHES "\n +${expected}\n")
    list(APPEND failures "${reach}: the configure failed without naming \"${expected}\":\n${output}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" shown)
  message(FATAL_ERROR "${shown}")
endif()
