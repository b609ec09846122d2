# Installing and packaging: the manual page goes beside the binary, and CPack
# builds a Debian package of both; with SMFSCAN_PYTHON, a second package,
# python3-smfscan, of the Python module (src/python/CMakeLists.txt installs
# it, as the component "python"; the tool is the component "tool").
#
#   cmake --install build --prefix /usr/local
#   (cd build && cpack -G DEB)      # smfscan_<version>_<arch>.deb
#                                   # python3-smfscan_<version>_<arch>.deb
#
# Included from the top CMakeLists.txt after GNUInstallDirs and the install()
# of the binary. A build for Windows makes a zip instead
# (cmake/packaging_windows.cmake).

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_windows.cmake)
  return()
endif()

install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/man/smfscan.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
# The licence, where a Debian package keeps it: share/doc/smfscan/copyright.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME copyright COMPONENT tool)

# A placeholder address: whoever builds a package to hand out puts their own
# with -DSMFSCAN_MAINTAINER="Name <address>".
set(SMFSCAN_MAINTAINER "smfscan maintainers <smfscan@example.org>"
    CACHE STRING "Maintainer field of the Debian package (Name <address>)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME smfscan)
set(CPACK_PACKAGE_CONTACT ${SMFSCAN_MAINTAINER})
# Each package's summary is the first line of its own description: CPack
# would put a CPACK_PACKAGE_DESCRIPTION_SUMMARY in front of every package's.
set(smfscan_tool_summary "byte-exact event listing of Standard MIDI Files")
set(CPACK_PACKAGE_DESCRIPTION
"smfscan reads one Standard MIDI File, bare or wrapped in RIFF, and writes a
listing of it: the file header, then one line per event with its delta or
total time, channel, raw bytes and decoded meaning. It names notes and drum
sounds, controllers, programs in General MIDI, LA and PCM sound sets, meta
events with texts and tempo, and many system exclusive messages: maker
names, Roland GS, SC-55, MT-32 family, Yamaha XG and TG100, and the
universal real-time and non-real-time messages.
Its fixed texts are code page 932 (Shift_JIS), as are the lyrics of many
files; with /u (smfscan /u song.mid) the listing is written in UTF-8
instead, for a UTF-8 terminal, less and grep.")

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SMFSCAN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# One package per component, each named <package>_<version>_<arch>.deb, the
# architecture as dpkg names it.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tool)
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME smfscan)
set(CPACK_DEBIAN_TOOL_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_TOOL_DESCRIPTION "${smfscan_tool_summary}\n${CPACK_PACKAGE_DESCRIPTION}")
if(SMFSCAN_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-smfscan)
  set(CPACK_DEBIAN_PYTHON_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Standard MIDI File reader for Python (smfscan)
The reader of the smfscan tool as a Python module, smfscan, that gives
the tool's byte-exact listing of a Standard MIDI File (bytes in code page
932, or str), its JSON records, summary, faults and notes as dicts, its notes
and events as NumPy arrays, and scans of many files and folders on several
threads, with the GIL released while it reads.")
  # The module is made for one version of Python 3, the one it was built
  # with, as Debian's own extension packages are. It takes NumPy's C API
  # from NumPy itself when it is imported (pybind11 builds without NumPy's
  # headers), so any python3-numpy serves.
  math(EXPR smfscan_python_next "${Python_VERSION_MINOR} + 1")
  set(smfscan_python_depends
      "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}~), python3 (<< ${Python_VERSION_MAJOR}.${smfscan_python_next}), python3-numpy")
endif()
# Debian ships stripped binaries and gzipped manual pages.
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_manpages.cmake)

# The binary needs only the C and C++ runtimes. dpkg-shlibdeps (dpkg-dev)
# reads the versions off the binary; without it (it is not on a plain
# Debian system), use what it reads off a Release build on Debian 12.
find_program(SMFSCAN_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(SMFSCAN_DPKG_SHLIBDEPS)
if(SMFSCAN_DPKG_SHLIBDEPS)
  set(smfscan_shlibdeps_default ON)
else()
  set(smfscan_shlibdeps_default OFF)
endif()
option(SMFSCAN_DEB_SHLIBDEPS "Let dpkg-shlibdeps write the package's Depends"
       ${smfscan_shlibdeps_default})
if(SMFSCAN_DEB_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  if(SMFSCAN_PYTHON)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${smfscan_python_depends}")
  endif()
else()
  set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 5)")
  if(SMFSCAN_PYTHON)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
        "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 11), ${smfscan_python_depends}")
  endif()
endif()

include(CPack)
