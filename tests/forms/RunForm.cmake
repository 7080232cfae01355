# Runs one form scenario and checks its exit status, its stderr, the transcript and the
# screenshot. Called by velk_form_test with VELK, FORM, SCRIPT, OUTPUT, REGISTRY,
# EXPECTED_EXIT and EXPECTED_STDERR; WINDOW runs it in a window (through LAUNCHER, xvfb-run).
file(REMOVE ${OUTPUT}.transcript ${OUTPUT}.png)
if(DATA)
  # DATA is file.dbf;file.csv;FIELD...: the form runs from its own folder beside the data.
  list(POP_FRONT DATA dbf csv)
  set(folder ${OUTPUT}.dir)
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  file(COPY ${FORM} DESTINATION ${folder})
  # The form's own script, if it names one, goes with it.
  file(READ ${FORM} formText)
  if(formText MATCHES "\"script\": *\"([^\"]+)\"")
    file(COPY ${SOURCE}/${CMAKE_MATCH_1} DESTINATION ${folder})
  endif()
  get_filename_component(formName ${FORM} NAME)
  set(FORM ${folder}/${formName})
  set(fields)
  foreach(field IN LISTS DATA)
    list(APPEND fields --field ${field})
  endforeach()
  execute_process(COMMAND ${VELK} dbf create ${folder}/${dbf} ${fields} RESULT_VARIABLE made ERROR_VARIABLE why)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "velk dbf create failed: ${why}")
  endif()
  execute_process(COMMAND ${VELK} dbf import ${folder}/${dbf} ${SOURCE}/${csv} RESULT_VARIABLE made ERROR_VARIABLE why)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "velk dbf import failed: ${why}")
  endif()
  # INDEX is TAG=EXPR: one tag of the data file's index.
  if(INDEX MATCHES "^([^=]+)=(.+)$")
    execute_process(COMMAND ${VELK} dbf index ${folder}/${dbf} --tag ${CMAKE_MATCH_1} --key ${CMAKE_MATCH_2}
      RESULT_VARIABLE made ERROR_VARIABLE why)
    if(NOT made EQUAL 0)
      message(FATAL_ERROR "velk dbf index failed: ${why}")
    endif()
  endif()
endif()
set(mode --headless)
if(WINDOW)
  set(mode)
endif()
execute_process(
  COMMAND ${LAUNCHER} ${VELK} run ${FORM} ${mode} ${ARGS} --script ${SCRIPT} --registry ${REGISTRY}
          --transcript ${OUTPUT}.transcript --screenshot ${OUTPUT}.png
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 20)
if(NOT status EQUAL EXPECTED_EXIT)
  message(FATAL_ERROR "velk run exited with ${status}, expected ${EXPECTED_EXIT}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(WINDOW AND err MATCHES "running headless")
  message(FATAL_ERROR "no window opened:\n${err}")
endif()
if(EXPECTED_STDERR AND NOT err MATCHES "${EXPECTED_STDERR}")
  message(FATAL_ERROR "stderr does not match '${EXPECTED_STDERR}':\n${err}")
endif()
if(NOT EXISTS ${OUTPUT}.transcript OR NOT EXISTS ${OUTPUT}.png)
  message(FATAL_ERROR "the run left no transcript or no screenshot\nstderr:\n${err}")
endif()
# Scenarios that expect transcript lines list them in the script as comments "--> line".
file(STRINGS ${SCRIPT} expected REGEX "^--> " ENCODING UTF-8)
file(READ ${OUTPUT}.transcript transcript)
foreach(line IN LISTS expected)
  string(SUBSTRING "${line}" 4 -1 wanted)
  string(FIND "${transcript}" "${wanted}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the transcript lacks the line '${wanted}':\n${transcript}")
  endif()
endforeach()
