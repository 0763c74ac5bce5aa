# `cpack -G DEB` in a build tree makes a Debian package of everything `cmake --install` puts in place.
set(CPACK_PACKAGE_NAME kivrano)
set(CPACK_PACKAGE_VENDOR "Kivrano team")
set(CPACK_PACKAGE_CONTACT "Kivrano team <team@kivrano.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://kivrano.org")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for football training-drill sheets")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Kivrano is a desktop editor in which football coaches draw training-drill sheets: pitches, "
    "numbered players, player pictures in sixteen kit colours, cones, goals and other equipment, "
    "movement lines and arrows, and text blocks. Drawings are printed, exported as pictures or PDF "
    "and sent by e-mail. kivrano-cli renders and inspects drawings without a display.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The library dependencies are read off the installed programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Mail goes through the desktop's mail composer; thumbnails and file types through the desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-core | fonts-liberation")
include(CPack)
