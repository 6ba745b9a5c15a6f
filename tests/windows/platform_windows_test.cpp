// What the Windows build does its own way: local time from the system's zone rules, safe
// saving, files refused before they are read, the same-file check, the instrument lock and
// the compound document of the .xls workbook.
#include "link/device_lock.h"
#include "model/civil_date.h"
#include "model/file_access.h"
#include "model/local_time.h"
#include "model/local_zone.h"
#include "model/safe_file.h"
#include "model/windows_text.h"
#include "report/compound_file.h"

#include <gtest/gtest.h>

#include <ole2.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace velmora {
namespace {

int64_t Utc(int64_t y, int m, int d, int hh, int mm, int ss) {
    return DaysFromCivil(y, m, d) * kSecondsPerCivilDay + hh * 3600 + mm * 60 + ss;
}

struct ZoneCase {
    int64_t instant;
    int64_t offset; // seconds east of UTC
};

// Instants around both changes of 2026 in the zone CTest started the process in.
std::vector<ZoneCase> CasesOfZone(const std::string& zone) {
    constexpr int64_t h = 3600;
    if (zone == "Europe/Berlin")
        return {{Utc(2026, 1, 15, 12, 0, 0), 1 * h},   {Utc(2026, 3, 29, 0, 59, 59), 1 * h},
                {Utc(2026, 3, 29, 1, 0, 0), 2 * h},    {Utc(2026, 7, 1, 0, 0, 0), 2 * h},
                {Utc(2026, 10, 25, 0, 59, 59), 2 * h}, {Utc(2026, 10, 25, 1, 0, 0), 1 * h},
                {Utc(1995, 6, 1, 0, 0, 0), 2 * h}};
    if (zone == "America/New_York")
        return {{Utc(2026, 3, 8, 6, 59, 59), -5 * h},
                {Utc(2026, 3, 8, 7, 0, 0), -4 * h},
                {Utc(2026, 11, 1, 5, 59, 59), -4 * h},
                {Utc(2026, 11, 1, 6, 0, 0), -5 * h}};
    if (zone == "Australia/Sydney")
        return {{Utc(2026, 1, 1, 0, 0, 0), 11 * h},   {Utc(2026, 4, 4, 15, 59, 59), 11 * h},
                {Utc(2026, 4, 4, 16, 0, 0), 10 * h},  {Utc(2026, 10, 3, 15, 59, 59), 10 * h},
                {Utc(2026, 10, 3, 16, 0, 0), 11 * h}, {Utc(2026, 12, 31, 23, 0, 0), 11 * h}};
    if (zone == "Asia/Tokyo")
        return {{Utc(2026, 1, 1, 0, 0, 0), 9 * h}, {Utc(2026, 7, 1, 0, 0, 0), 9 * h}};
    return {};
}

TEST(LocalTime, OffsetsAndFieldsFollowTheZoneThroughBothChanges) {
    const std::string zone = EnvironmentValue("TZ");
    const auto cases = CasesOfZone(zone);
    if (cases.empty())
        GTEST_SKIP() << "no table for the zone " << zone;
    LocalZone remembered;
    for (const ZoneCase& c : cases) {
        std::tm local{};
        int64_t offset = 0;
        ASSERT_TRUE(LocalTimeAt(c.instant, local, offset)) << c.instant;
        EXPECT_EQ(offset, c.offset) << zone << " at " << c.instant;
        EXPECT_EQ(LocalOffsetAt(c.instant), c.offset) << zone << " at " << c.instant;
        EXPECT_EQ(remembered.OffsetAt(c.instant), c.offset) << zone << " at " << c.instant;
        const LocalDateTime shown = remembered.DateTimeAt(c.instant);
        EXPECT_EQ(local.tm_year + 1900, shown.year);
        EXPECT_EQ(local.tm_mon + 1, shown.month);
        EXPECT_EQ(local.tm_mday, shown.day);
        EXPECT_EQ(local.tm_hour, shown.hour);
        EXPECT_EQ(local.tm_min, shown.minute);
        EXPECT_EQ(local.tm_sec, shown.second);
        // And back: the local fields give the instant again, but for a time the clock shows
        // twice (the hour after the offset falls), which is its first showing.
        std::tm again = local;
        again.tm_isdst = -1;
        const bool shownTwice = LocalOffsetAt(c.instant - 3600) > c.offset;
        EXPECT_EQ(MakeLocalTime(again), shownTwice ? c.instant - 3600 : c.instant)
            << zone << " at " << c.instant;
    }
}

TEST(LocalTime, DaysPastTheMonthRollOverAsMktimeDoes) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 1; // February
    local.tm_mday = 30;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    ASSERT_NE(MakeLocalTime(local), -1);
    EXPECT_EQ(local.tm_mon, 2);
    EXPECT_EQ(local.tm_mday, 2);
    EXPECT_EQ(local.tm_hour, 12);
}

// A fresh folder of the test's own under the temporary folder, removed with what it holds.
class Scratch {
public:
    Scratch() {
        wchar_t base[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, base);
        path_ = Narrow(base) + "velmora-platform-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount64());
        CreateDirectoryW(Widen(path_).c_str(), nullptr);
    }
    ~Scratch() {
        std::error_code error;
        std::filesystem::remove_all(Utf8Path(path_), error);
    }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
    size_t Entries() const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(Utf8Path(path_)))
            ++n;
        return n;
    }

private:
    std::string path_;
};

std::string ReadWhole(const std::string& path) {
    const OpenedFile file = OpenForReading(path);
    if (file.kind != OpenedKind::RegularFile)
        return "<unreadable>";
    std::string text(4096, '\0');
    size_t got = 0;
    ReadUpTo(file.fd, text.data(), text.size(), got);
    CloseFile(file.fd);
    text.resize(got);
    return text;
}

bool Save(const std::string& path, const std::string& text) {
    SafeFileWriter writer;
    return writer.Begin(path) == SafeFileStatus::Ok && writer.Write(text.data(), text.size()) &&
           writer.Commit() == SafeFileStatus::Ok;
}

TEST(SafeSaving, ReplacesAFileUnderANameOutsideTheCodePageAndLeavesNoTemporary) {
    const Scratch scratch;
    const std::string path = scratch / "Prüfung—测试.VRec";
    ASSERT_TRUE(Save(path, "first"));
    ASSERT_TRUE(Save(path, "second"));
    EXPECT_EQ(ReadWhole(path), "second");
    EXPECT_EQ(scratch.Entries(), 1u);
}

TEST(SafeSaving, AnAbandonedSaveLeavesTheEarlierFile) {
    const Scratch scratch;
    const std::string path = scratch / "kept.csv";
    ASSERT_TRUE(Save(path, "earlier"));
    {
        SafeFileWriter writer;
        ASSERT_EQ(writer.Begin(path), SafeFileStatus::Ok);
        ASSERT_TRUE(writer.Write("later", 5));
        // Destroyed without Commit: the save fails.
    }
    EXPECT_EQ(ReadWhole(path), "earlier");
    EXPECT_EQ(scratch.Entries(), 1u);
}

TEST(SafeSaving, RefusesWhatIsNoWritableFileBeforeWriting) {
    const Scratch scratch;
    const std::string folder = scratch / "folder";
    ASSERT_TRUE(CreateDirectoryW(Widen(folder).c_str(), nullptr));
    const std::string readOnly = scratch / "read-only.VRec";
    ASSERT_TRUE(Save(readOnly, "data"));
    ASSERT_TRUE(SetFileAttributesW(Widen(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
    const std::wstring pipeName =
        L"\\\\.\\pipe\\velmora-test-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE pipe =
        CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 4, 0, 0, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);

    SafeFileWriter writer;
    EXPECT_EQ(writer.Begin(folder), SafeFileStatus::NotRegularFile);
    EXPECT_EQ(writer.Begin(readOnly), SafeFileStatus::NotWritable);
    EXPECT_EQ(writer.Begin(Narrow(pipeName)), SafeFileStatus::NotRegularFile);
    EXPECT_EQ(writer.Begin(scratch / "missing\\x.VRec"), SafeFileStatus::CreateFailed);
    EXPECT_EQ(writer.Begin(""), SafeFileStatus::BadPath);
    EXPECT_EQ(CheckSaveTarget(folder), SafeFileStatus::NotRegularFile);
    EXPECT_EQ(CheckSaveTarget(scratch / "new.VRec"), SafeFileStatus::Ok);
    EXPECT_EQ(CheckSaveTarget(scratch / "missing\\x.VRec"), SafeFileStatus::CreateFailed);

    // Opened to be read: a folder and a pipe are refused at once, without waiting.
    EXPECT_EQ(OpenForReading(folder).kind, OpenedKind::Folder);
    EXPECT_EQ(OpenForReading(Narrow(pipeName)).kind, OpenedKind::NotRegular);
    const OpenedFile missing = OpenForReading(scratch / "missing.VRec");
    EXPECT_EQ(missing.kind, OpenedKind::Failed);
    EXPECT_FALSE(missing.error.empty());
    CloseHandle(pipe);
    SetFileAttributesW(Widen(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SameFile, KnowsAFileUnderAnotherSpellingAndThroughAHardLink) {
    const Scratch scratch;
    const std::string a = scratch / "a.VRec";
    const std::string b = scratch / "b.VRec";
    ASSERT_TRUE(Save(a, "a"));
    ASSERT_TRUE(Save(b, "b"));
    std::string otherSpelling = a;
    for (char& c : otherSpelling)
        if (c == '\\')
            c = '/';
    const std::string linked = scratch / "linked.VRec";
    ASSERT_TRUE(CreateHardLinkW(Widen(linked).c_str(), Widen(a).c_str(), nullptr));
    EXPECT_TRUE(IsSameFile(a, otherSpelling));
    EXPECT_TRUE(IsSameFile(a, linked));
    EXPECT_FALSE(IsSameFile(a, b));
    EXPECT_FALSE(IsSameFile(a, scratch / "missing.VRec"));
}

TEST(InstrumentLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    const Scratch scratch;
    const std::string folder = scratch / "locks";
    ASSERT_TRUE(CreateDirectoryW(Widen(folder).c_str(), nullptr));
    ASSERT_EQ(_putenv_s("VELMORA_LOCK_DIR", folder.c_str()), 0);
    {
        DeviceLock first;
        DeviceLock second;
        EXPECT_EQ(first.Acquire("sim:1"), LockResult::Held);
        EXPECT_EQ(second.Acquire("sim:1"), LockResult::InUse);
        EXPECT_EQ(second.Acquire("sim:2"), LockResult::Held);
        first.Release();
        DeviceLock third;
        EXPECT_EQ(third.Acquire("sim:1"), LockResult::Held);
    }
    _putenv_s("VELMORA_LOCK_DIR", "");
}

// The document our builder writes, read back by Windows' own structured storage: a stream in
// the mini stream, one in regular sectors and one whose FAT goes on past the header.
TEST(CompoundFile, WindowsReadsTheStreamBackAsWritten) {
    const Scratch scratch;
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) >= 0, true);
    for (const size_t size : {size_t{100}, size_t{10000}, size_t{7200000}}) {
        SCOPED_TRACE(size);
        const std::string path = scratch / ("book" + std::to_string(size) + ".xls");
        std::vector<uint8_t> stream(size);
        for (size_t i = 0; i < stream.size(); ++i)
            stream[i] = static_cast<uint8_t>(i * 7 + (i >> 10));
        {
            SafeFileWriter writer;
            ASSERT_EQ(writer.Begin(path), SafeFileStatus::Ok);
            ASSERT_TRUE(WriteCompoundFile(writer.fd(), "Workbook", stream));
            ASSERT_EQ(writer.Commit(), SafeFileStatus::Ok);
        }
        IStorage* storage = nullptr;
        ASSERT_EQ(StgOpenStorage(Widen(path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE,
                                 nullptr, 0, &storage),
                  S_OK);
        IStream* read = nullptr;
        ASSERT_EQ(
            storage->OpenStream(L"Workbook", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &read),
            S_OK);
        std::vector<uint8_t> back(stream.size() + 16);
        ULONG got = 0;
        read->Read(back.data(), static_cast<ULONG>(back.size()), &got);
        back.resize(got);
        EXPECT_TRUE(back == stream);
        read->Release();
        storage->Release();
    }
    CoUninitialize();
}

} // namespace
} // namespace velmora
