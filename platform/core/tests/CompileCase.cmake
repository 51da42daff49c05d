# Compiles SOURCE (syntax only) with CASE_<CASE> defined, as one test of qv_add_compile_cases.
# Without EXPECT the case must compile. With EXPECT it must not, and the compiler's output must
# match EXPECT, so that the case fails for the fault it is about and not for a slip of its own.
#   cmake -DCOMPILER=c++ -DSTANDARD=-std=c++23 -DSOURCE=file.cpp -DCASE=Name [-DEXPECT=regex]
#         -DINCLUDES=dir|dir... -P CompileCase.cmake
string(REPLACE "|" ";" includes "${INCLUDES}")
list(TRANSFORM includes PREPEND "-I")
execute_process(
  COMMAND ${COMPILER} ${STANDARD} -fsyntax-only -DCASE_${CASE} ${includes} ${SOURCE}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT EXPECT)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "CASE_${CASE} should compile and did not:\n${output}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "CASE_${CASE} compiled; it must be refused (${EXPECT})")
elseif(NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "CASE_${CASE} was refused, but not for \"${EXPECT}\":\n${output}")
endif()
