#include <cstdio>

#include "cli/font_tool.h"
#include "textprobe/bdf_reader.h"

int main(int argc, char **argv) {
    // The report's large blocks go straight to the descriptor, each in one
    // write; stdio would hold a block's first part in its own buffer.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    return run_font_tool(argc, argv, "r", bdf_read_font, "failed to get BDF font in %s\n");
}
