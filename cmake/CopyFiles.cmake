# Copies the files listed in FILES into DEST (used for the demo folder).
foreach(f ${FILES})
  if(EXISTS "${f}" AND NOT IS_DIRECTORY "${f}")
    file(COPY "${f}" DESTINATION "${DEST}")
  endif()
endforeach()
