// Times fontsheet's writing of a font's sheet (every page) at each zlib level
// and prints the processor time (median of the runs) and the bytes of the
// images, so that the level the program uses can be chosen for size and speed.
// Usage: sheet_levels [--runs N] [--scale N] FONT
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "fontsheet/font_load.h"
#include "fontsheet/sheet.h"

namespace {

double cpu_seconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Writes every page into a scratch file and returns the bytes written in all,
// or -1 when a page could not be written.
long write_pages(const SheetSource &source, const SheetPlan &plan, const SheetOptions &options) {
    long bytes = 0;
    for (int32_t page = 0; page < plan.page_count; ++page) {
        FILE *file = std::tmpfile();
        int error = 0;
        if (file == nullptr || !sheet_write_page(source, plan, options, page, file, &error))
            return -1;
        std::fflush(file);
        bytes += std::ftell(file);
        std::fclose(file);
    }
    return bytes;
}

} // namespace

int main(int argc, char **argv) {
    int runs = 5;
    int scale = 1;
    const char *font_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            scale = std::atoi(argv[++i]);
        else
            font_path = argv[i];
    }
    if (font_path == nullptr || runs < 1) {
        std::fprintf(stderr, "usage: sheet_levels [--runs N] [--scale N] FONT\n");
        return 2;
    }
    Font *font;
    if (load_font(font_path, &font) != LOAD_OK)
        return 1;
    SheetSource source = {font, nullptr, nullptr, 0, font_path, nullptr};
    SheetOptions options;
    options.scale = scale;
    SheetPlan plan;
    if (!sheet_plan(source, options, &plan)) {
        std::fprintf(stderr, "sheet_levels: no plan\n");
        return 1;
    }
    std::printf("zlib levels for the sheet of %s at scale %d: %d pages, %.1f million pixels; "
                "processor time, median of %d runs\n",
                font_path, plan.scale, plan.page_count, plan.pixels / 1e6, runs);
    std::printf("%6s %10s %10s %9s\n", "level", "ms", "MB", "vs raw");
    double raw = plan.pixels / 4.0; // two bits a pixel
    for (int level : {0, 1, 2, 3, 4, 6, 9}) {
        options.level = level;
        std::vector<double> times;
        long bytes = 0;
        for (int run = 0; run < runs; ++run) {
            double start = cpu_seconds();
            bytes = write_pages(source, plan, options);
            times.push_back(cpu_seconds() - start);
        }
        std::sort(times.begin(), times.end());
        std::printf("%6d %10.1f %10.2f %8.1f%%\n", level, times[times.size() / 2] * 1e3,
                    bytes / 1e6, 100.0 * bytes / raw);
    }
    sheet_plan_free(&plan);
    font_free(font);
    return 0;
}
