# Regenerates the control reference and fails, with the differing lines, when it is not the
# committed one.
execute_process(COMMAND ${PYTHON} ${GENERATOR} ${VELK} ${GENERATED} RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tools/gen-control-docs failed: ${error}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${GENERATED} ${COMMITTED} RESULT_VARIABLE differs)
if(differs)
  execute_process(COMMAND diff -u ${COMMITTED} ${GENERATED} OUTPUT_VARIABLE changes)
  message(FATAL_ERROR "docs/controls.md is out of date; run tools/gen-control-docs ${VELK}\n${changes}")
endif()
