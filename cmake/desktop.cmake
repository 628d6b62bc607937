# What the desktop needs to show the program: the icon in the sizes of the hicolor theme
# (rendered from the one SVG at build time), the desktop entry, the AppStream file and the
# file type of backups. Built into the bundle and the build tree; cmake/install.cmake installs
# them.

set(VIDARORADI_APP_ID de.vidaroradi.Vidaroradi)
# GTK names the X11 window class after the program name (the application id) with its first
# letter in upper case; the desktop entry's StartupWMClass must match it.
string(SUBSTRING ${VIDARORADI_APP_ID} 0 1 first)
string(SUBSTRING ${VIDARORADI_APP_ID} 1 -1 rest)
string(TOUPPER ${first} first)
set(VIDARORADI_WM_CLASS ${first}${rest})

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ICON_SOURCE ${CMAKE_SOURCE_DIR}/packaging/${VIDARORADI_APP_ID}.svg)
# The icon theme beside the bundle's assets, shaped like <prefix>/share/icons.
set(ICON_THEME_DIR ${OUT}/icons/hicolor)
set(ICON_OUTPUTS ${ICON_THEME_DIR}/scalable/apps/${VIDARORADI_APP_ID}.svg)
add_custom_command(OUTPUT ${ICON_THEME_DIR}/scalable/apps/${VIDARORADI_APP_ID}.svg
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ICON_SOURCE}
    ${ICON_THEME_DIR}/scalable/apps/${VIDARORADI_APP_ID}.svg
  DEPENDS ${ICON_SOURCE})
foreach(size 48 128 256)
  set(png ${ICON_THEME_DIR}/${size}x${size}/apps/${VIDARORADI_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ICON_THEME_DIR}/${size}x${size}/apps
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${ICON_SOURCE}
    DEPENDS ${ICON_SOURCE})
  list(APPEND ICON_OUTPUTS ${png})
endforeach()
# The bundle's theme gets the index that the system's themes have (an installed package's
# icons go into the system's hicolor theme, whose index the system keeps): without it the
# toolkit looks at some 700 paths of this folder at every start.
find_program(GTK_UPDATE_ICON_CACHE gtk-update-icon-cache REQUIRED)
add_custom_command(OUTPUT ${ICON_THEME_DIR}/icon-theme.cache
  COMMAND ${GTK_UPDATE_ICON_CACHE} --force --ignore-theme-index --quiet ${ICON_THEME_DIR}
  DEPENDS ${ICON_OUTPUTS})
add_custom_target(icons ALL DEPENDS ${ICON_OUTPUTS} ${ICON_THEME_DIR}/icon-theme.cache)
add_dependencies(vidaroradi icons)

set(DESKTOP_DIR ${CMAKE_BINARY_DIR}/desktop)
configure_file(packaging/${VIDARORADI_APP_ID}.desktop ${DESKTOP_DIR}/${VIDARORADI_APP_ID}.desktop
  @ONLY)
configure_file(packaging/${VIDARORADI_APP_ID}.metainfo.xml.in
  ${DESKTOP_DIR}/${VIDARORADI_APP_ID}.metainfo.xml @ONLY)
