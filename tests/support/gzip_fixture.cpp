/*
 * Packs bytes into one gzip member in memory and stores bytes in uniquely named temporary files,
 * aborting the program when zlib, mkstemp or write fails.
 */
#include "gzip_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>
#include <zlib.h>

std::string gzip_member(const std::string &bytes, GzipHeader header) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        std::abort();
    char name[] = "font.pcf";
    char comment[] = "made for a test";
    unsigned char extra[] = {'F', 'P', 2, 0, 'o', 'k'};
    gz_header fields;
    std::memset(&fields, 0, sizeof fields);
    if (header == GZIP_ALL_FIELDS) {
        fields.name = reinterpret_cast<Bytef *>(name);
        fields.comment = reinterpret_cast<Bytef *>(comment);
        fields.extra = extra;
        fields.extra_len = sizeof extra;
        fields.hcrc = 1;
        fields.os = 3;
        // zlib keeps the pointer to fields and reads the texts during deflate, so they must live
        // until the member is finished.
        if (deflateSetHeader(&z, &fields) != Z_OK)
            std::abort();
    }
    std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        std::abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TempFile::TempFile(const std::string &bytes) {
    const char *dir = std::getenv("TMPDIR");
    std::string pattern =
        std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/fontmodel-test-XXXXXX";
    // mkstemp writes the chosen name over the X's, so pattern is the real path afterwards.
    int fd = mkstemp(&pattern[0]);
    if (fd < 0)
        std::abort();
    size_t written = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (written < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            std::abort();
        written += static_cast<size_t>(n);
    }
    close(fd);
    path_ = pattern;
}

TempFile::~TempFile() {
    std::remove(path_.c_str());
}
