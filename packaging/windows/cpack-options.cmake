# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack once per generator. The zip holds one folder named after
# the version, whatever the zip's own name.
if(CPACK_GENERATOR STREQUAL "ZIP")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    set(CPACK_PACKAGING_INSTALL_PREFIX /${CPACK_VORTENO_ZIP_FOLDER})
endif()
