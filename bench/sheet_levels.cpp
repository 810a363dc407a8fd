// Times fontsheet's writing of a font's sheet (every page) in each way zlib
// can pack it, and where the time goes: reading the font, drawing the pixel
// rows alone, and writing them as PNG images with each packing. Prints the
// processor time (median of the runs) and the bytes of the images, so that
// the packing the program uses can be chosen for size and speed.
// Usage: sheet_levels [--runs N] [--scale N] [--only LEVEL[,STRATEGY]] FONT
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <zlib.h>

#include "fontsheet/font_load.h"
#include "fontsheet/sheet.h"

namespace {

double cpu_seconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

template <typename Work> double median_ms(int runs, Work work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        double start = cpu_seconds();
        work();
        times.push_back(cpu_seconds() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2] * 1e3;
}

// Takes the rows and does nothing with them: drawing timed alone.
bool drop_row(void *, const uint8_t *) {
    return true;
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

struct Packing {
    int level;
    int strategy;
    const char *name;
};

const Packing packings[] = {
    {0, Z_DEFAULT_STRATEGY, "stored"},   {1, Z_DEFAULT_STRATEGY, "default"},
    {2, Z_DEFAULT_STRATEGY, "default"},  {3, Z_DEFAULT_STRATEGY, "default"},
    {6, Z_DEFAULT_STRATEGY, "default"},  {9, Z_DEFAULT_STRATEGY, "default"},
    {6, Z_FILTERED, "filtered"},         {1, Z_RLE, "rle"},
    {1, Z_HUFFMAN_ONLY, "huffman only"}, {1, Z_FIXED, "fixed codes"},
};

} // namespace

int main(int argc, char **argv) {
    int runs = 5;
    int scale = 1;
    int only_level = -1;
    int only_strategy = -1;
    const char *font_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            scale = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc &&
                 std::sscanf(argv[++i], "%d,%d", &only_level, &only_strategy) >= 1)
            continue;
        else
            font_path = argv[i];
    }
    if (font_path == nullptr || runs < 1) {
        std::fprintf(stderr,
                     "usage: sheet_levels [--runs N] [--scale N] [--only LEVEL[,STRATEGY]] FONT\n");
        return 2;
    }
    Font *font = nullptr;
    double read_ms = median_ms(runs, [&] {
        font_free(font);
        font = nullptr;
        if (load_font(font_path, &font) != LOAD_OK)
            std::exit(1);
    });
    SheetSource source = {font, nullptr, nullptr, 0, font_path, nullptr};
    SheetOptions options;
    options.scale = scale;
    SheetPlan plan;
    if (!sheet_plan(source, options, &plan)) {
        std::fprintf(stderr, "sheet_levels: no plan\n");
        return 1;
    }
    double draw_ms = median_ms(runs, [&] {
        for (int32_t page = 0; page < plan.page_count; ++page)
            sheet_draw_page(source, plan, options, page, drop_row, nullptr);
    });
    std::printf("the sheet of %s at scale %d: %d pages, %.1f million pixels; processor time, "
                "median of %d runs\n",
                font_path, plan.scale, plan.page_count, plan.pixels / 1e6, runs);
    std::printf("reading the font %.1f ms, drawing the rows alone %.1f ms\n", read_ms, draw_ms);
    std::printf("%6s %-13s %12s %10s %9s\n", "level", "strategy", "writing ms", "MB", "vs raw");
    // The packings take turns, run after run, so that a change in the
    // machine's speed falls on all of them alike.
    std::vector<Packing> chosen;
    for (const Packing &packing : packings) {
        if (only_level < 0 || (packing.level == only_level &&
                               (only_strategy < 0 || packing.strategy == only_strategy)))
            chosen.push_back(packing);
    }
    std::vector<std::vector<double>> times(chosen.size());
    std::vector<long> bytes(chosen.size());
    for (int run = 0; run < runs; ++run) {
        for (size_t k = 0; k < chosen.size(); ++k) {
            options.level = chosen[k].level;
            options.strategy = chosen[k].strategy;
            double start = cpu_seconds();
            bytes[k] = write_pages(source, plan, options);
            times[k].push_back(cpu_seconds() - start);
        }
    }
    double raw = plan.pixels / 4.0; // two bits a pixel
    for (size_t k = 0; k < chosen.size(); ++k) {
        std::sort(times[k].begin(), times[k].end());
        std::printf("%6d %-13s %12.1f %10.2f %8.1f%%\n", chosen[k].level, chosen[k].name,
                    times[k][times[k].size() / 2] * 1e3, bytes[k] / 1e6, 100.0 * bytes[k] / raw);
    }
    sheet_plan_free(&plan);
    font_free(font);
    return 0;
}
