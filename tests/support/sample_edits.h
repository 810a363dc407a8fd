// samples/probe6x9.bdf with lines deleted, replaced or added: the fixtures
// of fontcheck's faults, lint and fixes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum EditKind {
    DELETE,       // the line
    REPLACE,      // the line by text
    INSERT,       // text before the line
    DELETE_EVERY, // every line that begins with text
    BLANK_AFTER,  // a blank line after every line that begins with text
};

struct Edit {
    EditKind kind;
    size_t line; // counted from 1; 0 for the kinds that match a beginning
    std::string text;
};

// The text of samples/probe6x9.bdf.
std::string sample_text();

// samples/probe6x9.bdf with the edits made, each on the lines as the edits
// before it left them.
std::string edited_sample(const std::vector<Edit> &edits);
