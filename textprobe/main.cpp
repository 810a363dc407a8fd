#include "input/driver.h"
#include "textprobe/bdf_reader.h"

int main(int argc, char **argv) {
    return run_font_tool(argc, argv, "r", bdf_read_font, "failed to get BDF font in %s\n");
}
