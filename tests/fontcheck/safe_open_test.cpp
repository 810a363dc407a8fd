// How fontcheck opens what it reads: a folder's entries, swapped for pipes
// and links while -r walks it, never hang a run nor are read through a link
// the walk found; a pipe the user names waits for its writer.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "program_run.h"

namespace {

std::string probe_font() {
    return file_text(std::string(SOURCE_DIR) + "/samples/probe6x9.bdf");
}

size_t count_of(const std::string &text, const std::string &part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Puts what make creates at a scratch name in place of path, in one rename;
// the scratch name has no font suffix, so the walk passes over it.
template <typename Make>
void swap_in(const std::string &path, const std::string &scratch, Make make) {
    unlink(scratch.c_str());
    if (make(scratch.c_str()) == 0)
        std::rename(scratch.c_str(), path.c_str());
}

TEST(SafeOpens, EntriesSwappedForPipesAndLinksNeitherHangTheWalkNorAreFollowed) {
    std::string dir = scratch_dir("safe-open");
    std::string fonts = dir + "/fonts", outside = dir + "/outside";
    ASSERT_EQ(mkdir(fonts.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((fonts + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((outside + "/folder").c_str(), 0755), 0);
    std::string font = probe_font();
    const int entries = 8;
    for (int i = 0; i < entries; ++i)
        write_file(fonts + "/font" + std::to_string(i) + ".bdf", font);
    write_file(fonts + "/sub/inside.bdf", font);
    // What a link would lead to: text no font of the folder holds, a pipe
    // no one writes, a folder of fonts.
    write_file(outside + "/leaked.bdf", "LEAKED\n");
    write_file(outside + "/folder/leaked.bdf", font);
    ASSERT_EQ(mkfifo((outside + "/pipe").c_str(), 0644), 0);
    std::string leaked = outside + "/leaked.bdf", pipe = outside + "/pipe";
    std::string folder = outside + "/folder";

    std::atomic<bool> stop(false);
    std::thread swapper([&] {
        std::string scratch = fonts + "/swap-scratch";
        for (unsigned turn = 0; !stop.load(); ++turn) {
            std::string entry = fonts + "/font" + std::to_string(turn % entries) + ".bdf";
            switch (turn / entries % 4) {
            case 0:
                swap_in(entry, scratch,
                        [&](const char *at) { return symlink(leaked.c_str(), at); });
                break;
            case 1:
                swap_in(entry, scratch, [](const char *at) { return mkfifo(at, 0644); });
                break;
            case 2:
                swap_in(entry, scratch, [&](const char *at) { return symlink(pipe.c_str(), at); });
                break;
            default:
                swap_in(entry, scratch, [&](const char *at) {
                    FILE *file = std::fopen(at, "wb");
                    if (file == nullptr)
                        return -1;
                    std::fwrite(font.data(), 1, font.size(), file);
                    return std::fclose(file);
                });
                break;
            }
            // The subfolder for a link to a folder outside, and back.
            std::string sub = fonts + "/sub", away = fonts + "/sub-away";
            if (turn % 16 == 0 && std::rename(sub.c_str(), away.c_str()) == 0) {
                // A link that cannot be made leaves the folder away a moment.
                if (symlink(folder.c_str(), sub.c_str()) == 0)
                    usleep(200);
                unlink(sub.c_str());
                std::rename(away.c_str(), sub.c_str());
            }
        }
    });

    // Each run, until the first that hangs or reads through a link.
    const int runs = 300;
    size_t checked = 0;
    std::string fault;
    for (int run = 0; run < runs && fault.empty(); ++run) {
        ProgramRun walk = run_shell(dir, "timeout 5 " + shell_quoted(FONTCHECK_PATH) + " -r fonts");
        if (walk.status == 124)
            fault = "run " + std::to_string(run) + " hung:\n" + walk.out;
        else if (walk.out.find("LEAKED") != std::string::npos)
            fault = "read through a link:\n" + walk.out;
        else if (walk.out.find("leaked") != std::string::npos)
            fault = "walked through a link:\n" + walk.out;
        checked += count_of(walk.out, ": ok: BDF 2.1");
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(fault, "");
    // The regular fonts were still checked while the others changed.
    EXPECT_GT(checked, static_cast<size_t>(runs));
}

TEST(SafeOpens, APipeTheUserNamesWaitsForItsWriterAndOneFoundIsPassedOver) {
    std::string dir = scratch_dir("safe-open");
    write_file(dir + "/font.bdf", probe_font());
    ASSERT_EQ(mkfifo((dir + "/named.bdf").c_str(), 0644), 0);
    ProgramRun named = run_shell(dir, "{ sleep 0.3; cat font.bdf > named.bdf; } & timeout 10 " +
                                          shell_quoted(FONTCHECK_PATH) + " named.bdf; wait");
    EXPECT_EQ(named.out, "named.bdf: ok: BDF 2.1, 75 glyphs, codes 0x0020-0x007a, 23 properties\n");
    EXPECT_EQ(named.status, 0);
    // Found by -r, with no writer: passed over at once.
    ProgramRun walk = run_shell(dir, "timeout 10 " + shell_quoted(FONTCHECK_PATH) + " -r .");
    EXPECT_EQ(walk.out, "./font.bdf: ok: BDF 2.1, 75 glyphs, codes 0x0020-0x007a, 23 properties\n");
    EXPECT_EQ(walk.status, 0);
}

} // namespace
