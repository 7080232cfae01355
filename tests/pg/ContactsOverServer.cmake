# The contacts demo over server copies of its data files, its forms changed in their DataSources
# only: each scenario (a form and a script) runs over a fresh copy of the files and over fresh
# server copies of them, and fails unless both show the same (the transcripts: every event and
# line printed) and report the same (stderr). Run by pg_cluster_run, which names the cluster in
# VELK_PG_CONNECTION. SCENARIOS is FORM=SCRIPT;...
set(connection "$ENV{VELK_PG_CONNECTION}")
if(connection STREQUAL "")
  message(FATAL_ERROR "no VELK_PG_CONNECTION: run this through pg_cluster_run")
endif()
file(REMOVE_RECURSE ${OUTPUT})
file(GLOB demoFiles ${DEMO}/*.json ${DEMO}/*.lua ${DEMO}/*.dbf ${DEMO}/*.fpt ${DEMO}/*.dbt ${DEMO}/*.cdx)
file(GLOB demoForms ${DEMO}/*.json ${DEMO}/*.lua)
# Fresh server copies of the demo's files in `folder`.
macro(migrate folder)
  foreach(table IN ITEMS customers states orders)
    execute_process(COMMAND ${VELK} dbf to-pg ${folder}/${table}.dbf --connection ${connection} --replace
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE why)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "velk dbf to-pg ${table}.dbf failed: ${why}")
    endif()
  endforeach()
endmacro()

foreach(scenario IN LISTS SCENARIOS)
  string(REGEX MATCH "^([^=]+)=(.+)$" pair "${scenario}")
  set(formName ${CMAKE_MATCH_1})
  set(script ${CMAKE_MATCH_2})
  get_filename_component(name ${script} NAME_WE)
  set(out ${OUTPUT}/${name})
  file(COPY ${demoFiles} DESTINATION ${out}/file)
  file(COPY ${demoForms} DESTINATION ${out}/server)
  migrate(${out}/file)
  file(GLOB forms ${out}/server/*.json)
  foreach(form IN LISTS forms)
    file(READ ${form} text)
    string(REGEX REPLACE "File=([a-z]+)\\.dbf" "Connection=${connection};Table=\\1" text "${text}")
    file(WRITE ${form} "${text}")
  endforeach()
  foreach(copy IN ITEMS file server)
    execute_process(
      COMMAND ${VELK} run ${out}/${copy}/${formName} --headless --script ${script} --registry ${REGISTRY}
              --screenshot ${out}/${copy}.png --transcript ${out}/${copy}.transcript
      RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE err_${copy} TIMEOUT 120)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${name}: the form over the ${copy} exited with ${status}\nstdout:\n${stdout}\nstderr:\n${err_${copy}}")
    endif()
    file(READ ${out}/${copy}.transcript out_${copy})
  endforeach()
  if(out_file STREQUAL "")
    message(FATAL_ERROR "${name}: the form printed nothing:\n${err_file}")
  endif()
  if(NOT out_file STREQUAL out_server)
    message(FATAL_ERROR "${name}: the controls show otherwise over the server.\nover the files:\n${out_file}\nover the server:\n${out_server}\nstderr:\n${err_server}")
  endif()
  if(NOT err_file STREQUAL err_server)
    message(FATAL_ERROR "${name}: the form reports otherwise over the server.\nover the files:\n${err_file}\nover the server:\n${err_server}")
  endif()
endforeach()

# Another user's insert reaches the open form's list (a trusted run: the script calls psql).
migrate(${DEMO})
execute_process(
  COMMAND ${VELK} run ${OUTPUT}/${name}/server/contacts.json --headless --trust --script ${SHARED_SCRIPT} --registry ${REGISTRY}
          --transcript ${OUTPUT}/shared.transcript
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the shared-table scenario exited with ${status}\nstdout:\n${out}\nstderr:\n${err}")
endif()
