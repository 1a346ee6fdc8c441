# Installing the programs (cmake --install BUILD --prefix P) and the Debian
# package (cpack -G DEB in BUILD):
#   P/bin/kavro4, P/bin/lumet9                  the programs
#   P/lib/.../lyrd/liblyrd_window.so            the window module, found from the programs' folder
#   P/share/lyrd/*.txt                          the four reference tables
#   P/share/lyrd/LYRD                           the sample data folder (ORSA.txt, ORSB.txt, Working)
#   P/share/doc/lyrd/README.md, P/share/man/man1/{kavro4,lumet9}.1.gz
install(TARGETS kavro4 lumet9 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET lyrd_window)
  install(TARGETS lyrd_window LIBRARY DESTINATION ${LYRD_MODULE_INSTALL_DIR})
endif()
install(FILES ${LYRD_DATA_DIR}/hmskr.txt ${LYRD_DATA_DIR}/Code-N.txt ${LYRD_DATA_DIR}/SPGR.txt
              ${LYRD_DATA_DIR}/ATMDAT2.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lyrd)
install(FILES ${LYRD_DATA_DIR}/LYRD/ORSA.txt ${LYRD_DATA_DIR}/LYRD/ORSB.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/lyrd/LYRD)
install(DIRECTORY DESTINATION ${CMAKE_INSTALL_DATADIR}/lyrd/LYRD/Working)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lyrd)

# Manual pages made from each program's --help by help2man (Debian package
# help2man), compressed as Debian keeps them.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
if(HELP2MAN AND GZIP)
  set(LYRD_MAN_NAME_kavro4 "query a crystal-structure database kept in plain text files")
  set(LYRD_MAN_NAME_lumet9 "check a crystal structure file and draw it")
  set(man_pages)
  foreach(prog IN ITEMS kavro4 lumet9)
    set(page ${CMAKE_BINARY_DIR}/man/${prog}.1.gz)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1 "--name=${LYRD_MAN_NAME_${prog}}"
              --output=${CMAKE_BINARY_DIR}/man/${prog}.1 $<TARGET_FILE:${prog}>
      COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/man/${prog}.1
      DEPENDS ${prog}
      COMMENT "Manual page of ${prog}")
    list(APPEND man_pages ${page})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man or gzip not found: no manual pages")
endif()

set(CPACK_PACKAGE_NAME lyrd)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "query program and checker for a crystal-structure database in text files")
set(CPACK_PACKAGE_DESCRIPTION
    "kavro4 extracts database entries by accession number or by questions and writes them as structure "
    "reports, CIFs or record lines; lumet9 checks one structure file (cell, volume, formula, Z, density, "
    "contacts, molecules), writes a check report and draws the structure.")
set(CPACK_PACKAGE_CONTACT "LYRD maintainers <lyrd-maintainers@localhost>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "LYRD maintainers <lyrd-maintainers@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs and the window module link are found by
# dpkg-shlibdeps (Debian package dpkg-dev); the fonts are what the window's
# Japanese and English texts are drawn with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
include(CPack)
