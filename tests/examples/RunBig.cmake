# Makes the big example with a small COUNT in a folder of the test's own, through the same
# MakeData.cmake that makes the million-customer data, and runs its form there through
# RunForm.cmake.
set(folder ${OUTPUT}.dir)
file(REMOVE_RECURSE ${folder})
execute_process(
  COMMAND ${CMAKE_COMMAND} -DVELK=${VELK} -DPYTHON=${PYTHON} -DSOURCE=${SOURCE} -DOUT=${folder}
          -DCOUNT=${COUNT} -DORDERS=${ORDERS} -P ${SOURCE}/examples/big/MakeData.cmake
  RESULT_VARIABLE made OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "MakeData.cmake failed:\n${out}${err}")
endif()
# A second run over the same count and generator keeps what the first made.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DVELK=${VELK} -DPYTHON=${PYTHON} -DSOURCE=${SOURCE} -DOUT=${folder}
          -DCOUNT=${COUNT} -DORDERS=${ORDERS} -P ${SOURCE}/examples/big/MakeData.cmake
  RESULT_VARIABLE made OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT made EQUAL 0 OR NOT out MATCHES "up to date")
  message(FATAL_ERROR "a second MakeData.cmake run did not keep the data:\n${out}${err}")
endif()
# FORM_NAME: which of the big example's forms (default big.json).
if(NOT FORM_NAME)
  set(FORM_NAME big.json)
endif()
set(FORM ${folder}/${FORM_NAME})
unset(DATA)
include(${RUN_FORM})
