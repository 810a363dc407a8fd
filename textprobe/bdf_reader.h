// Reads one BDF 2.1 font from the bytes of a file into a new Font.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fontmodel/font.h"
#include "fontmodel/read_context.h"
#include "textprobe/bdf_grammar.h"

// How the reader ended.
enum BdfStatus {
    BDF_COMPLETE,      // the font was read up to its ENDFONT line
    BDF_REFUSED,       // the text is not a font the reader takes: BdfStop.expected says why
                       // (bdf_grammar.h)
    BDF_OUT_OF_MEMORY, // memory ran out
};

// A glyph name longer than this less one is cut; the warnings name the length kept.
const int bdf_glyph_name_size = 100;

// Most text the reader copies of a line into a record.
const int bdf_excerpt_size = 80;

// Where and why the reader stopped. Lines are counted as the file has them:
// comment lines and skipped lines count, and a line that arrives in pieces
// counts once. found is the line the reader stopped at, as read_line returned
// it: its bytes up to its first carriage return or line feed, NUL bytes kept
// (the line's text, which the reader took, ends at the first NUL). It is empty
// for a blank line and where no line came; at_end tells the two apart.
struct BdfStop {
    BdfStatus status;
    BdfExpected expected; // what was due, when status is BDF_REFUSED
    uint64_t line;        // the line stopped at, or the last line read; 0 before the first
    bool at_end;          // no further line came: the input ended
    char found[bdf_excerpt_size + 1]; // found_length bytes, then a NUL
    uint32_t found_length;
    bool found_cut; // found holds only the first bdf_excerpt_size bytes of the line
    // found is a later piece of a line longer than a line may be (511
    // characters): the line arrives in pieces, each read as a line.
    bool found_continues;
};

// What a font may be read with but probably does not mean. Each kind keeps its
// count and its first instance; lines are those of BdfStop.
struct BdfWarnings {
    // Sections with a code that an earlier section gave: the later glyph
    // replaces the earlier one.
    struct {
        uint64_t count;
        int32_t code;
        uint64_t earlier_line; // STARTCHAR line of the replaced glyph; 0 if it could not be kept
        uint64_t later_line;   // STARTCHAR line of the glyph that replaced it
    } code_twice;
    // Sections with a code above 65535: read and checked, but not stored, so
    // the report does not show them.
    struct {
        uint64_t count;
        int32_t code;
        uint64_t line; // STARTCHAR line
    } code_not_shown;
    // A STARTPROPERTIES count other than the number of property lines given.
    struct {
        bool differs;
        int32_t declared;
        int32_t given;
        uint64_t line; // STARTPROPERTIES line
    } property_count;
    // Property names given again in the section: the later value replaces the
    // earlier one.
    struct {
        uint64_t count;
        uint64_t line; // the line that gives the name again
        char name[bdf_excerpt_size + 1];
        bool name_cut;
    } property_twice;
    // Glyph names longer than the reader keeps (99 characters).
    struct {
        uint64_t count;
        uint64_t line; // STARTCHAR line
    } name_cut;
};

struct BdfReadResult {
    BdfStop stop;
    BdfWarnings warnings;
    // The header as read, up to the stop; filled only for a caller that wants
    // the events (BdfReadOptions).
    BdfHeader header;
    int32_t glyph_sections; // glyph sections begun, up to the stop
    int32_t unencoded;      // of them, sections without a code
    // The codes of the glyphs stored, up to the stop: how many, and the
    // lowest and the highest (both 0 when there is none).
    struct {
        int32_t count;
        int32_t first;
        int32_t last;
    } codes;
};

// How the reader treats what it reads; the default, all false, reads everything.
struct BdfReadOptions {
    // Every glyph bitmap is left blank (all bits 0): the rows are read and
    // checked as always, but their digits are not turned into bits. For a
    // caller that wants the verdict, the warnings, the metrics and the
    // properties, never the pixels. Every stop, every warning and every
    // allocation stays as without it, the blocks of the bitmaps included, so
    // that the memory budget and the bitmap allowance end a file at the same
    // place.
    bool skip_bitmaps;
    // No glyph is stored: the Font comes back with its properties and an
    // empty glyph table, the result tells the codes of the glyphs it would
    // hold. Every stop, every warning and every allocation stays as without
    // it, so that the memory budget ends a file at the same place. Implies
    // skip_bitmaps.
    bool leave_out_glyphs;
    // When not null, every line and value read goes to events, in the order
    // read, as the grammar's events (bdf_grammar.h): each property, each
    // ATTRIBUTES line, the bitmap rows not in the common form, and each glyph
    // section's end with its values, the header as far as read alongside.
    // Texts point into the bytes read. Nothing else changes.
    BdfEventHandler events;
    void *events_context;
};

// Reads the font from the size bytes at data, the whole file, and reads nothing
// outside them (not even the byte behind them). Returns a
// complete Font (name, properties, glyphs, range and bounds) that the caller
// releases with font_free, or null when the text is not a well-formed BDF 2.1
// font or memory ran out; nothing is printed. The lines must come in a fixed
// order, and the first line that does not fit ends the attempt; nothing behind
// the ENDFONT line is read.
//
// When result is not null it receives where and why the reader stopped and the
// warnings gathered up to there. Only then are warnings gathered at all, at the
// cost of a table of 512 KiB for the lines of the codes stored. context tells
// the file's stored size, on which the glyph bitmap allowance is counted.
Font *bdf_read_font(const unsigned char *data, size_t size, const ReadContext &context,
                    BdfReadResult *result, const BdfReadOptions &options);

// bdf_read_font with the default options, of bytes with no file's bounds in
// force (the tests' own).
inline Font *bdf_read_font(const unsigned char *data, size_t size, BdfReadResult *result) {
    return bdf_read_font(data, size, ReadContext{}, result, BdfReadOptions{});
}

// bdf_read_font without a result, in the form the command-line walk takes.
inline Font *bdf_read_font(const unsigned char *data, size_t size, const ReadContext &context) {
    return bdf_read_font(data, size, context, nullptr, BdfReadOptions{});
}
