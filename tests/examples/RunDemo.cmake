# Copies the built contacts demo (form, script, data files) into a folder of the test's own
# and runs it there through RunForm.cmake.
set(folder ${OUTPUT}.dir)
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder})
file(GLOB demoFiles ${DEMO}/*.json ${DEMO}/*.lua ${DEMO}/*.dbf ${DEMO}/*.dbt ${DEMO}/*.fpt ${DEMO}/*.cdx)
if(NOT EXISTS ${DEMO}/contacts.json OR NOT EXISTS ${DEMO}/customers.dbf)
  message(FATAL_ERROR "the contacts demo is not built in ${DEMO}")
endif()
file(COPY ${demoFiles} DESTINATION ${folder})
# FORM_NAME: which of the demo's forms (default contacts.json).
if(NOT FORM_NAME)
  set(FORM_NAME contacts.json)
endif()
set(FORM ${folder}/${FORM_NAME})
unset(DATA)
include(${RUN_FORM})
