# The form scenarios that run on a data file, run again over a server copy of the same data:
# each scenario runs as its own test runs it (tests/forms/RunForm.cmake, its own checks
# included), once over the file and once with its DataSources naming the server table instead,
# and the two transcripts (every event and every line printed) must be the same. Run by
# pg_cluster_run, which names the cluster in VELK_PG_CONNECTION; LISTING (written by
# tests/forms) holds the scenarios.
cmake_minimum_required(VERSION 3.20)
set(connection "$ENV{VELK_PG_CONNECTION}")
if(connection STREQUAL "")
  message(FATAL_ERROR "no VELK_PG_CONNECTION: run this through pg_cluster_run")
endif()
include(${LISTING})

# Scenarios about the file itself, which a server table has no equivalent of.
set(fileOnly
  closing_save closing_discard closing_typed_back closing_date closing_run_to_design design_run_events # read the data file's bytes to see what was saved
  typing_readonly_file # makes the data file read-only on disk
  record_lock          # two programs' edit locks on one file; a server table checks versions instead (ServerEditTest)
  datasources_json     # checks the File= text of the DataSources property itself
  sandbox sandbox_trust sandbox_trusted_folder # where a form may open data files
  designer             # the designer's copy of the form, which designer_reload opens
)

file(REMOVE_RECURSE ${OUTPUT})
set(failures "")
set(compared 0)
foreach(name IN LISTS SCENARIOS)
  if(name IN_LIST fileOnly)
    continue()
  endif()
  foreach(copy IN ITEMS file server)
    set(over)
    if(copy STREQUAL "server")
      set(over "-DCONNECTION=${connection}" -DRUN_TIMEOUT=120)
    endif()
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${OUTPUT}/${copy}/${name}.config
        ${CMAKE_COMMAND} -DVELK=${VELK} -DFORM=${SOURCE}/${${name}_FORM} -DSCRIPT=${SOURCE}/${${name}_SCRIPT}
        -DOUTPUT=${OUTPUT}/${copy}/${name} -DREGISTRY=${REGISTRY} -DEXPECTED_EXIT=${${name}_EXIT}
        "-DEXPECTED_STDERR=${${name}_STDERR}" "-DDATA=${${name}_DATA}" "-DARGS=${${name}_ARGS}" "-DINDEX=${${name}_INDEX}"
        -DSOURCE=${SOURCE} -DTRUST_FOLDER=${${name}_TRUST_FOLDER} ${over}
        -P ${SOURCE}/RunForm.cmake
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      string(APPEND failures "\n${name} over the ${copy}:\n${out}${err}")
    endif()
  endforeach()
  if(EXISTS ${OUTPUT}/file/${name}.transcript AND EXISTS ${OUTPUT}/server/${name}.transcript)
    file(READ ${OUTPUT}/file/${name}.transcript overFile)
    file(READ ${OUTPUT}/server/${name}.transcript overServer)
    if(NOT overFile STREQUAL overServer)
      string(APPEND failures "\n${name}: the transcripts differ\nover the file:\n${overFile}\nover the server:\n${overServer}")
    endif()
    math(EXPR compared "${compared} + 1")
  endif()
endforeach()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
if(compared EQUAL 0)
  message(FATAL_ERROR "no scenario was compared")
endif()
message(STATUS "${compared} scenarios show over the server what they show over their data files")
