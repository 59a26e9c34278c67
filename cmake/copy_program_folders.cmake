# Copies the program's folders (Maps, data, skins) and its help file from the
# source tree into the program folder of the build tree.
# Run as: cmake -DSOURCE=.. -DTARGET=.. -P this
foreach(folder Maps data skins)
  if(IS_DIRECTORY "${SOURCE}/${folder}")
    file(COPY "${SOURCE}/${folder}" DESTINATION "${TARGET}")
  endif()
endforeach()
file(COPY "${SOURCE}/app/resources/help.rtf" DESTINATION "${TARGET}")
