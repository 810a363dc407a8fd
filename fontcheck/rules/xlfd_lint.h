// The fields of an XLFD font name against the properties that give them again.
#pragma once

#include <cstddef>
#include <cstdint>

struct FileFindings;

enum XlfdField {
    XLFD_PIXEL_SIZE,
    XLFD_POINT_SIZE,
    XLFD_RESOLUTION_X,
    XLFD_RESOLUTION_Y,
    XLFD_SPACING,
    XLFD_AVERAGE_WIDTH,
    XLFD_CHARSET_REGISTRY,
    XLFD_CHARSET_ENCODING,
    XLFD_FIELDS
};

// One property as a font gives it: a string (text, without its quotes) or an
// integer, and the line it stands on (0 for a binary font).
struct XlfdProperty {
    bool present;
    bool is_string;
    const char *text;
    size_t length;
    int64_t value;
    uint64_t line;
};

// The field a property name stands for, or -1.
int xlfd_field_of(const char *name, size_t length);

// Warns of each field of the name (an XLFD name of 14 fields; other names are
// let be) that differs from its property. line is where the name stands.
void lint_xlfd(const char *name, size_t length, uint64_t line,
               const XlfdProperty properties[XLFD_FIELDS], FileFindings *findings);
