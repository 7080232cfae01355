# The contacts demo over server copies of its data files, its form changed in its DataSources
# only: runs SCRIPT on the form over the files and on the form over the server, and fails unless
# both print the same. Run by pg_cluster_run, which names the cluster in VELK_PG_CONNECTION.
set(connection "$ENV{VELK_PG_CONNECTION}")
if(connection STREQUAL "")
  message(FATAL_ERROR "no VELK_PG_CONNECTION: run this through pg_cluster_run")
endif()
file(REMOVE_RECURSE ${OUTPUT})
file(GLOB demoFiles ${DEMO}/*.json ${DEMO}/*.lua ${DEMO}/*.dbf ${DEMO}/*.fpt ${DEMO}/*.dbt ${DEMO}/*.cdx)
file(COPY ${demoFiles} DESTINATION ${OUTPUT}/file)
file(COPY ${DEMO}/contacts.json ${DEMO}/contacts.lua DESTINATION ${OUTPUT}/server)
file(READ ${OUTPUT}/file/contacts.json form)
foreach(table IN ITEMS customers states orders)
  execute_process(COMMAND ${VELK} dbf to-pg ${OUTPUT}/file/${table}.dbf --connection ${connection}
    RESULT_VARIABLE status ERROR_VARIABLE why)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "velk dbf to-pg ${table}.dbf failed: ${why}")
  endif()
endforeach()
string(REGEX REPLACE "File=([a-z]+)\\.dbf" "Connection=${connection};Table=\\1" form "${form}")
file(WRITE ${OUTPUT}/server/contacts.json "${form}")

foreach(copy IN ITEMS file server)
  execute_process(
    COMMAND ${VELK} run ${OUTPUT}/${copy}/contacts.json --headless --script ${SCRIPT} --registry ${REGISTRY}
            --screenshot ${OUTPUT}/${copy}.png --transcript ${OUTPUT}/${copy}.transcript
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err_${copy} TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the form over the ${copy} exited with ${status}\nstdout:\n${out}\nstderr:\n${err_${copy}}")
  endif()
  file(READ ${OUTPUT}/${copy}.transcript out_${copy})
endforeach()
if(out_file STREQUAL "")
  message(FATAL_ERROR "the form printed nothing:\n${err_file}")
endif()
if(NOT out_file STREQUAL out_server)
  message(FATAL_ERROR "the controls show otherwise over the server.\nover the files:\n${out_file}\nover the server:\n${out_server}\nstderr:\n${err_server}")
endif()
if(NOT err_file STREQUAL err_server)
  message(FATAL_ERROR "the form reports otherwise over the server.\nover the files:\n${err_file}\nover the server:\n${err_server}")
endif()

# Another user's insert reaches the open form's list (a trusted run: the script calls psql).
execute_process(
  COMMAND ${VELK} run ${OUTPUT}/server/contacts.json --headless --trust --script ${SHARED_SCRIPT} --registry ${REGISTRY}
          --transcript ${OUTPUT}/shared.transcript
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the shared-table scenario exited with ${status}\nstdout:\n${out}\nstderr:\n${err}")
endif()
