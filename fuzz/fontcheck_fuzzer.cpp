// Feeds arbitrary bytes to fontcheck's own checks, as it runs them on a file
// the readers refused: the walk over a BDF text after a stop at line 1, and
// the lint of both formats.
#include <cstdlib>
#include <cstring>

#include "fontcheck/analysis.h"
#include "fontcheck/findings.h"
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
    FileFindings findings;
    findings_begin(&findings, "fuzz", &options);
    check_refused_bdf(block, size, 1, &findings);
    lint_pcf(block, size, nullptr, &findings);
    findings_end(&findings);
    std::free(block);
    return 0;
}
