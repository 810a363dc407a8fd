# Compresses one file with gzip -9n: the best compression, and neither the
# name nor the time stamp stored, so that the same input gives the same bytes.
#   cmake -DGZIP=gzip -DINPUT=FILE -DOUTPUT=FILE.gz [-DVERSION=X] -P gzip_file.cmake
# With VERSION, INPUT is a manual page whose title line names the package
# version ("fontprobes 0.2"): the compressed page names VERSION there instead.
file(READ "${INPUT}" text)
if(DEFINED VERSION)
    set(title_version "^(\\.TH [^\n]*\"fontprobes )[^\"\n]*\"")
    if(NOT text MATCHES "${title_version}")
        message(FATAL_ERROR "${INPUT}: the .TH line names no \"fontprobes VERSION\"")
    endif()
    string(REGEX REPLACE "${title_version}" "\\1${VERSION}\"" text "${text}")
endif()

if(NOT OUTPUT MATCHES "\\.gz$")
    message(FATAL_ERROR "gzip_file: ${OUTPUT} does not end in .gz")
endif()
string(REGEX REPLACE "\\.gz$" "" plain "${OUTPUT}")
file(WRITE "${plain}" "${text}")
execute_process(COMMAND "${GZIP}" -9nf "${plain}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip_file: gzip -9nf ${plain} failed: ${status}")
endif()
