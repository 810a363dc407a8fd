// Writes crafted inputs that try to make the programs spend far more memory,
// output or time than the size of the file as stored: deflate expands runs of
// zeros a thousand times, tables can overlap and share one glyph, counts can
// claim millions of records. Most files are a megabyte or less on disk and
// expand to tens of megabytes up to a gigabyte, so they are made when needed
// and never committed.
//
// Usage: make_crafted_inputs OUTPUT_DIR [NAME...]
//        make_crafted_inputs --list
//
// Writes the named files, or all of them, and prints one line per file: its
// name, the programs to run on it (textprobe, binprobe, or both joined by a
// comma) and how to hand it over ("file", or "file,pipe" when it is also to be
// read from a pipe). --list prints the lines and writes nothing.
//
// Two families. The "as-attacked" files are built the way earlier attacks
// built them, with nothing but zeros to make them expand. The "-fit" files
// expand to just below what their stored size lets a compressed file expand
// to: incompressible filler makes the stored file large enough, and the
// reader then meets the largest input it can be handed for that size.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include "fontmodel/resource_limits.h"
#include "pcf_writer.h"

namespace {

const uint64_t mib = uint64_t(1) << 20;

// A piece of content: bytes as they are, or a run of zero bytes that is never
// held in memory. Incompressible bytes are stored without a search for matches.
struct Segment {
    Bytes bytes;
    uint64_t zeros = 0;
    bool incompressible = false;
};

using Content = std::vector<Segment>;

Segment text(const std::string &s) {
    return {Bytes(s.begin(), s.end()), 0, false};
}

Segment zeros(uint64_t count) {
    return {{}, count, false};
}

Segment bytes(Bytes b) {
    return {std::move(b), 0, false};
}

uint64_t expanded_size(const Content &content) {
    uint64_t size = 0;
    for (const Segment &segment : content)
        size += segment.bytes.size() + segment.zeros;
    return size;
}

// A reproducible stream of bytes that deflate cannot shrink.
class Noise {
  public:
    unsigned char next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<unsigned char>(state_ >> 24);
    }

  private:
    uint64_t state_ = 0x9E3779B97F4A7C15u;
};

// count bytes of noise, none of them zero, none a line feed.
Bytes noise(size_t count) {
    Noise source;
    Bytes out;
    out.reserve(count);
    while (out.size() < count) {
        unsigned char c = source.next();
        if (c != 0 && c != '\n')
            out.push_back(c);
    }
    return out;
}

// Lines that the line reader passes over: each starts with a zero byte. Each
// is 511 bytes with its line feed, one whole read of the line reader.
Segment skipped_noise_lines(size_t count) {
    Bytes line_noise = noise(count);
    Bytes out;
    out.reserve(count + count / 509 * 2 + 2);
    for (size_t at = 0; at < line_noise.size(); at += 509) {
        out.push_back(0);
        size_t end = at + 509 < line_noise.size() ? at + 509 : line_noise.size();
        out.insert(out.end(), line_noise.begin() + static_cast<long>(at),
                   line_noise.begin() + static_cast<long>(end));
        out.push_back('\n');
    }
    return {out, 0, true};
}

// Zero bytes that the line reader passes over once a line feed follows them.
// The line comes in pieces of 511 bytes, and the last piece must not be the
// line feed alone, which would read as a blank line.
Segment skipped_zeros(uint64_t count) {
    if (count % 511 == 0)
        ++count;
    return zeros(count);
}

// Raw deflate data for the bytes, ending on a byte boundary with the history
// cleared (a full flush), or as the final block. Pieces made so can be joined
// into one deflate stream.
Bytes deflate_piece(const unsigned char *data, size_t size, int level, bool last) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    Bytes out(deflateBound(&z, size) + 1024);
    z.next_in = const_cast<unsigned char *>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
    if (status != (last ? Z_STREAM_END : Z_OK) || z.avail_in != 0)
        std::abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void append(Bytes &out, const Bytes &more) {
    out.insert(out.end(), more.begin(), more.end());
}

void put_le32(Bytes &out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// One gzip member of the content. A run of zeros is compressed one mebibyte at
// a time, and every whole mebibyte gives the same deflate bytes, so a gigabyte
// of zeros costs one compression of a mebibyte.
Bytes gzip_content(const Content &content) {
    static const Bytes zero_chunk(mib, 0);
    static const Bytes zero_piece = deflate_piece(zero_chunk.data(), mib, 9, false);
    static const uLong zero_crc = crc32(0, zero_chunk.data(), static_cast<uInt>(mib));

    Bytes out = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};
    uLong crc = crc32(0, nullptr, 0);
    uint64_t total = 0;
    for (const Segment &segment : content) {
        if (!segment.bytes.empty()) {
            append(out, deflate_piece(segment.bytes.data(), segment.bytes.size(),
                                      segment.incompressible ? 0 : 1, false));
            crc = crc32(crc, segment.bytes.data(), static_cast<uInt>(segment.bytes.size()));
            total += segment.bytes.size();
        }
        for (uint64_t left = segment.zeros; left > 0;) {
            size_t count = left < mib ? static_cast<size_t>(left) : mib;
            if (count == mib) {
                append(out, zero_piece);
                crc = crc32_combine(crc, zero_crc, static_cast<z_off_t>(mib));
            } else {
                append(out, deflate_piece(zero_chunk.data(), count, 9, false));
                crc = crc32(crc, zero_chunk.data(), static_cast<uInt>(count));
            }
            total += count;
            left -= count;
        }
    }
    append(out, deflate_piece(nullptr, 0, 9, true));
    put_le32(out, static_cast<uint32_t>(crc));
    put_le32(out, static_cast<uint32_t>(total));
    return out;
}

// The content as it is, zeros written in blocks.
Bytes plain_content(const Content &content) {
    Bytes out;
    for (const Segment &segment : content) {
        append(out, segment.bytes);
        out.insert(out.end(), segment.zeros, 0);
    }
    return out;
}

// The largest number of zeros for which build(zeros) compresses to a file
// that may expand to all of it, less a margin of a 64th: the stored size grows
// a little with the zeros, so a few rounds settle it.
Bytes fit_to_allowance(const std::function<Content(uint64_t)> &build) {
    uint64_t zero_count = 0;
    Bytes file;
    for (int round = 0; round < 8; ++round) {
        Content content = build(zero_count);
        file = gzip_content(content);
        uint64_t allowance = expanded_size_allowance(file.size());
        uint64_t target = allowance - allowance / 64;
        uint64_t expanded = expanded_size(content);
        if (expanded > allowance)
            std::abort();
        if (target <= expanded + 4096)
            break;
        zero_count += target - expanded;
    }
    return file;
}

// ---- BDF ----

std::string bdf_header(const std::string &property_section) {
    return "STARTFONT 2.1\n"
           "FONT Crafted\n"
           "SIZE 12 75 75\n"
           "FONTBOUNDINGBOX 8 8 0 0\n" +
           property_section;
}

const std::string two_properties = "STARTPROPERTIES 2\n"
                                   "FONT_ASCENT 8\n"
                                   "FONT_DESCENT 0\n"
                                   "ENDPROPERTIES\n";

std::string glyph_section(int code, int box_width, int box_height, int x_offset, int y_offset,
                          const std::string &row) {
    std::string section = "STARTCHAR g" + std::to_string(code) + "\nENCODING " +
                          std::to_string(code) + "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX " +
                          std::to_string(box_width) + " " + std::to_string(box_height) + " " +
                          std::to_string(x_offset) + " " + std::to_string(y_offset) + "\nBITMAP\n";
    section.reserve(section.size() + row.size() * static_cast<size_t>(box_height) + 8);
    for (int y = 0; y < box_height; ++y)
        section += row;
    return section + "ENDCHAR\n";
}

// Zero padding and filler, then glyphs 65535 pixels wide whose rows are
// given by three-byte lines: each row fills 8 KiB of bitmap. There are as many
// glyphs of that many rows as bitmap_budget(bytes before the first glyph)
// holds.
Content short_rows_bdf(uint64_t padding, size_t filler,
                       const std::function<uint64_t(uint64_t)> &bitmap_budget, int rows = 1000) {
    const uint64_t glyph_bytes = uint64_t(rows) * 8192;
    Content content;
    std::string head = bdf_header(two_properties);
    uint64_t before_glyphs = head.size() + filler + padding + 16;
    int count = static_cast<int>(bitmap_budget(before_glyphs) / glyph_bytes);
    if (count > 65536)
        count = 65536;
    content.push_back(text(head + "CHARS " + std::to_string(count) + "\n"));
    if (filler > 0)
        content.push_back(skipped_noise_lines(filler));
    if (padding > 0) {
        content.push_back(skipped_zeros(padding));
        content.push_back(text("\n"));
    }
    std::string glyphs;
    for (int code = 0; code < count; ++code)
        glyphs += glyph_section(code, 65535, rows, -32768, 0, "FF\n");
    content.push_back(text(glyphs + "ENDFONT\n"));
    return content;
}

// Four times the input so far plus 16 MiB: the bitmap allowance that the
// attacks these files repeat were built to fill.
uint64_t wide_bitmap_budget(uint64_t input) {
    return 4 * input + 16 * mib;
}

// STARTPROPERTIES with 2000000000 or the true count, then a property line of a
// few bytes for each of count distinct names, then one glyph.
Content many_properties_bdf(size_t count, bool true_count) {
    std::string declared = true_count ? std::to_string(count + 2) : "2000000000";
    std::string lines = "STARTPROPERTIES " + declared + "\nFONT_ASCENT 8\nFONT_DESCENT 0\n";
    lines.reserve(lines.size() + count * 8);
    char name[8];
    for (size_t i = 0; i < count; ++i) {
        size_t n = i;
        int length = 0;
        do {
            name[length++] = static_cast<char>('a' + n % 26);
            n /= 26;
        } while (n > 0);
        lines.append(name, static_cast<size_t>(length));
        lines += " 1\n";
    }
    lines += "ENDPROPERTIES\nCHARS 1\n";
    return {text(bdf_header(lines)), text(glyph_section(65, 8, 1, 0, 0, "FF\n") + "ENDFONT\n")};
}

// Glyphs without pixels but 65534 rows high, each row a line feed alone:
// every input byte becomes a line of the report. Filler first, then as many
// glyphs as section_bytes of glyph sections hold.
Content zero_width_bdf(uint64_t section_bytes, size_t filler) {
    const int rows = 65534;
    int count = static_cast<int>(section_bytes / (rows + 100));
    if (count > 65536)
        count = 65536;
    std::string glyphs;
    for (int code = 0; code < count; ++code)
        glyphs += glyph_section(code, 0, rows, 0, -32767, "\n");
    return {text(bdf_header(two_properties) + "CHARS " + std::to_string(count) + "\n"),
            skipped_noise_lines(filler), text(glyphs + "ENDFONT\n")};
}

// Zero padding and filler, then glyphs in rounds: each round stores glyphs of
// one size at new codes, then puts glyphs without pixels at every other one of
// them, which frees their bitmaps between the bitmaps kept. Each round's
// glyphs are a little larger than the last round's, so that no freed bitmap
// can be used again. The rounds together take what bitmap_budget(bytes before
// the first glyph) allows.
Content fragmenting_glyphs_bdf(uint64_t padding, size_t filler,
                               const std::function<uint64_t(uint64_t)> &bitmap_budget) {
    std::string head = bdf_header(two_properties);
    uint64_t budget = bitmap_budget(head.size() + filler + padding + 16);
    // Rows of 1 KiB; 100 to 127 rows keep every bitmap below 128 KiB, the
    // size from which the C library maps a block of its own. Smaller blocks
    // come from its heap, where a freed block stays resident.
    const int first_rows = 100, last_rows = 127;
    uint64_t per_round = budget / (last_rows - first_rows + 1);
    std::string glyphs;
    int sections = 0, code = 0;
    for (int rows = first_rows; rows <= last_rows; ++rows) {
        uint64_t count = per_round / (uint64_t(rows) * 1024);
        int first = code;
        for (uint64_t i = 0; i < count && code < 65535; ++i, ++sections)
            glyphs += glyph_section(code++, 8192, rows, 0, 0, "FF\n");
        for (int freed = first + 1; freed < code; freed += 2, ++sections)
            glyphs += glyph_section(freed, 0, 0, 0, 0, "");
    }
    Content content = {text(head + "CHARS " + std::to_string(sections) + "\n")};
    if (filler > 0)
        content.push_back(skipped_noise_lines(filler));
    if (padding > 0) {
        content.push_back(skipped_zeros(padding));
        content.push_back(text("\n"));
    }
    content.push_back(text(glyphs + "ENDFONT\n"));
    return content;
}

// ---- PCF ----

// Where pcf_file puts each table: 4-byte aligned, one after the other behind
// the directory.
std::vector<uint32_t> table_offsets(const std::vector<PcfTableBlob> &tables) {
    std::vector<uint32_t> offsets;
    uint64_t offset = 8 + 16 * tables.size();
    for (const PcfTableBlob &table : tables) {
        offset = (offset + 3) / 4 * 4;
        offsets.push_back(static_cast<uint32_t>(offset));
        offset += table.bytes.size();
    }
    return offsets;
}

TestFont crafted_font() {
    TestFont font;
    font.properties = {string_property("FONT", "Crafted"), int_property("FONT_ASCENT", 8),
                       int_property("FONT_DESCENT", 0)};
    return font;
}

// One glyph, then zeros and noise behind the tables. The bitmaps and the
// encodings table are both declared to run to the end of the file, the
// bitmap data with them; every one of the 65536 codes maps the one glyph,
// 65535 pixels wide and rows high (as many as the data holds when 0).
Content shared_glyph_pcf(uint64_t zero_count, size_t noise_count, int rows) {
    TestFont font = crafted_font();
    font.glyphs = {make_glyph(0, 0, 8, 8, 1, 0, {"#"})};
    font.first_col = 0;
    font.last_col = 255;
    font.first_row = 0;
    font.last_row = 255;
    std::vector<PcfTableBlob> tables = pcf_tables(font, PcfLayout{});
    PcfTableBlob &metrics = tables[1];
    PcfTableBlob &bitmaps = tables[2];
    PcfTableBlob &encodings = tables[3];
    std::fill(encodings.bytes.begin() + 14, encodings.bytes.end(), 0);

    std::vector<uint32_t> offsets = table_offsets(tables);
    uint64_t end = pcf_file(tables).size() + zero_count + noise_count;
    bitmaps.declared_size = static_cast<uint32_t>(end - offsets[2]);
    encodings.declared_size = static_cast<uint32_t>(end - offsets[3]);
    // Format, count, one glyph offset and four sizes come before the data.
    uint32_t data_size = *bitmaps.declared_size - 28;
    for (int i = 0; i < 4; ++i)
        pcf_patch32(bitmaps, 12 + 4 * static_cast<size_t>(i), data_size);
    uint64_t height = rows > 0 ? static_cast<uint64_t>(rows) : data_size / 8192;
    if (height > 65534)
        height = 65534;
    pcf_patch16(metrics, 8, 0x8000);  // left bearing -32768
    pcf_patch16(metrics, 10, 0x7FFF); // right bearing 32767
    pcf_patch16(metrics, 14, static_cast<uint16_t>(height - height / 2));
    pcf_patch16(metrics, 16, static_cast<uint16_t>(height / 2));

    Content content = {bytes(pcf_file(tables)), zeros(zero_count)};
    if (noise_count > 0)
        content.push_back({noise(noise_count), 0, true});
    return content;
}

// No glyphs, and an encodings table that runs over all the zeros behind it.
Content huge_encodings_pcf(uint64_t zero_count) {
    TestFont font = crafted_font();
    font.first_col = 0;
    font.last_col = 0;
    font.first_row = 0;
    font.last_row = 0;
    std::vector<PcfTableBlob> tables = pcf_tables(font, PcfLayout{});
    std::vector<uint32_t> offsets = table_offsets(tables);
    uint64_t end = pcf_file(tables).size() + zero_count;
    tables[3].declared_size = static_cast<uint32_t>(end - offsets[3]);
    return {bytes(pcf_file(tables)), zeros(zero_count)};
}

// A directory of count entries of zero bytes: type 0, size 0, offset 0, a
// table that no reader uses, each one a record. Noise behind it is never read.
Content zero_directory_pcf(uint64_t count, size_t noise_count) {
    Bytes header;
    put_le32(header, 0x70636601u);
    put_le32(header, static_cast<uint32_t>(count));
    Content content = {bytes(header), zeros(16 * count)};
    if (noise_count > 0)
        content.push_back({noise(noise_count), 0, true});
    return content;
}

// The magic, four directory entries of the used types, each a table of almost
// 1 GiB, and nothing else: 72 bytes.
Bytes four_huge_tables_pcf() {
    Bytes file;
    put_le32(file, 0x70636601u);
    put_le32(file, 4);
    for (uint32_t type : {1u, 4u, 8u, 32u}) {
        put_le32(file, type);
        put_le32(file, 0);
        put_le32(file, (1u << 30) - 64);
        put_le32(file, 0);
    }
    return file;
}

// A one-glyph font and zeros behind it, compressed so that the file expands to
// what its stored size allows plus extra bytes: 0 for just to the bound, 1 for
// one byte past it. The stored size grows a little with the zeros, so a few
// rounds settle the count.
Bytes expanding_to_allowance(uint64_t extra) {
    TestFont font = crafted_font();
    font.glyphs = {make_glyph(0x41, 0, 8, 8, 1, 0, {"#"})};
    Bytes tables = pcf_font_file(font);
    uint64_t zero_count = 0;
    for (int round = 0; round < 16; ++round) {
        Bytes file = gzip_content({bytes(tables), zeros(zero_count)});
        uint64_t wanted = expanded_size_allowance(file.size()) + extra - tables.size();
        if (wanted == zero_count)
            return file;
        zero_count = wanted;
    }
    std::abort();
}

void put_be32(Bytes &out, uint32_t value) {
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A properties table of entry_count entries that all name "A": the first
// holds the one long string of the string area (noise_count bytes of noise),
// the others are entries of zero bytes, integer properties that point at the
// name. Then the other tables of a one-glyph font.
Content shared_names_pcf(uint64_t entry_count, size_t noise_count) {
    TestFont font = crafted_font();
    font.glyphs = {make_glyph(0x41, 0, 8, 8, 1, 0, {"#"})};
    std::vector<PcfTableBlob> others = pcf_tables(font, PcfLayout{});
    others.erase(others.begin());

    Bytes head;
    put_le32(head, pcf_layout_format(PcfLayout{}, 0));
    put_be32(head, static_cast<uint32_t>(entry_count));
    put_be32(head, 0); // the name "A"
    head.push_back(1);
    put_be32(head, 2); // the long string behind it
    uint64_t zero_entries = entry_count - 1;
    uint64_t entries_end = 8 + 9 * entry_count;
    Bytes tail(static_cast<size_t>((entries_end + 3) / 4 * 4 - entries_end), 0);
    put_be32(tail, static_cast<uint32_t>(2 + noise_count + 1));
    tail.push_back('A');
    tail.push_back(0);
    Bytes string = noise(noise_count);
    tail.insert(tail.end(), string.begin(), string.end());
    tail.push_back(0);
    uint64_t properties_size = head.size() + 9 * zero_entries + tail.size();

    // The properties table right behind the directory, the others behind it,
    // each on a 4-byte boundary.
    const uint64_t directory_size = 8 + 16 * (1 + others.size());
    Bytes directory;
    put_le32(directory, 0x70636601u);
    put_le32(directory, static_cast<uint32_t>(1 + others.size()));
    put_le32(directory, 1);
    put_le32(directory, pcf_layout_format(PcfLayout{}, 0));
    put_le32(directory, static_cast<uint32_t>(properties_size));
    put_le32(directory, static_cast<uint32_t>(directory_size));
    Content content = {{}, bytes(head), zeros(9 * zero_entries), {tail, 0, true}};
    uint64_t at = directory_size + properties_size;
    for (const PcfTableBlob &table : others) {
        uint64_t offset = (at + 3) / 4 * 4;
        const Bytes &b = table.bytes;
        put_le32(directory, table.type);
        put_le32(directory, static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24));
        put_le32(directory, static_cast<uint32_t>(b.size()));
        put_le32(directory, static_cast<uint32_t>(offset));
        content.push_back(zeros(offset - at));
        content.push_back(bytes(b));
        at = offset + b.size();
    }
    content[0] = bytes(directory);
    return content;
}

struct Crafted {
    std::string name;
    const char *programs;
    const char *via;
    std::function<Bytes()> make;
};

std::vector<Crafted> crafted_inputs() {
    const uint64_t gib = uint64_t(1) << 30;
    const size_t megabyte = 1000 * 1000;
    // The glyph bitmap allowance of a file of at least stored bytes as stored:
    // the "-fit" files hold that much incompressible filler, and a plain file
    // is at least as large as the input read.
    const auto allowance_of = [](uint64_t stored) {
        return [=](uint64_t input) { return glyph_bitmap_allowance(input, stored); };
    };
    const auto plain_allowance = [](uint64_t input) {
        return glyph_bitmap_allowance(input, input);
    };
    std::vector<Crafted> files;
    // As attacked: zeros alone make them expand, 100 MB or 1 GB from 0.1 or
    // 1 MB.
    for (uint64_t padding : {96 * mib, 1000 * mib}) {
        std::string size = padding < gib / 2 ? "99k" : "1m";
        files.push_back({"short-rows-" + size + ".bdf.gz", "textprobe", "file", [=] {
                             return gzip_content(short_rows_bdf(padding, 0, wide_bitmap_budget));
                         }});
        files.push_back({"shared-glyph-" + size + ".pcf.gz", "binprobe", "file",
                         [=] { return gzip_content(shared_glyph_pcf(padding, 0, 0)); }});
    }
    files.push_back({"huge-encodings-1m.pcf.gz", "binprobe", "file",
                     [=] { return gzip_content(huge_encodings_pcf(gib - 4096)); }});
    files.push_back({"zero-directory-1m.pcf.gz", "binprobe", "file",
                     [=] { return gzip_content(zero_directory_pcf((gib - 8) / 16, 0)); }});
    files.push_back(
        {"zeros-1m.gz", "textprobe,binprobe", "file", [=] { return gzip_content({zeros(gib)}); }});
    files.push_back({"four-huge-tables.pcf", "binprobe", "file,pipe", four_huge_tables_pcf});
    // Small files at the bound of what a compressed file may expand to.
    files.push_back({"expands-to-allowance.pcf.gz", "binprobe", "file,pipe",
                     [] { return expanding_to_allowance(0); }});
    files.push_back({"expands-past-allowance.pcf.gz", "binprobe", "file,pipe",
                     [] { return expanding_to_allowance(1); }});

    // Expanding to what the stored size allows.
    files.push_back({"short-rows-fit-1m.bdf.gz", "textprobe", "file", [=] {
                         return fit_to_allowance([=](uint64_t z) {
                             return short_rows_bdf(z, megabyte, allowance_of(megabyte));
                         });
                     }});
    // A few kilobytes that expand as far as they may: glyphs that fill the
    // memory share of the bitmap allowance would print more than the file's
    // output bound, so the output share refuses them; glyphs within the
    // output share are read.
    files.push_back({"short-rows-fit-small.bdf.gz", "textprobe", "file", [=] {
                         return fit_to_allowance([=](uint64_t z) {
                             return short_rows_bdf(z, 0, allowance_of(stored_size_unknown), 10);
                         });
                     }});
    files.push_back({"short-rows-fit-output.bdf.gz", "textprobe", "file", [=] {
                         return fit_to_allowance(
                             [=](uint64_t z) { return short_rows_bdf(z, 0, allowance_of(0), 10); });
                     }});
    files.push_back({"shared-glyph-fit-1m.pcf.gz", "binprobe", "file,pipe", [=] {
                         return fit_to_allowance(
                             [=](uint64_t z) { return shared_glyph_pcf(z, megabyte, 64); });
                     }});
    for (size_t stored : {megabyte, 8 * megabyte}) {
        std::string size = std::to_string(stored / megabyte) + "m";
        files.push_back({"zero-directory-fit-" + size + ".pcf.gz", "binprobe", "file,pipe", [=] {
                             return fit_to_allowance(
                                 [=](uint64_t z) { return zero_directory_pcf(z / 16, stored); });
                         }});
        files.push_back({"shared-names-fit-" + size + ".pcf.gz", "binprobe", "file", [=] {
                             return fit_to_allowance(
                                 [=](uint64_t z) { return shared_names_pcf(1 + z / 9, stored); });
                         }});
        files.push_back({"fragmenting-glyphs-fit-" + size + ".bdf.gz", "textprobe", "file", [=] {
                             return fit_to_allowance([=](uint64_t z) {
                                 return fragmenting_glyphs_bdf(z, stored, [=](uint64_t input) {
                                     return glyph_bitmap_allowance(input, stored) - mib;
                                 });
                             });
                         }});
    }
    files.push_back({"zero-width-fit-1m.bdf.gz", "textprobe", "file", [=] {
                         return fit_to_allowance(
                             [=](uint64_t z) { return zero_width_bdf(z, megabyte); });
                     }});
    files.push_back({"many-properties-400k.bdf.gz", "textprobe", "file,pipe",
                     [] { return gzip_content(many_properties_bdf(400 * 1000, false)); }});
    files.push_back({"many-properties-3200k.bdf.gz", "textprobe", "file",
                     [] { return gzip_content(many_properties_bdf(3200 * 1000, false)); }});
    files.push_back({"counted-properties-1500k.bdf.gz", "textprobe", "file",
                     [] { return gzip_content(many_properties_bdf(1500 * 1000, true)); }});
    // A plain file: its stored size is all it holds, whether read from the
    // file or from a pipe.
    files.push_back({"short-rows-plain.bdf", "textprobe", "file,pipe",
                     [=] { return plain_content(short_rows_bdf(4 * mib, 0, plain_allowance)); }});
    return files;
}

bool write_file(const std::string &path, const Bytes &bytes) {
    FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_crafted_inputs --list | OUTPUT_DIR [NAME...]\n");
        return 2;
    }
    bool list_only = std::strcmp(argv[1], "--list") == 0;
    std::vector<std::string> wanted(argv + 2, argv + argc);
    for (const Crafted &file : crafted_inputs()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), file.name) == wanted.end())
            continue;
        std::string path = std::string(argv[1]) + "/" + file.name;
        if (!list_only && !write_file(path, file.make())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s %s %s\n", file.name.c_str(), file.programs, file.via);
    }
    return 0;
}
