# Where `cmake --install` and the packages put Trimlet's files.
#   Linux (prefix /usr/local by default; /usr in the .deb):
#     bin/trimlet, share/man/man1/trimlet.1, share/doc/trimlet/README.md
#   Windows (the zips):
#     Trimlet.exe, Trimlet.chm (when the help file is built), README.txt,
#     cli/trimlet.exe
# NOTE: on Windows the command-line program has a folder of its own: file
# names there ignore case, so trimlet.exe beside Trimlet.exe would replace it.
# Trimlet.chm stays beside Trimlet.exe, where F1 looks for it.
include(GNUInstallDirs)

# The manual page carries the project's version.
configure_file(${PROJECT_SOURCE_DIR}/src/cli/trimlet.1.in ${PROJECT_BINARY_DIR}/trimlet.1 @ONLY)

if(NOT WIN32)
  install(TARGETS trimlet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/trimlet.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  return()
endif()

install(TARGETS trimlet RUNTIME DESTINATION cli)
install(TARGETS Trimlet RUNTIME DESTINATION .)
if(TARGET trimlet_help)
  install(FILES $<TARGET_FILE_DIR:Trimlet>/Trimlet.chm DESTINATION .)
endif()
# The README as a Windows text file (CRLF line ends, .txt), written again
# whenever README.md changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md readme_text)
string(REPLACE "\r\n" "\n" readme_text "${readme_text}")
string(REPLACE "\n" "\r\n" readme_text "${readme_text}")
file(WRITE ${PROJECT_BINARY_DIR}/README.txt "${readme_text}")
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
