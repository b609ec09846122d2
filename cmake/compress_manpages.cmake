# CPack pre-build script: gzips the manual pages in the staging tree, as a
# Debian package carries them (man-db reads both forms; a plain
# `cmake --install` keeps them uncompressed). -n leaves the name and time out
# of the gzip header, so the same page always packs to the same bytes. The
# pages are looked for at any depth: each package has a staging tree of its
# own under the temporary directory (tool/usr/..., python/usr/...).
file(GLOB_RECURSE files "${CPACK_TEMPORARY_DIRECTORY}/*.[1-9]")
list(FILTER files INCLUDE REGEX "/share/man/man[1-9]/[^/]+\\.[1-9]$")
foreach(page IN LISTS files)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed: ${status}")
  endif()
endforeach()
