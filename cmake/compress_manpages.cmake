# CPack pre-build script: gzips the manual pages in the staging tree, as a
# Debian package carries them (man-db reads both forms; a plain
# `cmake --install` keeps them uncompressed). -n leaves the name and time out
# of the gzip header, so the same page always packs to the same bytes.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/man[1-9]/*.[1-9]")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed: ${status}")
  endif()
endforeach()
