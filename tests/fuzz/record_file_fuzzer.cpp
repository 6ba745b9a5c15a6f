// Record files from the fuzzer: read, decode under the file's kind, and render the header's
// parameters, a status read from the header bytes, and the Record view's table (cells of the
// first and last rows, statistics, summary) as the views show them. The file goes through the
// real reader by a memory file's path.
#include "model/param_text.h"
#include "model/reading_text.h"
#include "model/record_file.h"
#include "model/record_set.h"
#include "model/status_block.h"
#include "model/wall_clock.h"
#include "report/record_table.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace velmora;

// Rows rendered at each end of a recording; the middle decodes but is not formatted, which
// keeps a full 32768-row file fast enough to fuzz.
constexpr size_t kRowsFormatted = 8;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

void FormatRow(const report::RecordTable& table, size_t row) {
    for (size_t column = 0; column < table.columnCount(); ++column) {
        (void)table.CellText(row, column);
        (void)table.CellNumber(row, column);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int fd = ::memfd_create("velmora-record-fuzz", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    static auto raw = MakeRecordBuffer();
    Require(fd >= 0);
    Require(::ftruncate(fd, 0) == 0);
    Require(size == 0 || ::pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));

    std::fill(raw->bytes.begin(), raw->bytes.end(), 0);
    raw->length = 0;
    const int kind = ReadRecordFile(*raw, path);
    if (kind == 0)
        return 0;
    Require(kind >= 1 && kind <= 8);
    Require(raw->length <= kRecordBufferSize && raw->length <= size);

    RecordSet set;
    DecodeRecording(*raw, set, kind);
    Require(set.rowCount() <= kMaxRecordRows);
    Require(set.params().testRecords() == set.rowCount());

    const ParamBlock params = raw->params();
    ParamText text;
    FormatParams(&params, kind, text);
    ReadingText reading;
    FormatReading(StatusBlockFromWire(raw->bytes.data() + 8, kind), kind, reading);
    (void)FormatInstrumentTime(params.u32(param_offset::startTime), kind);

    report::RecordTable table;
    table.Load(set);
    Require(table.shownCount() >= 0 && static_cast<size_t>(table.shownCount()) <= set.rowCount());
    const size_t rows = table.rowCount();
    for (size_t i = 0; i < rows && i < kRowsFormatted; ++i)
        FormatRow(table, i);
    for (size_t i = rows > kRowsFormatted ? rows - kRowsFormatted : rows; i < rows; ++i)
        FormatRow(table, i);
    (void)table.SummaryText();
    for (size_t column = 0; column < table.statisticsColumns(); ++column) {
        const auto maximum = table.MaximumRow(column);
        Require(!maximum || (*maximum >= 0 && *maximum < table.shownCount()));
    }

    // Saving it again keeps the record within the buffer and the kind's cap.
    const size_t bytes = PrepareRecordFile(kind, *raw);
    Require(bytes >= kRecordHeaderSize && bytes <= kRecordBufferSize);
    return 0;
}
