// What the fuzz targets share: null sinks for everything they print, and, for
// the PCF target, the fuzzer's bytes as a file, read by the walk's own step for
// one file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "cli/font_tool.h"

// Sends standard output to /dev/null, and opens a /dev/null stream for the
// failure lines, so that the report and every message are formatted as usual
// without filling the fuzzer's log. Standard error stays for libFuzzer and the
// sanitizers.
void fuzz_silence_output();

// Reads the bytes as the walk reads a pipe: through a stream over them, handed
// to read_font_file, which holds them whole, expands gzip data and reports a
// font that comes back.
void fuzz_read_and_report(const uint8_t *data, size_t size, FontReader reader,
                          const char *failure_format, FontToolOptions options);
