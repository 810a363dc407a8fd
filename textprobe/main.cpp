#include "input/driver.h"
#include "textprobe/bdf_stream_adapter.h"

int main(int argc, char **argv) {
    // ADAPTER: removed when the branches meet (bdf_read_font is handed over then)
    return run_font_tool(argc, argv, "r", bdf_read_stream, "failed to get BDF font in %s\n");
}
