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

# A Wine program that finds no other running in the prefix starts Wine's own
# services first, which takes about three seconds, and they stop again after
# the last program ends: run one after the other, every test paid that. So
# the tests share a session: a setup test starts the server and a program
# that only waits (ping, for half an hour at most), their output elsewhere so
# that ctest does not wait on them, and a cleanup test ends every Wine
# process of the prefix.
# smfscan_wine_fixture: the ctest fixture to require.
get_filename_component(smfscan_wine_dir ${SMFSCAN_WINE} DIRECTORY)
find_program(SMFSCAN_WINESERVER NAMES wineserver wineserver64 PATHS ${smfscan_wine_dir} NO_DEFAULT_PATH)
find_program(SMFSCAN_WINESERVER NAMES wineserver wineserver64)
mark_as_advanced(SMFSCAN_WINESERVER)
set(smfscan_wine_fixture "")
if(SMFSCAN_WINESERVER)
  function(smfscan_add_wine_fixture)
    # The waiting program first, then one short run that ends only when the
    # server is up: every process that may start the server has its output
    # elsewhere (a server that a test's program started would hold that
    # test's output open to the end).
    add_test(NAME wine.start_session
             COMMAND sh -c "{ \"$0\" ping -n 1800 127.0.0.1 </dev/null >/dev/null 2>&1 & } &&
                            \"$0\" cmd /c exit 0 </dev/null >/dev/null 2>&1"
                     ${SMFSCAN_WINE})
    add_test(NAME wine.end_session COMMAND sh -c "\"$0\" -k || true" ${SMFSCAN_WINESERVER})
    set_tests_properties(wine.start_session wine.end_session PROPERTIES
                         ENVIRONMENT "WINEDEBUG=-all;WINEPREFIX=${SMFSCAN_WINEPREFIX}")
    set_tests_properties(wine.start_session PROPERTIES FIXTURES_SETUP wine)
    set_tests_properties(wine.end_session PROPERTIES FIXTURES_CLEANUP wine)
  endfunction()
  set(smfscan_wine_fixture wine)
endif()

# A Japanese locale of the build's own (LOCPATH), for the tests that run as on
# a Japanese system: Wine takes the ANSI code page from the locale's name
# (ja_JP gives CP932) and the encoding of Linux file names from its character
# set, so the locale must exist. localedef comes with glibc; the definitions
# with Debian's locales package. Sets SMFSCAN_JA_LOCPATH (empty if none).
set(SMFSCAN_JA_LOCPATH "")
find_program(SMFSCAN_LOCALEDEF localedef)
mark_as_advanced(SMFSCAN_LOCALEDEF)
set(smfscan_ja_locale ${CMAKE_BINARY_DIR}/locale/ja_JP.UTF-8)
if(NOT EXISTS ${smfscan_ja_locale}/LC_CTYPE AND SMFSCAN_LOCALEDEF AND EXISTS /usr/share/i18n/locales/ja_JP)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/locale)
  execute_process(COMMAND ${SMFSCAN_LOCALEDEF} -i ja_JP -f UTF-8 ${smfscan_ja_locale}
                  OUTPUT_QUIET ERROR_QUIET)
endif()
if(EXISTS ${smfscan_ja_locale}/LC_CTYPE)
  set(SMFSCAN_JA_LOCPATH ${CMAKE_BINARY_DIR}/locale)
else()
  message(WARNING "No ja_JP.UTF-8 locale could be made (Debian: apt-get install locales): "
                  "the tests do not run as on a Japanese system")
endif()
