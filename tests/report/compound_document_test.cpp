// The compound document the Windows build writes around the .xls workbook, read back by
// independent readers: libgsf for streams of every size class (the mini stream below 4 KiB,
// regular sectors, FAT sectors beyond the header's 109), xlrd for whole workbooks.
#include "report/biff_workbook.h"
#include "report/compound_document.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "workbook_reader.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace velmora {
namespace {

using testing::Expected;
using testing::ReadWorkbook;
using testing::ScratchDir;
using testing::WriteBytes;

std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 131) ^ (i >> 9));
    return bytes;
}

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

struct ReadBack {
    std::vector<std::string> names;
    std::vector<uint8_t> stream;
    bool opened = false;
};

// The document as libgsf's reader sees it: its streams' names and the first stream's bytes.
ReadBack ReadWithGsf(const std::vector<uint8_t>& document) {
    ReadBack back;
    GsfInput* input =
        gsf_input_memory_new(document.data(), static_cast<gsf_off_t>(document.size()), FALSE);
    GError* error = nullptr;
    GsfInfile* infile = gsf_infile_msole_new(input, &error);
    g_object_unref(input);
    if (infile == nullptr) {
        if (error != nullptr)
            g_error_free(error);
        return back;
    }
    back.opened = true;
    for (int i = 0; i < gsf_infile_num_children(infile); ++i)
        back.names.emplace_back(gsf_infile_name_by_index(infile, i));
    if (!back.names.empty()) {
        GsfInput* child = gsf_infile_child_by_index(infile, 0);
        back.stream.resize(static_cast<size_t>(gsf_input_size(child)));
        if (!back.stream.empty() &&
            gsf_input_read(child, back.stream.size(), back.stream.data()) == nullptr)
            back.stream.clear();
        g_object_unref(child);
    }
    g_object_unref(infile);
    return back;
}

TEST(CompoundDocument, EveryStreamSizeReadsBackAsWritten) {
    // Around the mini sector (64), the mini stream's cutoff (4096), a regular sector (512) and
    // past 109 FAT sectors (7 143 424 bytes of sectors), where the FAT goes on in DIFAT sectors.
    for (const size_t size :
         {size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{4095}, size_t{4096}, size_t{4097},
          size_t{70000}, size_t{7200000}, size_t{14500000}}) {
        SCOPED_TRACE(size);
        const auto stream = Pattern(size);
        const auto document = BuildCompoundDocument("Workbook", stream);
        ASSERT_TRUE(document.has_value());
        EXPECT_EQ(document->size() % 512, 0u);
        const ReadBack back = ReadWithGsf(*document);
        ASSERT_TRUE(back.opened);
        EXPECT_EQ(back.names, std::vector<std::string>{"Workbook"});
        EXPECT_TRUE(back.stream == stream);

        // The directory's other slots are empty: readers that list every slot (xlrd) see the
        // root and the stream and nothing else.
        const size_t directory = 512 * (1 + size_t{Le32(*document, 48)});
        for (size_t slot = 2; slot < 4; ++slot) {
            const size_t at = directory + 128 * slot;
            EXPECT_TRUE(std::all_of(document->begin() + static_cast<std::ptrdiff_t>(at),
                                    document->begin() + static_cast<std::ptrdiff_t>(at + 68),
                                    [](uint8_t b) { return b == 0; }));
            EXPECT_EQ(Le32(*document, at + 76), 0xFFFFFFFFu); // no child
        }
    }
}

TEST(CompoundDocument, RefusesNamesTheDirectoryCannotHold) {
    const std::vector<uint8_t> stream(10, 1);
    EXPECT_FALSE(BuildCompoundDocument("", stream).has_value());
    EXPECT_FALSE(BuildCompoundDocument(std::string(32, 'a'), stream).has_value());
    EXPECT_FALSE(BuildCompoundDocument("Work\nbook", stream).has_value());
    EXPECT_TRUE(BuildCompoundDocument(std::string(31, 'a'), stream).has_value());
    // An empty stream owns no sector and still reads back.
    const auto empty = BuildCompoundDocument("Workbook", {});
    ASSERT_TRUE(empty.has_value());
    const ReadBack back = ReadWithGsf(*empty);
    EXPECT_TRUE(back.opened);
    EXPECT_EQ(back.names, std::vector<std::string>{"Workbook"});
    EXPECT_TRUE(back.stream.empty());
}

// Whole workbooks, one small enough for the mini stream and one in regular sectors, through
// xlrd, which reads every directory slot.
TEST(CompoundDocument, WorkbooksReadBackThroughXlrd) {
    const ScratchDir dir;
    for (const size_t rows : {size_t{1}, size_t{3000}}) {
        SCOPED_TRACE(rows);
        ExportSheet sheet{"Data Record", {"Record", "Time", "TEMP(\u2103)"}, {}};
        for (size_t r = 1; r <= rows; ++r)
            sheet.rows.push_back({ExportCell::FromNumberColumn(std::to_string(r)),
                                  ExportCell::Text("15/12/26 10:00:00"),
                                  ExportCell::FromNumberColumn(std::to_string(r % 50) + ".5")});
        const auto stream = BuildBiffWorkbook({sheet});
        ASSERT_TRUE(stream.has_value());
        EXPECT_EQ(stream->size() < 4096, rows == 1);
        const auto document = BuildCompoundDocument("Workbook", *stream);
        ASSERT_TRUE(document.has_value());
        const std::string path = dir.File("book" + std::to_string(rows) + ".xls");
        WriteBytes(path, std::string(document->begin(), document->end()));
        EXPECT_TRUE(ReadWorkbook(path) == Expected({sheet})); // the whole sheet, not printed
    }
}

} // namespace
} // namespace velmora
