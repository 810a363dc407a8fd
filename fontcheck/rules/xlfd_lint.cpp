/*
 * Compares the last eight fields of a 14-field font name with the properties that repeat them, and
 * adds a finding for each pair that disagrees. xlfd_field_of turns a property's name into the
 * index under which lint_xlfd expects it in its array. lint_xlfd first splits the whole name and
 * gives up silently unless it has exactly 14 fields, then compares each pair as text or as
 * integers, as the property's own type says.
 */
#include "fontcheck/rules/xlfd_lint.h"

#include <cstring>

#include "fontcheck/engine/check_output.h"
#include "fontcheck/engine/findings.h"

namespace {

// Indexed by XlfdField, like field_positions below, so both must keep the order of that enum.
const char *const property_names[XLFD_FIELDS] = {
    "PIXEL_SIZE", "POINT_SIZE",    "RESOLUTION_X",     "RESOLUTION_Y",
    "SPACING",    "AVERAGE_WIDTH", "CHARSET_REGISTRY", "CHARSET_ENCODING"};

// Where each field stands among the 14 of the name, counted from 0.
const int field_positions[XLFD_FIELDS] = {6, 7, 8, 9, 10, 11, 12, 13};
const int name_fields = 14;

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_text(const char *a, size_t a_length, const char *b, size_t b_length) {
    if (a_length != b_length)
        return false;
    for (size_t i = 0; i < a_length; ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// The field as an integer; false for anything else (a wildcard, a matrix).
bool field_number(const char *text, size_t length, int64_t *value) {
    // Reads text[0] before the length is tested, so the caller must skip empty fields first. A
    // lone "-" keeps i at 0 and then fails as a non-digit.
    size_t i = text[0] == '-' && length > 1 ? 1 : 0;
    // At most nine digits, so n stays below 1,000,000,000.
    if (length == 0 || length - i > 9)
        return false;
    int64_t n = 0;
    for (size_t j = i; j < length; ++j) {
        if (text[j] < '0' || text[j] > '9')
            return false;
        n = n * 10 + (text[j] - '0');
    }
    *value = i == 1 ? -n : n;
    return true;
}

void shown(const char *text, size_t length, char *out) {
    quote_text(text, length, false, 40, out);
}

} // namespace

int xlfd_field_of(const char *name, size_t length) {
    for (int i = 0; i < XLFD_FIELDS; ++i)
        if (std::strlen(property_names[i]) == length &&
            std::memcmp(property_names[i], name, length) == 0)
            return i;
    return -1;
}

void lint_xlfd(const char *name, size_t length, uint64_t line,
               const XlfdProperty properties[XLFD_FIELDS], FileFindings *findings) {
    if (length == 0 || name[0] != '-')
        return;
    const char *starts[name_fields];
    size_t lengths[name_fields];
    int fields = 0;
    // i runs up to length itself, so that the end of the name closes the last field as a dash
    // would. Empty fields count: "-a--b" gives "a", "" and "b".
    for (size_t i = 1, start = 1; i <= length; ++i) {
        if (i < length && name[i] != '-')
            continue;
        // Must come before the store, since a 15th field would be written past both arrays.
        if (fields == name_fields)
            return; // more fields than an XLFD name has
        starts[fields] = name + start;
        lengths[fields++] = i - start;
        start = i + 1;
    }
    if (fields != name_fields)
        return;
    for (int f = 0; f < XLFD_FIELDS; ++f) {
        const XlfdProperty &p = properties[f];
        const char *field = starts[field_positions[f]];
        size_t field_length = lengths[field_positions[f]];
        if (!p.present || field_length == 0 || (field_length == 1 && field[0] == '*'))
            continue;
        // The sizes go with the limit of 40 in shown, which is not told how large its buffer is;
        // change them together.
        char field_text[4 * 40 + 4], value_text[4 * 40 + 4];
        shown(field, field_length, field_text);
        int64_t number = 0;
        // Text is compared without regard to ASCII case, integers by value, so a field "012"
        // agrees with the property 12.
        if (p.is_string) {
            if (same_text(field, field_length, p.text, p.length))
                continue;
            shown(p.text, p.length, value_text);
            add_finding(findings, RULE_XLFD_FIELD, line,
                        "the font name gives %s \"%s\", the property \"%s\"", property_names[f],
                        field_text, value_text);
        } else if (field_number(field, field_length, &number) && number != p.value) {
            add_finding(findings, RULE_XLFD_FIELD, line,
                        "the font name gives %s %s, the property %lld", property_names[f],
                        field_text, static_cast<long long>(p.value));
        } else {
            // Reached when the numbers agree, and also when the field is not a plain integer.
            continue;
        }
        if (p.line != 0)
            add_note(findings, p.line, "the %s property is given here", property_names[f]);
    }
}
