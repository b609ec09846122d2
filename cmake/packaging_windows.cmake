# The Windows package: one zip, smfscan-<version>-win64.zip, whose folder
# holds smfscan.exe, the README, the licence and the manual page as plain
# text (smfscan.txt; Windows has no man).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build build-win -j4 && (cd build-win && cpack -G ZIP)
#
# Included from cmake/packaging.cmake when building for Windows; the program
# itself is installed at the top of the folder by the top CMakeLists.txt.

install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE DESTINATION .)

# groff comes with Debian's groff-base.
find_program(SMFSCAN_GROFF groff)
mark_as_advanced(SMFSCAN_GROFF)
if(SMFSCAN_GROFF)
  set(smfscan_manual_text ${CMAKE_CURRENT_BINARY_DIR}/smfscan.txt)
  add_custom_command(OUTPUT ${smfscan_manual_text}
                     COMMAND ${CMAKE_COMMAND} -DGROFF=${SMFSCAN_GROFF}
                             -DPAGE=${CMAKE_CURRENT_SOURCE_DIR}/man/smfscan.1 -DOUT=${smfscan_manual_text}
                             -P ${CMAKE_CURRENT_LIST_DIR}/man_to_text.cmake
                     DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/man/smfscan.1 ${CMAKE_CURRENT_LIST_DIR}/man_to_text.cmake
                     COMMENT "Formatting the manual page as smfscan.txt")
  add_custom_target(smfscan_manual_text ALL DEPENDS ${smfscan_manual_text})
  install(FILES ${smfscan_manual_text} DESTINATION .)
else()
  message(WARNING "groff not found (Debian: apt-get install groff-base): "
                  "the Windows package will lack the manual page")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME smfscan)
set(CPACK_PACKAGE_FILE_NAME smfscan-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "byte-exact event listing of Standard MIDI Files")
set(CPACK_STRIP_FILES ON)

include(CPack)
