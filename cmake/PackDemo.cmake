# cmake -DVTPACK=<vtpack> -DSOURCE=<data folder> -DSTAGE=<scratch folder> -DOUT=<folder>
#       -P PackDemo.cmake
#
# Packs a game's data folder as the game ships: "graphics.pac" with everything but "Sounds"
# (and any pack or log file already there: the game writes its logs beside its data),
# "sounds.pac" with "Sounds". The files are copied into a
# scratch folder first, so the packs hold names relative to the data folder.
foreach(var VTPACK SOURCE STAGE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "PackDemo.cmake: ${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/graphics" "${STAGE}/sounds" "${OUT}")
file(GLOB entries RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(entry IN LISTS entries)
  if(entry STREQUAL "Sounds")
    file(COPY "${SOURCE}/Sounds" DESTINATION "${STAGE}/sounds")
  elseif(NOT entry MATCHES "\\.([pP][aA][cC]|[lL][oO][gG])$")
    file(COPY "${SOURCE}/${entry}" DESTINATION "${STAGE}/graphics")
  endif()
endforeach()
foreach(pack graphics sounds)
  execute_process(COMMAND "${VTPACK}" "${STAGE}/${pack}" "${OUT}/${pack}.pac"
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "PackDemo.cmake: vtpack could not pack ${STAGE}/${pack}")
  endif()
endforeach()
file(REMOVE_RECURSE "${STAGE}")
