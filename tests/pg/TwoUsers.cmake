# Two users' forms on one server table (two_users.lua): the people data migrated to the
# cluster, the form's DataSources naming it. Run by pg_cluster_run (VELK_PG_CONNECTION).
set(connection "$ENV{VELK_PG_CONNECTION}")
if(connection STREQUAL "")
  message(FATAL_ERROR "no VELK_PG_CONNECTION: run this through pg_cluster_run")
endif()
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
foreach(command IN ITEMS "create;${OUTPUT}/people.dbf;--field;NAME:C:20;--field;AGE:N:3:0" "import;${OUTPUT}/people.dbf;${CSV}"
                         "index;${OUTPUT}/people.dbf;--tag;NAME;--key;NAME" "to-pg;${OUTPUT}/people.dbf;--connection;${connection}")
  execute_process(COMMAND ${VELK} dbf ${command} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE why)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "velk dbf ${command} failed: ${why}")
  endif()
endforeach()
file(REMOVE ${OUTPUT}/people.dbf ${OUTPUT}/people.cdx)
file(READ ${FORM} form)
string(REPLACE "File=people.dbf" "Connection=${connection};Table=people" form "${form}")
file(WRITE ${OUTPUT}/two_users.json "${form}")
execute_process(
  COMMAND ${VELK} run ${OUTPUT}/two_users.json --headless --trust --script ${SCRIPT} --registry ${REGISTRY}
          --transcript ${OUTPUT}/two_users.transcript
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the two users' scenario exited with ${status}\nstdout:\n${out}\nstderr:\n${err}")
endif()
file(READ ${OUTPUT}/two_users.transcript transcript)
if(NOT transcript MATCHES "print two users done\n")
  message(FATAL_ERROR "the scenario did not finish:\n${transcript}")
endif()
