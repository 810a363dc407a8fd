// Crafted inputs through both programs, from the file and, where it matters,
// from a pipe: each must end as expected, print at most 256 MiB + 1024 x its
// size as stored, and peak at no more than 64 MiB + 16 x that size. The files
// expand to up to a gigabyte, so each is made where the test runs it.
//
// Output is counted as it arrives, never kept; the peak is the child's
// resident high-water mark as the kernel accounts it. There is no bound on
// time: the bounds on memory and output bound the work.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const uint64_t mib = uint64_t(1) << 20;

enum Program { TEXTPROBE, BINPROBE };

const char *program_name(Program program) {
    return program == TEXTPROBE ? "textprobe" : "binprobe";
}

const char *program_path(Program program) {
    return program == TEXTPROBE ? TEXTPROBE_PATH : BINPROBE_PATH;
}

const char *const too_large = "compressed data too large\n";

// What a run may show. A read file begins its report with report_start and
// prints nothing on standard error; a refused one prints exactly refusal
// (binprobe's explanation, or nothing) and the program's failure line. Each is
// null where that outcome would be wrong.
struct CraftedCase {
    const char *file;
    Program program;
    bool pipe_too;
    const char *report_start;
    const char *refusal;
};

void PrintTo(const CraftedCase &c, std::ostream *os) {
    *os << c.file << " through " << program_name(c.program);
}

CraftedCase refused(const char *file, Program program, const char *out, bool pipe_too = false) {
    return {file, program, pipe_too, nullptr, out};
}

CraftedCase reported(const char *file, Program program, const char *font_line_start,
                     bool pipe_too = false) {
    return {file, program, pipe_too, font_line_start, nullptr};
}

// For a file whose reading ends right at its memory budget: how far the budget
// goes depends on how the allocator sizes blocks, which differs in sanitizer
// builds.
CraftedCase reported_or_refused(const char *file, Program program, const char *font_line_start,
                                const char *out) {
    return {file, program, false, font_line_start, out};
}

bool begins_with(const std::string &text, const char *start) {
    return text.compare(0, std::strlen(start), start) == 0;
}

const CraftedCase cases[] = {
    // Built like the attacks they repeat: they expand far beyond what their
    // stored size allows.
    refused("short-rows-99k.bdf.gz", TEXTPROBE, ""),
    refused("short-rows-1m.bdf.gz", TEXTPROBE, ""),
    refused("shared-glyph-99k.pcf.gz", BINPROBE, too_large),
    refused("shared-glyph-1m.pcf.gz", BINPROBE, too_large),
    refused("huge-encodings-1m.pcf.gz", BINPROBE, too_large),
    refused("zero-directory-1m.pcf.gz", BINPROBE, too_large),
    refused("zeros-1m.gz", TEXTPROBE, ""),
    refused("zeros-1m.gz", BINPROBE, too_large),
    // 72 bytes that claim four tables of 1 GiB, from a pipe as well.
    refused("four-huge-tables.pcf", BINPROBE, "failed to alloc. data block\n", true),
    // A font and zeros that expand to just what the stored size allows, and
    // one byte more.
    reported("expands-to-allowance.pcf.gz", BINPROBE, "Crafted : col ", true),
    refused("expands-past-allowance.pcf.gz", BINPROBE, too_large, true),

    // Expanding to what their stored size allows: read, or refused once the
    // budget or an allowance runs out.
    reported("short-rows-fit-1m.bdf.gz", TEXTPROBE, "Crafted : col "),
    // A few kilobytes of short rows: glyphs filling what the bytes read allow
    // would print past the output bound and are refused; glyphs within what
    // the stored size allows are read.
    refused("short-rows-fit-small.bdf.gz", TEXTPROBE, ""),
    reported("short-rows-fit-output.bdf.gz", TEXTPROBE, "Crafted : col "),
    // One glyph under many codes, expanded as far as the file may: the copies
    // pass the glyph bitmap allowance, and the font fails rather than be
    // reported without them.
    refused("shared-glyph-fit-1m.pcf.gz", BINPROBE, "bad size in Bitmaps\n", true),
    refused("zero-directory-fit-1m.pcf.gz", BINPROBE, "no Property Block\n", true),
    // Entries of a type never read take no memory, however many there are.
    refused("zero-directory-fit-8m.pcf.gz", BINPROBE, "no Property Block\n", true),
    reported("shared-names-fit-1m.pcf.gz", BINPROBE, "(null) : col "),
    reported("shared-names-fit-8m.pcf.gz", BINPROBE, "(null) : col "),
    reported("fragmenting-glyphs-fit-1m.bdf.gz", TEXTPROBE, "Crafted : col "),
    // Its glyphs take all but a few percent of the budget.
    reported_or_refused("fragmenting-glyphs-fit-8m.bdf.gz", TEXTPROBE, "Crafted : col ", ""),
    reported("zero-width-fit-1m.bdf.gz", TEXTPROBE, "Crafted : col "),
    // Short property lines that take more than their allowance, counted on
    // the bytes read: refused whatever the stored size and the build.
    refused("many-properties-400k.bdf.gz", TEXTPROBE, "", true),
    refused("many-properties-3200k.bdf.gz", TEXTPROBE, ""),
    refused("counted-properties-1500k.bdf.gz", TEXTPROBE, ""),
    reported("short-rows-plain.bdf", TEXTPROBE, "Crafted : col ", true),
};

// What one run printed and cost.
struct Measured {
    std::string out_start; // the first bytes of standard output
    uint64_t out_bytes = 0;
    std::string err;
    int status = -1; // exit status, or -1 when the program did not exit
    uint64_t peak_bytes = 0;
};

void close_if_open(int &fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// Runs program with args in dir, standard input the file at stdin_path
// written into a pipe, or empty when there is none. Standard output is counted
// while it is read, and its first 64 KiB kept.
Measured run_measured(const char *program, const std::string &dir,
                      const std::vector<std::string> &args, const std::string &stdin_path = "") {
    Measured run;
    bool through_pipe = !stdin_path.empty();
    int out[2], err[2], in[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 ||
        (through_pipe && pipe2(in, O_CLOEXEC) != 0)) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return run;
    }
    std::vector<char *> argv = {const_cast<char *>(program)};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int input = through_pipe ? in[0] : open("/dev/null", O_RDONLY);
        if (chdir(dir.c_str()) != 0 || input < 0 || dup2(input, 0) < 0 || dup2(out[1], 1) < 0 ||
            dup2(err[1], 2) < 0)
            _exit(126);
        execv(program, argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    close_if_open(in[0]);
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        close(out[0]);
        close(err[0]);
        close_if_open(in[1]);
        return run;
    }

    int source = through_pipe ? open(stdin_path.c_str(), O_RDONLY) : -1;
    EXPECT_TRUE(!through_pipe || source >= 0) << "cannot read " << stdin_path;
    if (in[1] >= 0)
        fcntl(in[1], F_SETFL, O_NONBLOCK);
    std::vector<char> block(1 << 16);
    std::string pending; // read from the file, not yet taken by the pipe
    int out_fd = out[0], err_fd = err[0];
    while (out_fd >= 0 || err_fd >= 0) {
        if (in[1] >= 0 && pending.empty()) {
            ssize_t got = source >= 0 ? read(source, block.data(), block.size()) : 0;
            if (got <= 0)
                close_if_open(in[1]); // the whole file is in the pipe
            else
                pending.assign(block.data(), static_cast<size_t>(got));
        }
        pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {in[1], POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            ADD_FAILURE() << "poll: " << std::strerror(errno);
            break;
        }
        if (fds[0].revents != 0) {
            ssize_t got = read(out_fd, block.data(), block.size());
            if (got <= 0) {
                close_if_open(out_fd);
            } else {
                run.out_bytes += static_cast<uint64_t>(got);
                if (run.out_start.size() < block.size())
                    run.out_start.append(block.data(), static_cast<size_t>(got));
            }
        }
        if (fds[1].revents != 0) {
            ssize_t got = read(err_fd, block.data(), block.size());
            if (got <= 0)
                close_if_open(err_fd);
            else if (run.err.size() < block.size())
                run.err.append(block.data(), static_cast<size_t>(got));
        }
        if (fds[2].revents != 0) {
            ssize_t put = write(in[1], pending.data(), pending.size());
            if (put > 0)
                pending.erase(0, static_cast<size_t>(put));
            else if (errno != EAGAIN)
                close_if_open(in[1]); // the program stopped reading
        }
    }
    close_if_open(in[1]);
    close_if_open(source);

    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peak_bytes = static_cast<uint64_t>(usage.ru_maxrss) * 1024;
    } else {
        ADD_FAILURE() << "wait4: " << std::strerror(errno);
    }
    return run;
}

class CraftedInputs : public testing::TestWithParam<CraftedCase> {
  protected:
    static void SetUpTestSuite() {
        // A program that stops reading a pipe must not end the test.
        signal(SIGPIPE, SIG_IGN);
    }
    void SetUp() override {
        dir = testing::TempDir() + "crafted_" + std::to_string(getpid());
        fs::remove_all(dir);
        ASSERT_TRUE(fs::create_directories(dir));
    }
    void TearDown() override {
        fs::remove_all(dir);
    }
    std::string dir;
};

TEST_P(CraftedInputs, EndAsExpectedWithinTheirBounds) {
    const CraftedCase &c = GetParam();
    Measured made = run_measured(CRAFTED_GENERATOR_PATH, dir, {".", c.file});
    ASSERT_EQ(made.status, 0) << made.err;
    std::string path = dir + "/" + c.file;
    ASSERT_TRUE(fs::exists(path)) << "the generator makes no " << c.file;
    uint64_t stored = fs::file_size(path);
    uint64_t output_bound = 256 * mib + 1024 * stored;
    uint64_t peak_bound = 64 * mib + 16 * stored;

    for (bool through_pipe : {false, true}) {
        if (through_pipe && !c.pipe_too)
            continue;
        SCOPED_TRACE(through_pipe ? "from a pipe" : "from the file");
        Measured run = through_pipe
                           ? run_measured(program_path(c.program), dir, {"/dev/stdin"}, path)
                           : run_measured(program_path(c.program), dir, {c.file});
        EXPECT_EQ(run.status, 0);
        std::string failure = std::string("failed to get ") +
                              (c.program == TEXTPROBE ? "BDF" : "PCF") + " font in " +
                              (through_pipe ? "/dev/stdin" : c.file) + "\n";
        bool was_reported = run.err.empty() && c.report_start != nullptr &&
                            begins_with(run.out_start, c.report_start);
        bool was_refused = run.err == failure && c.refusal != nullptr && run.out_start == c.refusal;
        EXPECT_TRUE(was_reported || was_refused)
            << "expected " << (c.report_start != nullptr ? "a report" : "")
            << (c.report_start != nullptr && c.refusal != nullptr ? " or " : "")
            << (c.refusal != nullptr ? "a refusal" : "") << "\nstandard error: " << run.err
            << "\noutput begins: " << run.out_start.substr(0, 200);
        EXPECT_LE(run.out_bytes, output_bound);
#if CRAFTED_PEAK_CHECKED
        EXPECT_LE(run.peak_bytes, peak_bound) << "stored size " << stored;
#else
        (void)peak_bound; // sanitizers keep memory of their own
#endif
    }
}

std::string case_name(const testing::TestParamInfo<CraftedCase> &info) {
    std::string name = std::string(info.param.file) + "_" + program_name(info.param.program);
    for (char &ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, CraftedInputs, testing::ValuesIn(cases), case_name);

// Every file the generator makes is run here, with the programs and the ways
// of reading it that the generator names for it, and no other.
TEST(CraftedInputList, MatchesTheGenerator) {
    Measured listed = run_measured(CRAFTED_GENERATOR_PATH, ".", {"--list"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::set<std::tuple<std::string, std::string, std::string>> from_generator, from_table;
    std::istringstream lines(listed.out_start);
    std::string file, programs, via;
    while (lines >> file >> programs >> via) {
        std::istringstream each(programs);
        for (std::string program; std::getline(each, program, ',');)
            from_generator.insert({file, program, via});
    }
    for (const CraftedCase &c : cases)
        from_table.insert({c.file, program_name(c.program), c.pipe_too ? "file,pipe" : "file"});
    EXPECT_EQ(from_generator, from_table);
}

} // namespace
