# Removes what cmake --install of a build puts under a prefix: the install is
# made again into a scratch folder to list the files, and each of them is
# removed from DESTDIR and the prefix; then the package's own folder of
# documents, when nothing else is left in it. Shared folders (bin, share/man)
# stay.
#   cmake -DBUILD=DIR -DPREFIX=DIR [-DDESTDIR=DIR] -P uninstall.cmake
if(NOT EXISTS "${BUILD}/cmake_install.cmake")
    message(FATAL_ERROR "uninstall: ${BUILD} is not a configured build folder")
endif()
set(scratch "${BUILD}/uninstall-list")
file(REMOVE_RECURSE "${scratch}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${scratch}
                        ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "uninstall: cmake --install ${BUILD} failed: ${status}")
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${scratch}" "${scratch}/*")
file(REMOVE_RECURSE "${scratch}")
foreach(file ${installed})
    set(path "${DESTDIR}/${file}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
        message(STATUS "Removing: ${path}")
        file(REMOVE "${path}")
    endif()
endforeach()

string(REGEX REPLACE "/+$" "" prefix "${PREFIX}")
set(documents "${DESTDIR}${prefix}/share/doc/fontprobes")
if(IS_DIRECTORY "${documents}")
    file(GLOB left "${documents}/*")
    if(NOT left)
        file(REMOVE_RECURSE "${documents}")
    endif()
endif()
