# The Debian package: `cpack -G DEB` in the build folder (or the target
# `package`) makes plinkvort_VERSION_ARCH.deb of the installed tree under /usr,
# its dependencies read by dpkg-shlibdeps from the programs' own libraries.

set(PLINKVORT_MAINTAINER "PlinkVORT developers <developers@plinkvort.org>" CACHE STRING
  "Maintainer named in the Debian package and its change log")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plinkvort)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "brick-breaking arcade game for one player")
# The long description under the summary; CPack indents it and marks the
# empty line between the paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "PlinkVORT is a brick-breaking arcade game as it played on a 320 x 200 PC
screen with a beeping speaker: keep the ball in play with your paddle and
knock out the bricks of fifteen levels, which then start over from the first.

The package also holds plinkvort-headless, which runs the same game on a
virtual clock from a script, for tests, screenshots and recordings.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PLINKVORT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian keeps the programs of its games in /usr/games (the install step of
# programs/ moves them there when this is set); other installs keep bin/.
set(CPACK_CUSTOM_INSTALL_VARIABLES PLINKVORT_DEBIAN_GAMES_DIR=ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Everything installed, not the tests' components.
set(CPACK_DEB_COMPONENT_INSTALL OFF)
include(CPack)
