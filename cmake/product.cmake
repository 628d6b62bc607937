# Who makes the program and where it lives: used by the AppStream file (cmake/desktop.cmake)
# and the Debian package (cmake/package.cmake), so it is set before either.

set(VIDARORADI_MAINTAINER "Vidaroradi-Team <team@vidaroradi.de>" CACHE STRING
  "Maintainer of the Debian package (name <address>)")
set(VIDARORADI_DEVELOPER "Vidaroradi-Team" CACHE STRING "Who makes the program")
set(VIDARORADI_HOMEPAGE "https://vidaroradi.de/" CACHE STRING "The program's web page")
set(VIDARORADI_SCREENSHOT_URL "https://vidaroradi.de/docs" CACHE STRING
  "Where the README's pictures (docs/*.png) are published, for the AppStream screenshots")
set(VIDARORADI_LICENSE "LicenseRef-proprietary" CACHE STRING
  "SPDX expression of the program's licence")
