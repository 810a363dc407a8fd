// The faults of BDF files, one table for the reader's tests, textprobe's and
// fontcheck's: each case is a text, where and why the reader stops on it, and
// the line fontcheck gives it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textprobe/bdf_reader.h"

// Stands for no refusal in BdfFaultCase::expected.
const BdfExpected read_to_the_end = BDF_EXPECTED_COUNT;

struct BdfFaultCase {
    const char *name; // also the file name for the program runs
    std::string text;
    // What the reader wanted where it refused the text; read_to_the_end for
    // the few texts it reads to their ENDFONT line.
    BdfExpected expected;
    uint32_t line;
    bool at_end;
    std::string found; // found_length bytes of BdfStop.found
    bool found_cut;
    // fontcheck's lines for the file, each behind the file name, joined by
    // line feeds (none after the last); null for the texts read to the end.
    const char *fontcheck;
};

std::vector<BdfFaultCase> bdf_fault_cases();
