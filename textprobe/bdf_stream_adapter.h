// ADAPTER: removed when the branches meet
// The BDF reader for callers that still hand over an open stream (the
// command-line walk, fontcheck): the stream read whole into one block with a 0
// behind it, which the reader then reads.
#pragma once

#include <cstdio>

#include "textprobe/bdf_reader.h"

// bdf_read_font over the rest of the stream, which must be able to tell its
// length. A read error ends the bytes where it happened. When the block cannot
// be had, the result (if any) tells that memory ran out.
Font *bdf_read_stream(FILE *stream, BdfReadResult *result);

// bdf_read_stream without a result, in the form the command-line walk takes.
inline Font *bdf_read_stream(FILE *stream) {
    return bdf_read_stream(stream, nullptr);
}
