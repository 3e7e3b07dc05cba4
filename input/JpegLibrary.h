#pragma once

// The C side of JPEG decoding: libjpeg reports fatal errors by calling an
// error exit that must not return, so every library call goes through a
// guarded function below that sets a jump point, makes the call and tells
// whether it got through. Nothing on these paths owns C++ objects with
// destructors, so leaving them by longjmp is safe; the caller turns a failure
// into an exception in ordinary C++ code.

#include <csetjmp>
#include <cstddef>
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

// One decompressor with its error manager and source. A plain C structure;
// its owner calls destroy() exactly once, after create() whatever it returned.
struct Session {
    jpeg_decompress_struct info;
    ErrorManager errors;
    MemorySource source;
    jpeg_progress_mgr progress;  // counts the scans against maxScans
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
