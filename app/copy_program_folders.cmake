# Copies the program's folders (Maps, data, skins) from the source tree into
# the program folder of the build tree. Run as: cmake -DSOURCE=.. -DTARGET=.. -P this
foreach(folder Maps data skins)
  if(IS_DIRECTORY "${SOURCE}/${folder}")
    file(COPY "${SOURCE}/${folder}" DESTINATION "${TARGET}")
  endif()
endforeach()
