# cmake -DPROGRAM=<benchmark> [-DARGS=a;b] -P BenchSmoke.cmake
# Runs a benchmark program once, briefly, and fails when it crashes, ends with an error or
# prints a broken figure: a NaN or an infinity, or a ratio that is zero or negative.
if(NOT PROGRAM)
  message(FATAL_ERROR "BenchSmoke: PROGRAM is not set")
endif()
execute_process(COMMAND "${PROGRAM}" ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "BenchSmoke: ${PROGRAM} ended with ${status}")
endif()
string(REPLACE "\n" ";" lines "${output}")
set(broken "")
foreach(line IN LISTS lines)
  # Not a number, or an infinite one, wherever it stands.
  if(line MATCHES "(^|[^A-Za-z])-?([Nn][Aa][Nn]|[Ii][Nn][Ff])x?([^A-Za-z]|$)")
    list(APPEND broken "${line}")
  # "... = 0.00x", a ratio of zero or below ("ratio 0.00", "ratio (a / b): -1.2", "ratio=0").
  elseif(line MATCHES "= *(-[0-9.]+|0+(\\.0*)?)x" OR
         line MATCHES "[Rr]atio[^0-9=:]*[=:]? *(-[0-9.]+|0+(\\.0*)?)([^0-9.]|$)")
    list(APPEND broken "${line}")
  endif()
endforeach()
if(broken)
  string(REPLACE ";" "\n  " broken "${broken}")
  message(FATAL_ERROR "BenchSmoke: ${PROGRAM} printed a broken figure:\n  ${broken}")
endif()
