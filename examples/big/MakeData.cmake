# Makes the big example in OUT: COUNT customers (the contacts generator with its fixed seed),
# the 50 states and ORDERS orders as data files with the contacts form's index tags, and the
# contacts form and script beside them. Run as
#   cmake -DVELK=... -DPYTHON=... -DSOURCE=<repo> -DOUT=... -DCOUNT=1000000 -DORDERS=20000 -P MakeData.cmake
# A form and data made by an earlier run for the same COUNT and the same generator stay as
# they are: the stamp names both.
foreach(required VELK PYTHON SOURCE OUT COUNT ORDERS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "MakeData.cmake: ${required} is not set")
  endif()
endforeach()
if(NOT COUNT MATCHES "^[1-9][0-9]*$" OR COUNT GREATER 10000000)
  message(FATAL_ERROR "MakeData.cmake: COUNT must be a whole number from 1 to 10000000, not '${COUNT}'")
endif()

set(generator ${SOURCE}/examples/contacts/generate.py)
file(SHA256 ${generator} generatorHash)
file(SHA256 ${CMAKE_CURRENT_LIST_FILE} makerHash)
set(stampText "${COUNT} ${ORDERS} ${generatorHash} ${makerHash}\n")
set(stamp ${OUT}/data.stamp)
if(EXISTS ${stamp} AND EXISTS ${OUT}/customers.dbf AND EXISTS ${OUT}/customers.cdx)
  file(READ ${stamp} oldStamp)
  if(oldStamp STREQUAL stampText)
    message(STATUS "The big example's data is up to date in ${OUT}")
    set(upToDate TRUE)
  endif()
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}\nfailed with ${status}:\n${out}${err}")
  endif()
endfunction()

if(NOT upToDate)
  file(MAKE_DIRECTORY ${OUT})
  file(REMOVE ${stamp})
  string(TIMESTAMP started "%s")
  message(STATUS "Generating ${COUNT} customers in ${OUT} (about 10 seconds for a million)")
  run(${PYTHON} ${generator} ${OUT} ${COUNT} ${ORDERS})
  set(dbf ${VELK} dbf)
  run(${dbf} create ${OUT}/customers.dbf --replace
      --field CUSTNO:N:7:0 --field NAME:C:30 --field STREET:C:30 --field CITY:C:20
      --field STATE:C:14 --field PHONE:C:10 --field BIRTHDAY:D --field BALANCE:N:10:2
      --field ACTIVE:L --field CATEGORY:C:10 --field NOTES:M)
  run(${dbf} import ${OUT}/customers.dbf ${OUT}/customers.csv)
  run(${dbf} index ${OUT}/customers.dbf --tag NAME --key NAME)
  run(${dbf} index ${OUT}/customers.dbf --tag UNAME --key "UPPER(NAME)")
  run(${dbf} index ${OUT}/customers.dbf --tag STATE --key STATE)
  run(${dbf} index ${OUT}/customers.dbf --tag BIRTHDAY --key "DTOS(BIRTHDAY)")
  run(${dbf} create ${OUT}/states.dbf --replace --field CODE:C:2 --field NAME:C:14)
  run(${dbf} import ${OUT}/states.dbf ${OUT}/states.csv)
  run(${dbf} index ${OUT}/states.dbf --tag NAME --key NAME)
  run(${dbf} index ${OUT}/states.dbf --tag UNAME --key "UPPER(NAME)")
  run(${dbf} create ${OUT}/orders.dbf --replace
      --field ORDERNO:N:7:0 --field CUSTNO:N:7:0 --field PLACED:D --field AMOUNT:N:10:2)
  run(${dbf} import ${OUT}/orders.dbf ${OUT}/orders.csv)
  run(${dbf} index ${OUT}/orders.dbf --tag CUSTDATE --key "STR(CUSTNO,7)+DTOS(PLACED)")
  # The CSV files were only the way in; at a million customers they are over 100 MB.
  file(REMOVE ${OUT}/customers.csv ${OUT}/states.csv ${OUT}/orders.csv)
  file(WRITE ${stamp} "${stampText}")
  string(TIMESTAMP finished "%s")
  math(EXPR seconds "${finished} - ${started}")
  message(STATUS "Made the big example's data in ${seconds} s")
endif()

# The form is the contacts form with its own caption; form and script follow the sources.
# A million customers share 625 names, so the list adds the customer number: paging then
# visibly moves on.
file(READ ${SOURCE}/examples/contacts/contacts.json form)
string(REPLACE "\"caption\": \"Contacts\"" "\"caption\": \"Contacts (big)\"" form "${form}")
string(REPLACE "\"DataExpr\": \"NAME\"" "\"DataExpr\": \"TRIM(NAME)+' '+LTRIM(STR(CUSTNO))\"" form "${form}")
if(NOT form MATCHES "STR\\(CUSTNO\\)")
  message(FATAL_ERROR "MakeData.cmake: the contacts form's customer list has no DataExpr NAME any more")
endif()
file(WRITE ${OUT}/big.json.new "${form}")
file(COPY_FILE ${OUT}/big.json.new ${OUT}/big.json ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}/big.json.new)
file(COPY_FILE ${SOURCE}/examples/contacts/contacts.lua ${OUT}/contacts.lua ONLY_IF_DIFFERENT)

# The customers grid over the same data, as big_grid.json: the grid pages through the million
# customers as the list does.
file(READ ${SOURCE}/examples/contacts/customers_grid.json form)
string(REPLACE "\"caption\": \"Customers\"" "\"caption\": \"Customers (big)\"" form "${form}")
file(WRITE ${OUT}/big_grid.json.new "${form}")
file(COPY_FILE ${OUT}/big_grid.json.new ${OUT}/big_grid.json ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}/big_grid.json.new)
file(COPY_FILE ${SOURCE}/examples/contacts/customers_grid.lua ${OUT}/customers_grid.lua ONLY_IF_DIFFERENT)
