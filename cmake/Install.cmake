# What `cmake --install` puts in place, as a Linux program is laid out:
#   bin/vantrelle, bin/vtcheck, bin/vtpack
#   share/vantrelle/         the sample game: "graphics.pac", "sounds.pac" and the files the
#                            program reads from the folder itself (settings, acts, menu
#                            screens, balloons, footsteps)
#   share/applications/vantrelle.desktop, share/icons/hicolor/128x128/apps/vantrelle.png
# The installed vantrelle finds share/vantrelle beside its bin folder. The packs are built
# from data/demo with the vtpack of this build, into the build folder's "demo-packs" (a folder
# of their own: nothing else writes there).
set(VT_DEMO_DIR "${PROJECT_SOURCE_DIR}/data/demo")
if(TARGET vtpack)
  file(GLOB_RECURSE demo_files CONFIGURE_DEPENDS "${VT_DEMO_DIR}/*")
  list(FILTER demo_files EXCLUDE REGEX "\\.[pP][aA][cC]$")
  set(demo_packs "${CMAKE_BINARY_DIR}/demo-packs/graphics.pac"
                 "${CMAKE_BINARY_DIR}/demo-packs/sounds.pac")
  add_custom_command(
    OUTPUT ${demo_packs}
    COMMAND vtpack --game "${VT_DEMO_DIR}" "${CMAKE_BINARY_DIR}/demo-packs"
    DEPENDS vtpack ${demo_files}
    COMMENT "Packing the sample game for installation"
    VERBATIM)
  add_custom_target(demo_packs ALL DEPENDS ${demo_packs})
  install(FILES ${demo_packs} DESTINATION share/vantrelle)
  # What the program reads from the data folder itself rather than through a pack: the
  # settings, the act files, the menu's screens, the balloons and the table of footsteps.
  file(GLOB demo_top_files "${VT_DEMO_DIR}/*.xml")
  install(FILES ${demo_top_files} DESTINATION share/vantrelle)
  install(DIRECTORY "${VT_DEMO_DIR}/usermenu_scr" "${VT_DEMO_DIR}/popups"
          DESTINATION share/vantrelle)
  install(FILES "${VT_DEMO_DIR}/Sounds/walksounds.xml" DESTINATION share/vantrelle/Sounds)
  install(FILES "${PROJECT_SOURCE_DIR}/data/linux/vantrelle.desktop" DESTINATION share/applications)
  install(FILES "${PROJECT_SOURCE_DIR}/data/linux/vantrelle.png"
          DESTINATION share/icons/hicolor/128x128/apps)
endif()
foreach(program vtcheck vtpack)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()
