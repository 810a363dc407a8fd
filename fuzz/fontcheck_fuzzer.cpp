// Feeds arbitrary bytes to fontcheck's own checks: a text font's whole check
// (the reader's pass with the lint it feeds, and the walk after a refusal),
// and the checks as they run on a file the readers refused: the walk over a
// BDF text after a stop at line 1, and the lint of a binary font.
#include <cstdlib>
#include <cstring>

#include "fontcheck/engine/findings.h"
#include "fontcheck/program/check_file.h"
#include "fontcheck/rules/analysis.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_silence_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The block the checks take: the bytes and a 0 byte after them.
    unsigned char *block = static_cast<unsigned char *>(std::malloc(size + 1));
    if (block == nullptr)
        return 0;
    std::memcpy(block, data, size);
    block[size] = 0;
    static const ReportOptions options = {};
    static FileFindings findings; // large: kept off the stack
    findings_begin(&findings, "fuzz", &options);
    // The bounds of a file of this size hold, as they do for the program.
    ReadContext context = {size};
    check_bdf(block, size, context, &findings);
    findings_end(&findings);
    findings_begin(&findings, "fuzz", &options);
    check_refused_bdf(block, size, 1, &findings);
    lint_pcf(block, size, nullptr, &findings);
    findings_end(&findings);
    std::free(block);
    return 0;
}
