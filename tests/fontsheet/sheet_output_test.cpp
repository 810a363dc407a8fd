// How images leave: the default names, standard output, a pipe or standard
// input as the font, refusals, and every way a write can fail, which must
// leave no half-written file behind.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <set>
#include <string>

#include "allocation_failures.h"
#include "program_run.h"
#include "sheet_test_support.h"

namespace {

const std::string samples = std::string(SOURCE_DIR) + "/samples/";

// A set compares without regard to order, which matters because readdir promises none. A folder
// that cannot be opened gives an empty set, the same as an empty folder.
std::set<std::string> files_in(const std::string &dir) {
    std::set<std::string> names;
    DIR *folder = opendir(dir.c_str());
    if (folder == nullptr)
        return names;
    while (dirent *entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    closedir(folder);
    return names;
}

std::string fresh_dir(const std::string &name) {
    std::string dir = scratch_dir(name);
    // Tests compare the whole contents of the folder, so files of an earlier run must go. The
    // second pattern takes hidden files but matches neither . nor .. itself.
    run_shell(dir, "rm -rf ./* ./.[!.]*");
    return dir;
}

TEST(SheetOutput, EachFontGetsItsBaseNameHere) {
    std::string dir = fresh_dir("sheet_names");
    // The sample's bytes are copied unchanged under a .gz name. The expected copy.png shows that
    // both endings come off the name, while probe-unicode.pcf loses just one.
    write_file(dir + "/copy.pcf.gz", file_text(samples + "probe6x9.pcf"));
    ProgramRun run =
        run_program(fontsheet_path, dir,
                    {samples + "probe6x9.bdf", samples + "probe-unicode.pcf", "copy.pcf.gz"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The names are printed in the order of the arguments, one line for each image written.
    EXPECT_EQ(run.out, "probe6x9.png\nprobe-unicode.png\ncopy.png\n");
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"copy.pcf.gz", "probe6x9.png",
                                                    "probe-unicode.png", "copy.png"}));
}

TEST(SheetOutput, StandardOutputPipesAndStandardInputGiveTheSameImage) {
    std::string dir = fresh_dir("sheet_streams");
    std::string font = samples + "probe6x9.pcf";
    // Every form below is compared with this image, so the test stops here if it cannot be made.
    ASSERT_EQ(run_program(fontsheet_path, dir, {font, "-o", "file.png"}).status, 0);
    std::string from_file = file_text(dir + "/file.png");
    // The title names the font file, so each form is given the same name.
    struct {
        const char *how;
        std::string command;
        bool same_bytes; // the font named as for file.png: the very same image
    } forms[] = {
        {"to standard output",
         "F=" + shell_quoted(font) + "; S=" + shell_quoted(fontsheet_path) +
             "; \"$S\" \"$F\" -o - > out.png",
         true},
        {"/dev/stdout",
         "F=" + shell_quoted(font) + "; S=" + shell_quoted(fontsheet_path) +
             "; \"$S\" \"$F\" -o /dev/stdout | cat > out.png",
         true},
        {"standard input",
         "cp " + shell_quoted(font) + " f.pcf; " + shell_quoted(fontsheet_path) +
             " - -o out.png < f.pcf",
         false},
        {"a pipe",
         "gzip -c " + shell_quoted(font) + " | " + shell_quoted(fontsheet_path) +
             " /dev/stdin -o out.png",
         false},
    };
    for (const auto &form : forms) {
        ProgramRun run = run_shell(dir, form.command);
        ASSERT_EQ(run.status, 0) << form.how << ": " << run.err;
        // The last two forms reach the program under another name, which changes the title, so
        // their bytes may differ from the file's.
        if (form.same_bytes) {
            EXPECT_TRUE(file_text(dir + "/out.png") == from_file) << form.how;
        }
        DecodedImage expected = decode_png_bytes(from_file);
        DecodedImage got = decode_png(dir + "/out.png");
        // The heights must agree before the pixels are compared, since the loop below reads the
        // same rows from both images.
        ASSERT_EQ(got.height, expected.height) << form.how;
        // Below the title, which names the file as given and may make the
        // image wider, the pixels agree.
        size_t title = 0;
        // The first frame-coloured pixel in reading order marks the end of the title. Its index
        // divided by the width is its row: index 1250 in an image 600 wide is row 2.
        while (title < got.pixels.size() && got.pixels[title] != COLOUR_FRAME)
            ++title;
        // A longer name in the title can widen one image, so only the columns that both have are
        // compared.
        int32_t width = std::min(got.width, expected.width);
        int differ = 0;
        for (int32_t y = static_cast<int32_t>(title / got.width); y < got.height; ++y)
            for (int32_t x = 0; x < width; ++x)
                differ += got.at(x, y) != expected.at(x, y);
        EXPECT_EQ(differ, 0) << form.how;
    }
}

TEST(SheetOutput, ATerminalGetsNoImage) {
    std::string dir = fresh_dir("sheet_tty");
    ProgramRun check = run_shell(dir, "command -v script");
    // Without script there is no terminal to offer, and the test is skipped instead of failing.
    if (check.status != 0)
        GTEST_SKIP() << "no script(1) to give the program a terminal";
    // The command is quoted twice, because script passes it to a second shell, which takes off the
    // inner quotes. The -e option makes script return the program's own exit status.
    ProgramRun run =
        run_shell(dir, "script -qec " +
                           shell_quoted(shell_quoted(fontsheet_path) + " " +
                                        shell_quoted(samples + "probe6x9.bdf") + " -o -") +
                           " /dev/null");
    EXPECT_EQ(run.status, 2);
    // A terminal carries standard output and standard error together, so the message is looked for
    // in run.out.
    EXPECT_NE(run.out.find("will not write an image to a terminal"), std::string::npos) << run.out;
    // The signature of a PNG file contains these three letters, so their absence shows that no
    // image was begun.
    EXPECT_EQ(run.out.find("PNG"), std::string::npos);
}

TEST(SheetOutput, ARefusedFontWritesNoImageAndSaysWhy) {
    std::string dir = fresh_dir("sheet_refused");
    std::string good = file_text(samples + "probe6x9.bdf");
    std::string blank = good;
    size_t at = blank.find("STARTPROPERTIES");
    std::string line = std::to_string(std::count(blank.begin(), blank.begin() + at, '\n') + 1);
    blank.insert(at, "\n");
    write_file(dir + "/blank.bdf", blank);
    // The first 200 bytes keep the start of the PCF, so the file is still taken for one, but its
    // data is cut off.
    std::string cut = file_text(samples + "probe6x9.pcf").substr(0, 200);
    write_file(dir + "/cut.pcf", cut);
    // The probe is run on the same file, so that its words need not be repeated here. What it
    // prints on either stream has to turn up on fontsheet's standard error.
    ProgramRun binprobe = run_program(BINPROBE_PATH, dir, {"cut.pcf"});
    ProgramRun run =
        run_program(fontsheet_path, dir, {"blank.bdf", "cut.pcf", samples + "probe6x9.pcf"});
    // A refused font gives status 1 and does not stop the run, unlike bad options or failed
    // writes, which give 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "probe6x9.png\n"); // the good font after them is still drawn
    // The probes' lines, then the reason with fontcheck's hint.
    std::string expected_bdf = "failed to get BDF font in blank.bdf\n"
                               "blank.bdf:" +
                               line +
                               ": expected a STARTPROPERTIES line, found an empty line "
                               "(fontcheck blank.bdf tells more)\n";
    EXPECT_EQ(run.err.substr(0, expected_bdf.size()), expected_bdf);
    // Messages come in the order of the arguments, so what follows the text for blank.bdf belongs
    // to cut.pcf.
    std::string pcf_part = run.err.substr(expected_bdf.size());
    EXPECT_EQ(pcf_part.substr(0, binprobe.out.size()), binprobe.out);
    EXPECT_NE(pcf_part.find(binprobe.err), std::string::npos) << pcf_part;
    EXPECT_NE(pcf_part.find("(fontcheck cut.pcf tells more)\n"), std::string::npos);
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"blank.bdf", "cut.pcf", "probe6x9.png"}));
}

TEST(SheetOutput, AFailedWriteSaysWhyExitsTwoAndLeavesNoFile) {
    std::string dir = fresh_dir("sheet_fail");
    std::string font = shell_quoted(samples + "probe6x9.bdf");
    std::string program = shell_quoted(fontsheet_path);
    // This file is the target of the case cut short below, so a failed write must also leave an
    // earlier image as it was.
    write_file(dir + "/kept.png", "the earlier image");
    // In the case cut short, ignoring XFSZ makes the write return an error; by default the signal
    // would end the program before it could say why. Scale 16 makes the image too large for the
    // limit.
    struct {
        const char *what;
        std::string command;
        const char *reason;
    } cases[] = {
        {"no such folder", program + " " + font + " -o no/such/x.png", "No such file or directory"},
        {"a full device", program + " " + font + " -o /dev/full", "No space left on device"},
        // A file size limit makes the write fail part way, as a full disk does.
        {"a file cut short",
         "trap '' XFSZ; ulimit -f 2; " + program + " --scale 16 " + font + " -o kept.png",
         "File too large"},
        {"a folder", program + " " + font + " -o .", "Is a directory"},
    };
    for (const auto &c : cases) {
        ProgramRun run = run_shell(dir, c.command);
        EXPECT_EQ(run.status, 2) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.what;
        // The folder must hold kept.png and nothing else after each case, so a temporary file left
        // behind fails the test too.
        EXPECT_EQ(files_in(dir), std::set<std::string>{"kept.png"}) << c.what;
        EXPECT_EQ(file_text(dir + "/kept.png"), "the earlier image") << c.what;
    }
}

TEST(SheetOutput, BadOptionsExitTwo) {
    std::string font = samples + "probe6x9.bdf";
    // Scale 17 is one above the 16 that other tests use, and U+10000 is one past 0xffff. The empty
    // list gives no font at all, and the last case an option without its value.
    std::vector<std::vector<std::string>> cases = {
        {"--scale", "0", font},
        {"--scale=17", font},
        {"--scale", "2x", font},
        {"--columns", "0", font},
        {"--columns=257", font},
        {"--range", "0x5a-0x41", font},
        {"--range=U+10000", font},
        {"--range", "-5", font},
        {"--bogus", font},
        {font, font, "-o", "x.png"},
        {},
        {"--text", "x", "--diff", font, font},
        {"--scale"},
    };
    std::string dir = fresh_dir("sheet_usage");
    for (const auto &args : cases) {
        ProgramRun run = run_program(fontsheet_path, dir, args);
        EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
        EXPECT_NE(run.err.find("Try 'fontsheet --help'"), std::string::npos) << run.err;
    }
    // One check after the loop covers all the cases, including the one that names x.png.
    EXPECT_EQ(files_in(dir), std::set<std::string>{});
}

TEST(SheetOutput, HelpAndVersion) {
    ProgramRun help = run_program(fontsheet_path, ".", {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char *option : {"--scale", "--columns", "--range", "--no-guides", "--text",
                               "--text-only", "--diff", "--output", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    ProgramRun version = run_program(fontsheet_path, ".", {"--version"});
    EXPECT_EQ(version.status, 0);
    // The 11 is the length of "fontsheet 0", so the rest of the version number may change freely.
    EXPECT_EQ(version.out.substr(0, 11), "fontsheet 0");
}

} // namespace

namespace {

// Each allocation of planning and writing a sheet (the plan's strips, the
// band, libpng's own blocks) made to fail in turn: the write then fails
// cleanly, with nothing left allocated, and every run that gets through
// writes the same image as one without failures.
TEST(SheetOutput, EveryAllocationFailureEndsTheWriteCleanly) {
    std::string path = samples + "probe-unicode.bdf";
    FontPtr font = read_font_file(path);
    SheetSource source = {font.get(), nullptr, nullptr, 0, "probe-unicode.bdf", nullptr};
    SheetOptions options;
    // The two bytes after A are the UTF-8 form of U+03B1, so the text goes beyond ASCII.
    options.text = "A\xce\xb1";
    std::string expected;
    std::string written;
    // One complete attempt, run again for each failure. It clears written first, so an empty
    // string afterwards means that the attempt failed at some point.
    auto run = [&]() {
        written.clear();
        SheetPlan plan;
        // A failed sheet_plan returns at once, without sheet_plan_free; whatever it had allocated
        // must already be released, or the attempt would leave memory behind.
        if (!sheet_plan(source, options, &plan))
            return;
        char *bytes = nullptr;
        size_t size = 0;
        FILE *file = open_memstream(&bytes, &size);
        int error = 0;
        bool ok = sheet_write_page(source, plan, options, 0, file, &error);
        // The stream must be closed before bytes and size are read, because open_memstream brings
        // them up to date only on a flush or close. The buffer then belongs to the caller, who
        // frees it whether the write succeeded or not.
        std::fclose(file);
        if (ok)
            written.assign(bytes, size);
        std::free(bytes);
        sheet_plan_free(&plan);
    };
    // The first attempt runs without failures. It gives both the number of allocations to go
    // through and the image to compare with.
    long count = allocations_of([&]() {
        run();
        expected = written;
    });
    ASSERT_GT(count, 3);
    ASSERT_FALSE(expected.empty());
    fail_each_allocation(count, run, [&](long n) {
        // An attempt may survive a failed allocation, but then its image must be complete and
        // equal to the expected one.
        if (!written.empty()) {
            EXPECT_EQ(written, expected) << "allocation " << n;
        }
    });
}

TEST(SheetOutput, PagesCannotGoToStandardOutput) {
    std::string dir = fresh_dir("sheet_pages_stdout");
    std::string text = "STARTFONT 2.1\nFONT t\nSIZE 9 75 75\nFONTBOUNDINGBOX 8 16 0 -4\n"
                       "STARTPROPERTIES 2\nFONT_ASCENT 12\nFONT_DESCENT 4\nENDPROPERTIES\n"
                       "CHARS 300\n";
    // Each glyph is a single pixel, since hex 80 sets just the leftmost bit. The height comes from
    // their number: one column at scale 16 needs a row for every code shown.
    for (int code = 0; code < 300; ++code)
        text += "STARTCHAR g\nENCODING " + std::to_string(code) +
                "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n";
    write_file(dir + "/tall.bdf", text + "ENDFONT\n");
    ProgramRun run = run_shell(dir, shell_quoted(fontsheet_path) +
                                        " --columns 1 --scale 16 tall.bdf -o - > out");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("the picture takes 2 pages, which standard output cannot hold apart"),
              std::string::npos)
        << run.err;
    // The shell creates out before the program starts, so it exists, and it must stay empty: the
    // refusal comes before the first byte is written.
    EXPECT_EQ(file_text(dir + "/out"), "");
}

} // namespace
