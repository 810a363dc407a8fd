#include "binprobe/pcf_font.h"
#include "input/driver.h"

int main(int argc, char **argv) {
    FontToolOptions options;
    options.compressed_messages = COMPRESSED_ON_STDOUT;
    return run_font_tool(argc, argv, "rb", pcf_read_font, "failed to get PCF font in %s\n",
                         options);
}
