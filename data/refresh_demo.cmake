cmake_minimum_required(VERSION 3.21)
# Puts the samples into the demo folder without destroying a user's work:
# a file is copied where the demo folder lacks it or still holds what the
# build put there last time; a file the user changed (or made under a
# sample's name) is kept, and the new sample stays in the samples folder.
# Run with -DSAMPLES=... -DDEMO=... -DSHIPPED=... (the record of what the
# build last put into the demo folder).
file(MAKE_DIRECTORY ${DEMO} ${SHIPPED})
file(GLOB names RELATIVE ${SAMPLES} ${SAMPLES}/*)
foreach(name IN LISTS names)
  set(target ${DEMO}/${name})
  set(record ${SHIPPED}/${name})
  set(put FALSE)
  if(NOT EXISTS ${target})
    set(put TRUE)
  elseif(EXISTS ${record})
    file(SHA256 ${target} now)
    file(SHA256 ${record} was)
    if(now STREQUAL was)
      set(put TRUE)
    endif()
  else()
    file(SHA256 ${target} now)
    file(SHA256 ${SAMPLES}/${name} new)
    if(now STREQUAL new)
      set(put TRUE)
    endif()
  endif()
  if(put)
    file(COPY_FILE ${SAMPLES}/${name} ${target} ONLY_IF_DIFFERENT)
    file(COPY_FILE ${SAMPLES}/${name} ${record} ONLY_IF_DIFFERENT)
  else()
    # Only a target that exists is kept, so `now` holds its hash.
    file(SHA256 ${SAMPLES}/${name} new)
    if(NOT now STREQUAL new)
      message(STATUS "demo/${name} kept as you left it; the build's own is samples/${name}")
    endif()
  endif()
endforeach()
