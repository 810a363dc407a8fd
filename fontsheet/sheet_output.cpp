/*
 * Plans the picture, then takes its pages through three passes: the first opens and draws them,
 * the second commits them to their final names, the third prints those names or, after a failure,
 * discards what was opened. Commits begin only once every page is drawn and closed, so a failure
 * while drawing puts no page in place. One status value carries a failure from pass to pass and
 * stops the work that would follow it.
 */
#include "fontsheet/sheet_output.h"

#include <cerrno>
#include <cstring>

#include "fontmodel/memory.h"
#include "fontsheet/image_file.h"

namespace {

// The length is passed in apart from the text because callers shorten it to drop an ending without
// changing the string. A text shorter than the ending is refused before the comparison could read
// ahead of its start.
bool ends_with(const char *text, size_t length, const char *end) {
    size_t end_length = std::strlen(end);
    return length >= end_length && std::memcmp(text + length - end_length, end, end_length) == 0;
}

// OUT.png becomes OUT-01.png; a name without .png gets -01.png.
bool page_name(const char *out, int32_t page, int32_t pages, char *name, size_t size) {
    size_t length = std::strlen(out);
    if (ends_with(out, length, ".png"))
        length -= 4;
    // Every page of a picture gets the same number of digits, so the names sort in page order: 12
    // pages run from -01 to -12, 100 pages from -001 to -100.
    int digits = pages >= 1000 ? 4 : pages >= 100 ? 3 : 2;
    int written =
        std::snprintf(name, size, "%.*s-%0*d.png", static_cast<int>(length), out, digits, page + 1);
    // snprintf returns the length the whole name needs, so a value of size or more means the name
    // was cut short.
    return written > 0 && static_cast<size_t>(written) < size;
}

// Here error is an errno value, except that 0 stands for memory running out, as in
// sheet_write_page.
void print_failure(const char *what, const char *name, int error) {
    if (error == ENOTTY)
        std::fprintf(stderr, "fontsheet: %s: will not write an image to a terminal\n", what);
    else if (error == 0)
        std::fprintf(stderr, "fontsheet: %s: cannot write %s: memory ran out\n", what, name);
    else
        std::fprintf(stderr, "fontsheet: %s: cannot write %s: %s\n", what, name,
                     std::strerror(error));
}

void print_notes(const SheetPlan &plan, const SheetOptions &options, const char *what) {
    if (plan.scale_lowered)
        std::fprintf(stderr,
                     "fontsheet: %s: drawn at scale %d, as scale %d would pass the bounds of an "
                     "image (%d pixels a side, %llu pixels in all)\n",
                     what, plan.scale, options.scale, sheet_side_limit,
                     static_cast<unsigned long long>(sheet_pixel_limit));
    if (plan.cell_limit < sheet_cell_limit)
        std::fprintf(stderr,
                     "fontsheet: %s: cells cut to %d pixels a side to stay within %llu "
                     "pixels; clipped glyphs are marked\n",
                     what, plan.cell_limit, static_cast<unsigned long long>(sheet_pixel_limit));
}

} // namespace

bool default_image_name(const char *path, const char *suffix, char *out, size_t size) {
    const char *base = std::strcmp(path, "-") == 0 ? "stdin" : path;
    const char *slash = std::strrchr(base, '/');
    if (slash != nullptr)
        base = slash + 1;
    size_t length = std::strlen(base);
    if (ends_with(base, length, ".gz"))
        length -= 3;
    // Looks back for the last dot, i being one past the character examined. "a.b.pcf.gz" has
    // already lost ".gz" and becomes "a.b", while a dot in first place cuts nothing, so ".font"
    // stays whole.
    for (size_t i = length; i > 0; --i) {
        if (base[i - 1] == '.') {
            if (i > 1)
                length = i - 1;
            break;
        }
    }
    // Nothing is left when the path ends in a slash or its last part is just ".gz".
    if (length == 0) {
        base = "font";
        length = 4;
    }
    int written = std::snprintf(out, size, "%.*s%s.png", static_cast<int>(length), base, suffix);
    return written > 0 && static_cast<size_t>(written) < size;
}

int write_picture(const SheetSource &source, const SheetOptions &options, const char *out,
                  const char *what, FILE *names_out) {
    SheetPlan plan;
    if (!sheet_plan(source, options, &plan)) {
        std::fprintf(stderr,
                     "fontsheet: %s: no picture within the bounds of an image (%d pixels a "
                     "side, %llu in all), or memory ran out\n",
                     what, sheet_side_limit, static_cast<unsigned long long>(sheet_pixel_limit));
        return 2;
    }
    print_notes(plan, options, what);
    int32_t pages = plan.page_count;
    // Tested before any image is opened, so a refusal here has only the plan to release.
    if (pages > 1 && std::strcmp(out, "-") == 0) {
        std::fprintf(stderr,
                     "fontsheet: %s: the picture takes %d pages, which standard output cannot "
                     "hold apart; name a file with -o\n",
                     what, pages);
        sheet_plan_free(&plan);
        return 2;
    }
    ImageFile *images =
        static_cast<ImageFile *>(mem_zalloc(static_cast<size_t>(pages), sizeof(ImageFile)));
    if (images == nullptr) {
        print_failure(what, out, 0);
        sheet_plan_free(&plan);
        return 2;
    }
    int status = 0;
    int32_t opened = 0;
    char name[PATH_MAX];
    for (int32_t page = 0; page < pages && status == 0; ++page) {
        int error = 0;
        if (pages == 1) {
            std::snprintf(name, sizeof name, "%s", out);
        } else if (!page_name(out, page, pages, name, sizeof name)) {
            print_failure(what, out, ENAMETOOLONG);
            status = 2;
            break;
        }
        if (!image_file_open(name, &images[page], &error)) {
            print_failure(what, name, error);
            status = 2;
            break;
        }
        // Counted before drawing starts, so the last pass also discards a page whose drawing or
        // closing fails. A page that could not be opened stays outside the count.
        opened = page + 1;
        if (!sheet_write_page(source, plan, options, page, images[page].file, &error) ||
            !image_file_close(&images[page], &error)) {
            print_failure(what, name, error);
            status = 2;
        }
    }
    // The first commit that fails ends this pass, and the next one then discards every opened
    // page, those already committed included.
    for (int32_t page = 0; page < opened && status == 0; ++page) {
        int error = 0;
        if (!image_file_commit(&images[page], &error)) {
            print_failure(what, images[page].final, error);
            status = 2;
        }
    }
    for (int32_t page = 0; page < opened; ++page) {
        if (status != 0)
            image_file_discard(&images[page]);
        else if (names_out != nullptr && images[page].regular)
            std::fprintf(names_out, "%s\n", images[page].final);
    }
    mem_free(images);
    sheet_plan_free(&plan);
    return status;
}
