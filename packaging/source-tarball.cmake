# SPDX-License-Identifier: GPL-3.0-or-later
# The Corresponding Source that the Windows packages carry beside the
# programs, and the Debian package in its documentation:
#   cmake -DSOURCE=<tree> -DPREFIX=vorteno-<version> -DOUTPUT=<file.tar.gz> [-DBINARY=<build dir>] -P source-tarball.cmake
# In a git tree, git archive of HEAD (what a clone of that commit holds);
# elsewhere, as in an unpacked tarball or a Debian source package, the
# tree's files less what .gitignore names. Either way the same tree gives
# the same bytes: names sorted, owner root, times from SOURCE_DATE_EPOCH
# (or the date of debian/changelog), gzip without a name or a time.
cmake_minimum_required(VERSION 3.21)

foreach(name SOURCE PREFIX OUTPUT)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "source-tarball.cmake needs -D${name}=")
    endif()
endforeach()

set(partial ${OUTPUT}.partial)
execute_process(COMMAND git -C ${SOURCE} rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE not_git ERROR_QUIET)
if(NOT not_git)
    file(REAL_PATH ${top} top)
    file(REAL_PATH ${SOURCE} source)
endif()
if(NOT not_git AND top STREQUAL source)
    # git's own gzip, which writes no time.
    execute_process(COMMAND git -C ${SOURCE} archive --format=tar.gz -9 --prefix=${PREFIX}/ -o ${partial} HEAD
        RESULT_VARIABLE failed)
else()
    find_program(TAR tar REQUIRED)
    set(excluded --exclude=.git)
    file(STRINGS ${SOURCE}/.gitignore ignored REGEX "^[^#]")
    foreach(pattern IN LISTS ignored)
        string(REGEX REPLACE "^/|/$" "" pattern "${pattern}")
        list(APPEND excluded --exclude=${pattern})
    endforeach()
    if(DEFINED BINARY)
        file(RELATIVE_PATH inside ${SOURCE} ${BINARY})
        if(NOT inside MATCHES "^\\.\\.")
            list(APPEND excluded --exclude=./${inside})
        endif()
    endif()
    # dpkg-buildpackage sets SOURCE_DATE_EPOCH from the changelog's date:
    # without it, that date is read here.
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(time $ENV{SOURCE_DATE_EPOCH})
    else()
        file(STRINGS ${SOURCE}/debian/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
        string(REGEX REPLACE "^.*>  " "" time "${trailer}")
    endif()
    if(time MATCHES "^[0-9]+$")
        set(time @${time})
    endif()
    execute_process(COMMAND ${TAR} ${excluded} --sort=name --format=gnu --owner=0 --group=0 --numeric-owner --mode=go-w,a+rX
            "--mtime=${time}" --transform=s,^\\.,${PREFIX}, -cf - .
        COMMAND gzip -n -9
        WORKING_DIRECTORY ${SOURCE} OUTPUT_FILE ${partial} RESULT_VARIABLE failed)
endif()
if(failed)
    file(REMOVE ${partial})
    message(FATAL_ERROR "could not make ${OUTPUT}: ${failed}")
endif()
# Left untouched when the same: what depends on it is not made again.
file(COPY_FILE ${partial} ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${partial})
