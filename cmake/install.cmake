# The installed layout under any prefix (`cmake --install build --prefix /usr`):
#   bin/vidaroradi                       the program, run path to its library
#   lib/<multiarch>/vidaroradi/libvidaroradi-app.so
#                                        the application library, private to the program,
#                                        and beside it libvidaroradi-workbooks.so (the
#                                        spreadsheet parsers, opened on first use)
#   share/vidaroradi/                    theme, avatar style, version.json, fonts/
#   share/applications, share/metainfo, share/icons/hicolor, share/mime/packages
#   share/doc/vidaroradi/                copyright and changelog
# data/install_paths.h finds the assets there, as it finds them in the build bundle.

include(GNUInstallDirs)
# Below the multiarch directory (lib/x86_64-linux-gnu/vidaroradi on Debian), not directly in
# lib/: the library is the program's alone, and nothing then makes the package run ldconfig.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(VIDARORADI_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/vidaroradi)
else()
  set(VIDARORADI_PRIVATE_LIBDIR lib/vidaroradi)
endif()
set_target_properties(vidaroradi PROPERTIES INSTALL_RPATH "\$ORIGIN/../${VIDARORADI_PRIVATE_LIBDIR}")
set(VIDARORADI_DATADIR ${CMAKE_INSTALL_DATADIR}/vidaroradi)

install(TARGETS vidaroradi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vidaroradi-app LIBRARY DESTINATION ${VIDARORADI_PRIVATE_LIBDIR}
  NAMELINK_SKIP)
# Beside it the spreadsheet parsers, which it opens by that place.
install(TARGETS vidaroradi-workbooks LIBRARY DESTINATION ${VIDARORADI_PRIVATE_LIBDIR}
  NAMELINK_SKIP)

# A stripped install (the package) also loses the compilers' version notes (the section
# .comment, which strip keeps), as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(file ${CMAKE_INSTALL_BINDIR}/vidaroradi
                 ${VIDARORADI_PRIVATE_LIBDIR}/libvidaroradi-app.so
                 ${VIDARORADI_PRIVATE_LIBDIR}/libvidaroradi-workbooks.so)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
")

install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${VIDARORADI_DATADIR})
install(FILES ${OUT}/assets/version.json DESTINATION ${VIDARORADI_DATADIR})

# The fonts are Debian's own (fonts-noto-core, a dependency of the package): links to them,
# relative within the prefix as Debian wants, computed when installing because the prefix
# may be given only then.
install(CODE "
  set(fonts_dir \"\${CMAKE_INSTALL_PREFIX}/${VIDARORADI_DATADIR}/fonts\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${fonts_dir}\")
  foreach(font ${NOTO_FONTS})
    file(RELATIVE_PATH target \"\${fonts_dir}\" \"${NOTO_DIR}/\${font}\")
    message(STATUS \"Linking: \$ENV{DESTDIR}\${fonts_dir}/\${font} -> \${target}\")
    file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${fonts_dir}/\${font}\" SYMBOLIC)
  endforeach()
")

# The system keeps the index of its own hicolor theme.
install(DIRECTORY ${OUT}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
  PATTERN icon-theme.cache EXCLUDE)
install(FILES ${DESKTOP_DIR}/${VIDARORADI_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DESKTOP_DIR}/${VIDARORADI_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/${VIDARORADI_APP_ID}.mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${VIDARORADI_APP_ID}.xml)
