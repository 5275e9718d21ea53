# The packages CPack makes from the install rules (cmake/install.cmake), named
# with the project's version:
#   Linux:   trimlet_VERSION_ARCH.deb (ARCH from dpkg, amd64 here), installing
#            into /usr, its dependencies computed by dpkg-shlibdeps
#   Windows: trimlet-VERSION-win64.zip or trimlet-VERSION-win32.zip, one
#            folder of the same name inside
# `cpack --config BUILD/CPackConfig.cmake` (or the `package` target) makes
# the one for the build folder's platform; tools/package makes all three.
set(CPACK_PACKAGE_NAME trimlet)
set(CPACK_PACKAGE_VENDOR "Trimlet team")
set(TRIMLET_PACKAGE_CONTACT "Trimlet team <trimlet@example.org>" CACHE STRING
    "The packages' maintainer, \"Name <e-mail>\"")
set(CPACK_PACKAGE_CONTACT ${TRIMLET_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut a time slice out of an audio file without re-encoding it")
set(CPACK_PACKAGE_DESCRIPTION
    "Trimlet reads WAVE, MPEG audio (Layer I to III), ADTS AAC, FLAC and RealAudio
files, prints what it finds (the format, the stream properties, ID3v1, ID3v2
and APE tags) and writes a clip of the same format that holds the whole
frames or blocks of a time slice, with the header fields made consistent
with what was copied.")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME trimlet-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME trimlet-${PROJECT_VERSION}-win32)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
endif()

include(CPack)
