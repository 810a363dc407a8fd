// Runs the PCF reader over bytes built by the test writer, and gives the lines
// that binprobe prints for the read, so tests compare messages and reports as
// text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "binprobe/pcf_font.h"
#include "captured_output.h"
#include "fontmodel/font.h"
#include "pcf_writer.h"

// A copy of the bytes in a heap block of exactly their size, so that the
// sanitizers catch any read past its end.
struct ExactBlock {
    explicit ExactBlock(const Bytes &bytes);
    std::unique_ptr<unsigned char[]> data;
    size_t size;
};

struct ReadOutcome {
    Font *font;           // owned by the caller; null when the read failed
    std::string messages; // the lines binprobe prints for the result
    PcfReadResult result;
};

// The message lines of a result as binprobe prints them: the directory note,
// then the stop, each when its status has a text.
std::string message_lines(const PcfReadResult &result);
// Without a context, no file's bounds are in force.
ReadOutcome read_pcf(const Bytes &bytes, const ReadContext &context = ReadContext{},
                     const PcfReadOptions &options = PcfReadOptions{});

// What the program prints on standard output for one file: the reader's
// messages, then the report when a font was read.
std::string probe(const Bytes &bytes);

// A font with glyphs of several widths (up to 19 pixels), negative bearings, a
// negative descent, an empty bitmap, codes in rows 0 and 1 and some properties.
TestFont sample_font();
