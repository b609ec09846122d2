# Formats the manual page as plain text for the Windows package: what man
# shows on a terminal, without bold, underline, overstriking or hyphenation,
# in UTF-8 (the page's é and quotes stay themselves; ASCII would drop them),
# with CR LF line ends for Notepad, or LF ones (-DLF=ON) for the web page.
#
#   cmake -DGROFF=groff -DPAGE=man/smfscan.1 -DOUT=smfscan.txt [-DLF=ON] -P man_to_text.cmake
execute_process(COMMAND ${GROFF} -man -rHY=0 -Tutf8 -P-c -P-b -P-o -P-u ${PAGE}
                OUTPUT_VARIABLE text RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR text STREQUAL "")
  message(FATAL_ERROR "groff could not format ${PAGE} (${status}): ${errors}")
endif()
if(NOT LF)
  string(REPLACE "\n" "\r\n" text "${text}")
endif()
file(WRITE ${OUT} "${text}")
