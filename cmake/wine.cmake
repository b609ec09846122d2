# Runs the Windows test programs under Wine when cross-compiling (Debian:
# wine64, whose loader lives in /usr/lib/wine and may not be on PATH). The
# Wine prefix lives in the build folder, so a build never touches ~/.wine, and
# it is created here, at configure time: the first run in a fresh prefix
# creates it and talks about it on standard error, which would spoil the
# discovery of the tests right after the build.
#
# Sets SMFSCAN_WINE (the loader, or empty when there is none).

find_program(SMFSCAN_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
mark_as_advanced(SMFSCAN_WINE)
if(NOT SMFSCAN_WINE)
  message(WARNING "Wine not found (Debian: apt-get install wine64): the tests are built but cannot run here")
  set(SMFSCAN_WINE "")
  return()
endif()

set(SMFSCAN_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(smfscan_wine_env env WINEDEBUG=-all WINEPREFIX=${SMFSCAN_WINEPREFIX})
if(NOT EXISTS ${SMFSCAN_WINEPREFIX}/system.reg)
  message(STATUS "Creating the Wine prefix ${SMFSCAN_WINEPREFIX}")
  execute_process(COMMAND ${smfscan_wine_env} ${SMFSCAN_WINE} wineboot -i
                  RESULT_VARIABLE smfscan_wineboot_status
                  OUTPUT_QUIET ERROR_QUIET)
  if(NOT smfscan_wineboot_status EQUAL 0 OR NOT EXISTS ${SMFSCAN_WINEPREFIX}/system.reg)
    message(FATAL_ERROR "wineboot -i failed (status ${smfscan_wineboot_status}) for ${SMFSCAN_WINEPREFIX}")
  endif()
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${smfscan_wine_env} ${SMFSCAN_WINE})
