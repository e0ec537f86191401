# Runs the skip probe once per case and checks what ctest would make of it: ctest reports a
# test as skipped when its output matches the skip pattern, whatever the exit code, and
# otherwise as failed when the exit code is not 0.
# Given: WINE_RUN, PROBE, MARK.
set(cases
  "SetUpFails.*|failed"
  "SkipsItself.*|skipped"
  "FailsThenSkips.*|failed"
  "Passes.*|passed"
  "Passes.*:SkipsItself.*|skipped"
  "Passes.*:SetUpFails.*:SkipsItself.*|failed")
set(wrong "")
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 filter)
  list(GET fields 1 expected)
  execute_process(COMMAND ${WINE_RUN} ${PROBE} --gtest_filter=${filter}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(output MATCHES "${MARK}")
    set(seen skipped)
  elseif(code EQUAL 0)
    set(seen passed)
  else()
    set(seen failed)
  endif()
  if(NOT seen STREQUAL expected)
    string(APPEND wrong "${filter}: ${seen} instead of ${expected} (exit code ${code})\n${output}\n")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "${wrong}")
endif()
