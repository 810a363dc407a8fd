// Test data for the compressed input: gzip members made with zlib in the test
// itself, and temporary files that hold them.
#pragma once

#include <string>

// What the gzip header carries besides the magic and method.
enum GzipHeader {
    GZIP_PLAIN,      // no optional fields, as zlib writes it
    GZIP_ALL_FIELDS, // file name, comment, extra field and header checksum, as tools may write
};

// One gzip member holding the bytes.
std::string gzip_member(const std::string &bytes, GzipHeader header = GZIP_PLAIN);

// A file in the test's temporary directory, removed when the object goes.
class TempFile {
  public:
    explicit TempFile(const std::string &bytes);
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    const std::string &path() const {
        return path_;
    }

  private:
    std::string path_;
};
