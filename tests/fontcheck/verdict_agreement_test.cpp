// fontcheck's verdict is the probes' verdict: over every sample, fixture and
// regression file, and over mutated copies of the fonts among them, fontcheck
// refuses exactly the files on which the probe for their format prints its
// failure line, with the probe's own reason (binary fonts) or at a line that
// holds what fontcheck says it found there (text fonts).
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "program_run.h"

namespace {

std::string source(const std::string &path) {
    return std::string(SOURCE_DIR) + "/" + path;
}

// Every regular file under dir, recursively, in name order.
void list_files(const std::string &dir, std::vector<std::string> *files) {
    DIR *handle = opendir(dir.c_str());
    ASSERT_NE(handle, nullptr) << dir;
    std::vector<std::string> names;
    while (dirent *entry = readdir(handle)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(handle);
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        std::string path = dir + "/" + name;
        struct stat status;
        if (stat(path.c_str(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode))
            list_files(path, files);
        else if (S_ISREG(status.st_mode))
            files->push_back(path);
    }
}

// The bytes as the programs see them: a gzip file expanded.
std::string expanded(const std::string &bytes) {
    if (bytes.size() < 2 || bytes[0] != '\x1f' || bytes[1] != '\x8b')
        return bytes;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return bytes;
    std::string out;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    char chunk[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - z.avail_out);
    }
    inflateEnd(&z);
    return out;
}

bool is_pcf(const std::string &bytes) {
    return expanded(bytes).compare(0, 4,
                                   "\x01"
                                   "fcp") == 0;
}

// Physical line number of a file's text (1 is the first), without its line
// end, or "" beyond the last line.
std::string physical_line(const std::string &text, uint32_t number) {
    size_t start = 0;
    for (uint32_t line = 1; line < number; ++line) {
        start = text.find('\n', start);
        if (start == std::string::npos)
            return "";
        ++start;
    }
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    size_t cr = line.find('\r');
    return cr == std::string::npos ? line : line.substr(0, cr);
}

// The quoted text of fontcheck's "found "..."" undone: escapes back to bytes,
// and a trailing "..." (the cut) reported in cut.
std::string unquoted(const std::string &quoted, bool *cut) {
    std::string text;
    for (size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 1 < quoted.size()) {
            if (quoted[i + 1] == 'x' && i + 3 < quoted.size()) {
                text += static_cast<char>(std::stoi(quoted.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else {
                text += quoted[++i];
            }
        } else {
            text += quoted[i];
        }
    }
    *cut = text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0;
    if (*cut)
        text.resize(text.size() - 3);
    return text;
}

// Runs the probe for the file's format and fontcheck on it, and checks that
// they agree. Returns whether the file was refused.
bool expect_agreement(const std::string &dir, const std::string &name, const std::string &bytes) {
    SCOPED_TRACE(name);
    bool pcf = is_pcf(bytes);
    ProgramRun probe = run_program(pcf ? BINPROBE_PATH : TEXTPROBE_PATH, dir, {name});
    ProgramRun check = run_program(FONTCHECK_PATH, dir, {"--", name});
    std::string failure =
        std::string(pcf ? "failed to get PCF font in " : "failed to get BDF font in ") + name +
        "\n";
    bool probe_refused = probe.err.find(failure) != std::string::npos;
    bool check_refused = check.status == 1;
    EXPECT_EQ(check_refused, probe_refused) << check.out;
    EXPECT_TRUE(check.status == 0 || check.status == 1) << check.out << check.err;
    if (!probe_refused || !check_refused)
        return probe_refused;

    size_t error_at = check.out.find(": error: ");
    EXPECT_NE(error_at, std::string::npos) << check.out;
    if (error_at == std::string::npos)
        return true;
    std::string error_line = check.out.substr(error_at + 9);
    error_line = error_line.substr(0, error_line.find('\n'));
    if (pcf) {
        // The probe's last line on standard output is its reason; fontcheck
        // gives the same reason first. A refusal without a line (memory ran
        // out) has no reason to compare.
        std::string out = probe.out;
        if (!out.empty() && out.back() == '\n')
            out.pop_back();
        std::string reason =
            out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
        if (!reason.empty() && reason.find(" : col ") == std::string::npos) {
            EXPECT_EQ(error_line.compare(0, reason.size(), reason), 0)
                << "probe: " << reason << "\nfontcheck: " << error_line;
        }
        return true;
    }
    // A text font: what fontcheck found is the physical line it names.
    std::string head = check.out.substr(0, error_at);
    size_t colon = head.rfind(':');
    if (colon == std::string::npos || head.substr(0, colon) != name)
        return true; // no line: a refusal of the whole file (compressed data)
    uint32_t line = static_cast<uint32_t>(std::stoul(head.substr(colon + 1)));
    std::string text = expanded(bytes);
    size_t found = error_line.find("found \"");
    std::string actual = physical_line(text, line);
    if (found != std::string::npos) {
        bool cut = false;
        size_t end = error_line.find('"', found + 7);
        while (end != std::string::npos && error_line[end - 1] == '\\')
            end = error_line.find('"', end + 1);
        std::string shown = unquoted(error_line.substr(found + 7, end - found - 7), &cut);
        if (error_line.find("the rest of a line of more than 511") != std::string::npos)
            EXPECT_NE(actual.find(shown, 511), std::string::npos) << actual;
        else if (cut)
            EXPECT_EQ(actual.compare(0, shown.size(), shown), 0) << actual;
        else
            EXPECT_EQ(shown, actual);
    } else if (error_line.find("found an empty line") != std::string::npos) {
        EXPECT_EQ(actual, "");
    } else if (error_line.find("line end of a line of 511") != std::string::npos) {
        EXPECT_GE(actual.size(), 511u);
    }
    return true;
}

std::vector<std::string> every_file() {
    std::vector<std::string> files;
    list_files(source("samples"), &files);
    list_files(source("tests/fixtures"), &files);
    return files;
}

TEST(VerdictAgreement, OnEverySampleAndFixture) {
    std::string dir = scratch_dir("verdicts");
    int refused = 0;
    int files = 0;
    for (const std::string &path : every_file()) {
        std::string bytes = file_text(path);
        write_file(dir + "/font", bytes);
        refused += expect_agreement(dir, "font", bytes) ? 1 : 0;
        ++files;
    }
    // Both verdicts occur, so the agreement is not that of a constant.
    EXPECT_GT(refused, 10);
    EXPECT_LT(refused, files - 10);
}

// Small damage of the kinds real files suffer, drawn from a fixed sequence.
struct Mutator {
    uint32_t state;
    uint32_t next(uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return bound == 0 ? 0 : (state >> 8) % bound;
    }
    std::string mutate(const std::string &bytes, bool text) {
        std::string out = bytes;
        if (out.empty())
            return out;
        switch (next(text ? 4 : 3)) {
        case 0: // one byte changed
            out[next(static_cast<uint32_t>(out.size()))] = static_cast<char>(next(256));
            break;
        case 1: // cut short
            out.resize(next(static_cast<uint32_t>(out.size())));
            break;
        case 2: // a 32-bit value overwritten, as a damaged count or offset
        {
            size_t at = next(static_cast<uint32_t>(out.size()));
            for (size_t i = at; i < at + 4 && i < out.size(); ++i)
                out[i] = static_cast<char>(next(4) == 0 ? 0xff : next(256));
            break;
        }
        case 3: // a line deleted or doubled
        {
            size_t start = out.find('\n', next(static_cast<uint32_t>(out.size())));
            if (start == std::string::npos)
                break;
            size_t end = out.find('\n', start + 1);
            if (end == std::string::npos)
                break;
            std::string line = out.substr(start + 1, end - start);
            if (next(2) == 0)
                out.erase(start + 1, end - start);
            else
                out.insert(start + 1, line);
            break;
        }
        }
        return out;
    }
};

TEST(VerdictAgreement, OnMutatedFonts) {
    std::string dir = scratch_dir("verdicts");
    const char *fonts[] = {"samples/probe6x9.bdf",         "samples/probe-unicode.pcf",
                           "tests/fixtures/bdf/good.bdf",  "tests/fixtures/pcf/probe-p4-u4-Ll.pcf",
                           "tests/fixtures/pcf/probe.bdf", "tests/fixtures/pcf/probe-p2-u2-Ml.pcf"};
    Mutator mutator{2026};
    int refused = 0;
    int total = 0;
    for (const char *font : fonts) {
        std::string bytes = file_text(source(font));
        bool text = !is_pcf(bytes);
        for (int i = 0; i < 40; ++i) {
            std::string mutated = mutator.mutate(bytes, text);
            write_file(dir + "/mutated", mutated);
            refused += expect_agreement(dir, "mutated", mutated) ? 1 : 0;
            ++total;
        }
    }
    EXPECT_GT(refused, 20);
    EXPECT_LT(refused, total - 20);
}

} // namespace
