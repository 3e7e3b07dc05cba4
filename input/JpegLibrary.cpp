#include "input/JpegLibrary.h"

#include <algorithm>

#include <jerror.h>

namespace corvalen::jpeg {

namespace {

constexpr std::size_t fillSize = 4096;
const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};

MemorySource& sourceOf(j_decompress_ptr info) { return *reinterpret_cast<MemorySource*>(info->src); }

extern "C" {

// Fatal errors leave through the jump point of the guarded call in progress.
static void exitWithError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->exit, 1);
}

// Warnings and trace messages are discarded: damaged data is decoded through.
static void discardMessage(j_common_ptr) {}

static void initSource(j_decompress_ptr info)
{
    MemorySource& source = sourceOf(info);
    source.position = 0;
    source.startOfFile = true;
}

// No byte at all is the library's empty-input error; a later end of data
// hands over an end-of-image marker with a warning, so a truncated file still
// decodes to its full size.
static boolean fillInputBuffer(j_decompress_ptr info)
{
    MemorySource& source = sourceOf(info);
    if (source.position >= source.size) {
        if (source.startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        source.library.next_input_byte = endOfImage;
        source.library.bytes_in_buffer = sizeof endOfImage;
    } else {
        const std::size_t count = std::min(fillSize, source.size - source.position);
        source.library.next_input_byte = source.data + source.position;
        source.library.bytes_in_buffer = count;
        source.position += count;
    }
    source.startOfFile = false;
    return TRUE;
}

static void skipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr& library = sourceOf(info).library;
    while (count > static_cast<long>(library.bytes_in_buffer)) {
        count -= static_cast<long>(library.bytes_in_buffer);
        fillInputBuffer(info);
    }
    library.next_input_byte += count;
    library.bytes_in_buffer -= static_cast<std::size_t>(count);
}

static void termSource(j_decompress_ptr) {}

// The blocks one scan covers: those of each of its components.
static std::uint64_t blocksInScan(const jpeg_decompress_struct& info)
{
    std::uint64_t blocks = 0;
    for (int i = 0; i < info.comps_in_scan; ++i)
        blocks += std::uint64_t{info.cur_comp_info[i]->width_in_blocks} * info.cur_comp_info[i]->height_in_blocks;
    return blocks;
}

// Called before each step of reading a multi-scan file; leaves like a fatal
// error once the file has started more scans, or scans over more blocks,
// than allowed.
static void limitScans(j_common_ptr common)
{
    const auto info = reinterpret_cast<j_decompress_ptr>(common);
    Session& session = *static_cast<Session*>(info->client_data);
    if (info->input_scan_number != session.countedScan) {
        session.countedScan = info->input_scan_number;
        session.scanBlocks += blocksInScan(*info);
    }
    if (info->input_scan_number <= maxScans && session.scanBlocks <= maxScanBlocks)
        return;
    session.tooManyScans = true;
    exitWithError(common);
}

} // extern "C"

void attachSource(Session& session, const unsigned char* data, std::size_t size)
{
    MemorySource& source = session.source;
    source.library.init_source = initSource;
    source.library.fill_input_buffer = fillInputBuffer;
    source.library.skip_input_data = skipInputData;
    source.library.resync_to_restart = jpeg_resync_to_restart;
    source.library.term_source = termSource;
    source.library.bytes_in_buffer = 0;
    source.library.next_input_byte = nullptr;
    source.data = data;
    source.size = size;
    source.position = 0;
    source.startOfFile = true;
    session.info.src = &source.library;
}

} // namespace

bool create(Session& session, const unsigned char* data, std::size_t size)
{
    session.info.err = jpeg_std_error(&session.errors.library);
    session.errors.library.error_exit = exitWithError;
    session.errors.library.output_message = discardMessage;
    if (setjmp(session.errors.exit))
        return false;
    jpeg_create_decompress(&session.info);
    attachSource(session, data, size);
    session.info.client_data = &session;
    session.progress.progress_monitor = limitScans;
    session.info.progress = &session.progress;
    return true;
}

bool readHeader(Session& session)
{
    if (setjmp(session.errors.exit))
        return false;
    jpeg_read_header(&session.info, TRUE);
    return true;
}

bool startDecompress(Session& session)
{
    if (setjmp(session.errors.exit))
        return false;
    jpeg_start_decompress(&session.info);
    return true;
}

bool readScanlines(Session& session, JSAMPARRAY rows, JDIMENSION maxRows, JDIMENSION& rowsRead)
{
    if (setjmp(session.errors.exit))
        return false;
    rowsRead = jpeg_read_scanlines(&session.info, rows, maxRows);
    return true;
}

bool finishDecompress(Session& session)
{
    if (setjmp(session.errors.exit))
        return false;
    jpeg_finish_decompress(&session.info);
    return true;
}

void destroy(Session& session) { jpeg_destroy_decompress(&session.info); }

} // namespace corvalen::jpeg
