/*
 * Splits the sample into lines, passes the whole list through each edit in turn, and joins the
 * result with a line feed after every line.
 */
#include "sample_edits.h"

#include "program_run.h"

namespace {

std::vector<std::string> sample_lines() {
    std::string text = sample_text();
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

} // namespace

std::string sample_text() {
    return file_text(std::string(TESTS_SOURCE_DIR) + "/samples/probe6x9.bdf");
}

std::string edited_sample(const std::vector<Edit> &edits) {
    std::vector<std::string> lines = sample_lines();
    for (const Edit &e : edits) {
        std::vector<std::string> out;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string &line = lines[i];
            bool here = e.line == i + 1;
            bool begins = e.line == 0 && line.rfind(e.text, 0) == 0;
            if ((e.kind == DELETE && here) || (e.kind == DELETE_EVERY && begins))
                continue;
            if (e.kind == INSERT && here)
                out.push_back(e.text);
            // An insertion falls through to here, so the original line follows the new text.
            out.push_back(e.kind == REPLACE && here ? e.text : line);
            if (e.kind == BLANK_AFTER && begins)
                out.push_back("");
        }
        lines = out;
    }
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}
