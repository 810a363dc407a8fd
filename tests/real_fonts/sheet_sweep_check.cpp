// Draws each font named in a list with fontsheet (every page, at the default
// scale) and compares every cell of the images, read back through libpng,
// with the glyph as binprobe's report prints it; pngcheck must find every
// image valid, and fontsheet must print nothing on standard error.
// Usage: sheet_sweep_check FONT_LIST SCRATCH_DIR
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "sheet_test_support.h"

namespace {

std::vector<std::string> fonts;
std::string scratch;

TEST(RealFontSheets, EveryCellHoldsItsGlyph) {
    ASSERT_FALSE(fonts.empty());
    for (const std::string &font : fonts) {
        SCOPED_TRACE(font);
        run_shell(scratch, "rm -f sheet*.png");
        ProgramRun run = run_program(fontsheet_path, scratch, {font, "-o", "sheet.png"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        FontPtr model = read_font_file(font);
        ASSERT_NE(model, nullptr);
        SheetSource source = {model.get(), nullptr, nullptr, 0, font.c_str(), nullptr};
        SheetOptions options;
        SheetPlan plan;
        ASSERT_TRUE(sheet_plan(source, options, &plan));
        auto glyphs = report_glyphs(probe_report(font));
        for (int32_t page = 0; page < plan.page_count; ++page) {
            char name[32];
            if (plan.page_count == 1)
                std::snprintf(name, sizeof name, "sheet.png");
            else
                std::snprintf(name, sizeof name, "sheet-%0*d.png", plan.page_count >= 100 ? 3 : 2,
                              page + 1);
            std::string path = scratch + "/" + name;
            ProgramRun check = run_program("pngcheck", scratch, {"-q", path});
            EXPECT_EQ(check.status, 0) << check.out;
            DecodedImage image = decode_png(path);
            ASSERT_EQ(image.height, sheet_page_height(plan, page)) << name;
            expect_cells_match(image, plan, page, glyphs);
        }
        sheet_plan_free(&plan);
        if (testing::Test::HasFailure())
            return; // the first font that fails is enough to look at
    }
}

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: sheet_sweep_check FONT_LIST SCRATCH_DIR\n");
        return 2;
    }
    std::ifstream list(argv[1]);
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
            fonts.push_back(line);
    scratch = argv[2];
    return RUN_ALL_TESTS();
}
