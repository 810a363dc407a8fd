# The hardening flags Debian builds its programs with: what dpkg-buildflags
# gives with every hardening feature on (the stack protector, FORTIFY_SOURCE,
# format checks, full RELRO and -z now) and PIE. The programs read files from
# anywhere, so every build takes them but the sanitizer and fuzzing builds,
# whose instrumentation stands in for the checked libc calls and the stack
# guard. The optimisation, debug and path-mapping flags dpkg-buildflags also
# gives are left to the build type. A flag the build is already given (a
# package build passes dpkg-buildflags' own through the environment) is not
# given twice.
option(FONTPROBES_HARDEN "Build with the hardening flags of dpkg-buildflags (hardening=+all)" ON)
if(FONTPROBES_SANITIZE OR FONTPROBES_FUZZ)
    set(FONTPROBES_HARDEN OFF)
endif()
if(NOT FONTPROBES_HARDEN)
    return()
endif()

# The value of one dpkg-buildflags variable with every hardening feature on,
# as a list, less the flags that GIVEN (a string of flags) holds already.
function(fontprobes_buildflags variable given out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${DPKG_BUILDFLAGS} --get ${variable}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed: ${status}")
    endif()
    separate_arguments(value UNIX_COMMAND "${value}")
    separate_arguments(given UNIX_COMMAND "${given}")
    if(given)
        list(REMOVE_ITEM value ${given})
    endif()
    set(${out} ${value} PARENT_SCOPE)
endfunction()

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags not found (Debian's dpkg-dev): built without hardening flags")
    return()
endif()
fontprobes_buildflags(CPPFLAGS "${CMAKE_CXX_FLAGS}" cppflags)
fontprobes_buildflags(CXXFLAGS "${CMAKE_CXX_FLAGS}" cxxflags)
fontprobes_buildflags(LDFLAGS "${CMAKE_EXE_LINKER_FLAGS}" ldflags)
list(FILTER cxxflags EXCLUDE REGEX "^-(g|O.*|ffile-prefix-map=.*)$")

# FORTIFY_SOURCE needs the optimiser; glibc warns about it without one.
set(fortify ${cppflags})
list(FILTER fortify INCLUDE REGEX "^-D_FORTIFY_SOURCE")
list(FILTER cppflags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
add_compile_options(${cppflags} ${cxxflags})
foreach(flag ${fortify})
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${flag}>")
endforeach()
add_link_options(${ldflags})

# The compiler's default on Debian; asked for so that no other default can
# drop it.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
string(JOIN " " shown ${cppflags} ${cxxflags} ${ldflags})
if(fortify)
    string(APPEND shown ", ${fortify} but in Debug builds")
endif()
message(STATUS "Hardening flags: ${shown}, PIE")
