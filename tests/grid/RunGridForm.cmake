# Runs a grid scenario through the forms' runner, with FOR a condition of the INDEX tag, then
# (with DUMP) compares the data file the run left with the expected CSV, as
# `velk dbf dump --csv --deleted --recno` prints it.
# FOR: the forms' runner passes the key on unquoted, so a list of it gives separate arguments.
if(FOR)
  set(INDEX "${INDEX};--for;${FOR}")
endif()
include(${FORMS}/RunForm.cmake)
if(DUMP)
  execute_process(COMMAND ${VELK} dbf dump ${OUTPUT}.dir/${dbf} --csv --deleted --recno
    RESULT_VARIABLE dumped OUTPUT_VARIABLE actual ERROR_VARIABLE why)
  if(NOT dumped EQUAL 0)
    message(FATAL_ERROR "velk dbf dump failed: ${why}")
  endif()
  file(READ ${DUMP} expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "the data file holds:\n${actual}\nexpected:\n${expected}")
  endif()
endif()
