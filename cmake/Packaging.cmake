# The files a Debian package needs beside the program, installed by `make install` as well,
# and the package itself: `make package` writes build/quillmark_<version>_<arch>.deb.

set(QUILLMARK_MAINTAINER "The Quillmark developers <quillmark@example.org>"
    CACHE STRING "Maintainer of the Debian package, as NAME <ADDRESS>")

# The manual page, the changelog and the copyright in the form Debian installs them:
# compressed with gzip -9n (no name, no time, so the same bytes each build).
set(QUILLMARK_DOC_DIR "${CMAKE_BINARY_DIR}/generated/doc")
file(MAKE_DIRECTORY ${QUILLMARK_DOC_DIR})
add_custom_command(OUTPUT ${QUILLMARK_MANUAL}.gz
  COMMAND gzip -9nkf ${QUILLMARK_MANUAL}
  COMMAND ${CMAKE_COMMAND} -E touch ${QUILLMARK_MANUAL}.gz
  DEPENDS ${QUILLMARK_MANUAL} VERBATIM)
add_custom_command(OUTPUT ${QUILLMARK_DOC_DIR}/changelog.gz
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/debian-changelog.sh ${CMAKE_SOURCE_DIR}/CHANGELOG.md
          ${QUILLMARK_DOC_DIR}/changelog ${PROJECT_NAME} ${QUILLMARK_MAINTAINER}
  COMMAND gzip -9nf ${QUILLMARK_DOC_DIR}/changelog
  COMMAND ${CMAKE_COMMAND} -E touch ${QUILLMARK_DOC_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/scripts/debian-changelog.sh
  VERBATIM)
add_custom_command(OUTPUT ${QUILLMARK_DOC_DIR}/copyright
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/debian-copyright.sh ${CMAKE_SOURCE_DIR}/LICENSE
          ${QUILLMARK_DOC_DIR}/copyright Quillmark ${QUILLMARK_MAINTAINER}
  DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/scripts/debian-copyright.sh
  VERBATIM)
add_custom_target(quillmark_docs ALL
  DEPENDS ${QUILLMARK_MANUAL}.gz ${QUILLMARK_DOC_DIR}/changelog.gz ${QUILLMARK_DOC_DIR}/copyright)

# A stripped install (the package's) also drops the compilers' notes, as Debian's own do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quillmark\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${QUILLMARK_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QUILLMARK_DOC_DIR}/copyright ${QUILLMARK_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The Quillmark developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "source listing and cross-reference for Pascal programs")
set(CPACK_PACKAGE_DESCRIPTION [=[
Quillmark documents a Pascal program. Given the main source file, it follows
the include files that the source names and writes one listing file: a
paginated, numbered source listing with page headers and footers, followed by
a cross-reference of every identifier in sorted order with the numbers of the
lines where it occurs, framed by the control codes of the chosen printer
(EPSON, HPLASER or none).

Reserved words of five Pascal dialects, up to today's Object Pascal of Free
Pascal and Delphi, are left out of the cross-reference; include files nest
and are looked up in the folders given. The cross-reference can mark where
each name is declared and list the names never used, a map of the files read
can follow it, and the listing can be one HTML document in which every name
links to its entry and every line number to its line.

Options take the form /NAME:value, on the command line or in the QUILLMARK
environment variable; the listing goes to a file, to standard output or to
the print spooler, and is put in place only when it is whole. Help pages and
a manual page describe every option.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUILLMARK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
