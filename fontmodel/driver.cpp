#include "driver.h"

#include "report.h"

void expand_arguments(int *argc, char ***argv) {
    (void)argc;
    (void)argv;
}

int run_font_tool(int argc, char **argv, const char *open_mode, FontReader reader,
                  const char *failure_format) {
    expand_arguments(&argc, &argv);
    for (int i = 1; i < argc; ++i) {
        FILE *stream = std::fopen(argv[i], open_mode);
        if (stream == nullptr) {
            std::fprintf(stderr, "cannot open %s\n", argv[i]);
            continue;
        }
        Font *font = reader(stream);
        if (font != nullptr) {
            report_font(font);
            font_free(font);
        } else {
            // The reader's own diagnostics went to standard output; flush them so
            // they stand before this line when both streams share one terminal.
            std::fflush(stdout);
            std::fprintf(stderr, failure_format, argv[i]);
        }
        std::fclose(stream);
    }
    std::fflush(stdout);
    return 0;
}
