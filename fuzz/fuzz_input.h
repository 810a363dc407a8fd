// What both fuzz targets share: the fuzzer's bytes as a file, and a null sink
// for everything the programs would print.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "input/driver.h"

// Sends standard output to /dev/null, so that the report and the readers'
// messages are formatted as usual without filling the fuzzer's log.
void fuzz_silence_stdout();

// Reads the bytes as the driver reads a file: through a stream that reads and
// seeks like one, past the end included, and expanded first when they are gzip
// data. A font that comes back is reported and released.
void fuzz_read_and_report(const uint8_t *data, size_t size, FontReader reader);
