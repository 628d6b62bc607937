# The Debian package, made by CPack's DEB generator from the install rules of
# cmake/install.cmake (scripts/package builds it from a clean tree). dpkg-shlibdeps computes
# the library dependencies from what the program and its library actually link.

# The Debian changelog's date: RFC 2822 at noon UTC of the release day.
execute_process(COMMAND date -u -R -d "${VIDARORADI_RELEASE_DATE} 12:00 UTC"
  OUTPUT_VARIABLE VIDARORADI_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)

set(DOC_DIR ${CMAKE_BINARY_DIR}/doc)
configure_file(packaging/copyright ${DOC_DIR}/copyright @ONLY)
configure_file(packaging/changelog.in ${DOC_DIR}/changelog @ONLY)
configure_file(packaging/vidaroradi.1 ${DOC_DIR}/vidaroradi.1 @ONLY)
# A native package (the version has no Debian revision), so the changelog is "changelog".
# Debian wants it and the manual page compressed without a time stamp (gzip -n), so that rebuilds are identical.
foreach(doc changelog vidaroradi.1)
  add_custom_command(OUTPUT ${DOC_DIR}/${doc}.gz
    COMMAND gzip -9 -n -c ${DOC_DIR}/${doc} > ${DOC_DIR}/${doc}.gz
    DEPENDS ${DOC_DIR}/${doc})
endforeach()
add_custom_target(package-docs ALL DEPENDS ${DOC_DIR}/changelog.gz ${DOC_DIR}/vidaroradi.1.gz)

install(FILES ${DOC_DIR}/copyright ${DOC_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${DOC_DIR}/vidaroradi.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Installing and packaging take the build as it is (scripts/package and the package test
# build first) instead of building every test and tool again.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vidaroradi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${VIDARORADI_DEVELOPER})
set(CPACK_PACKAGE_CONTACT ${VIDARORADI_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gradebook for teachers at German schools")
# The install rules see the final prefix (/usr) and the staging root as DESTDIR: the font
# links are computed from the prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VIDARORADI_HOMEPAGE})
# The extended description below the summary; CPack indents it and turns the empty line into
# Debian's paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vidaroradi keeps the grades of the classes a teacher teaches: students,
subjects with weighted grading areas, exams graded directly or by points
through a grading key, and the term grades of both half-years. It computes
averages on the German grade scale, suggests term grades, shows each exam's
grade distribution and writes PDF reports.

All data stays on the computer in one database that can be protected with a
password; checkpoints are taken before changes, and the whole data set can be
saved to one backup file. The user interface is German.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no linked library names: the fonts the reports embed (the package links to them), and
# the libraries opened on first use (the database engine, printing, student avatars, backups,
# the update check, the grade export, the order of names), with the versions their shlibs or
# symbols files name for the functions called.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, libsqlcipher0 (>= 3.4.1), \
libpoppler-glib8 (>= 22.12.0), librsvg2-2 (>= 2.54.7+dfsg), libzip4 (>= 1.7.3), \
libsoup-3.0-0 (>= 3.2.3), libxlsxwriter4 (>= 1.1.4), libicu72 (>= 72.1~rc-1~)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
