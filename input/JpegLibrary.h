#pragma once

// The C side of JPEG decoding: libjpeg reports fatal errors by calling an
// error exit that must not return, so every library call goes through a
// guarded function below that sets a jump point, makes the call and tells
// whether it got through. Nothing on these paths owns C++ objects with
// destructors, so leaving them by longjmp is safe; the caller turns a failure
// into an exception in ordinary C++ code.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

namespace corvalen::jpeg {

struct ErrorManager {
    jpeg_error_mgr library;  // first, so the library's pointer is ours too
    std::jmp_buf exit;
};

// The standard file-style source over bytes held in memory: each fill hands
// the library the next 4096 bytes.
struct MemorySource {
    jpeg_source_mgr library;  // first, as above
    const JOCTET* data;
    std::size_t size;
    std::size_t position;
    bool startOfFile;
};

// Every scan of a multi-scan file is a pass over all the picture's blocks,
// so a small file of many empty scans would cost its size times its pixels.
// Real encoders write a dozen or so; past this many the file is refused.
inline constexpr int maxScans = 500;
// The same cost counted in blocks: the blocks each scan covers, added up over
// the scans. A 2^30-pixel picture in ten full-colour scans covers under 2^28 blocks;
// past this bound (a few seconds of work) the file is refused, however few
// scans it has.
inline constexpr std::uint64_t maxScanBlocks = std::uint64_t{1} << 28;

// One decompressor with its error manager and source. A plain C structure;
// its owner calls destroy() exactly once, after create() whatever it returned.
struct Session {
    jpeg_decompress_struct info;
    ErrorManager errors;
    MemorySource source;
    jpeg_progress_mgr progress;  // counts the scans against maxScans and maxScanBlocks
    int countedScan;             // the last scan whose blocks are in scanBlocks
    std::uint64_t scanBlocks;    // blocks covered by the scans started so far
    bool tooManyScans;           // why the last failed call failed, if set
};

// Each returns true when the library call got through, else false with the
// library's message code in session.errors.library.msg_code (or with
// session.tooManyScans set).
bool create(Session& session, const unsigned char* data, std::size_t size);
bool readHeader(Session& session);
bool startDecompress(Session& session);
bool readScanlines(Session& session, JSAMPARRAY rows, JDIMENSION maxRows, JDIMENSION& rowsRead);
bool finishDecompress(Session& session);
void destroy(Session& session);

} // namespace corvalen::jpeg
