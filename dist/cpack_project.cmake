# Read by cpack for each package. The window's library links the command line's libraries,
# which CPack stages in the cli component's folder: dpkg-shlibdeps is told to look there, so
# it computes the window package's dependencies without missing-library warnings (the
# dependency on tarnwick-cli itself comes from the component dependency).
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
      "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/${CPACK_SYSTEM_NAME}/DEB/${CPACK_PACKAGE_FILE_NAME}/cli${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TARNWICK_LIBDIR}")
endif()
