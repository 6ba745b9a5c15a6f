#include "compound_file.h"

#include "model/file_access.h"

#include <objbase.h>
#include <ole2.h>
#include <windows.h>

namespace velmora {

namespace {

// Releases a COM interface when the scope ends.
template <typename T> struct ComRef {
    T* p = nullptr;
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (p != nullptr)
            p->Release();
    }
};

// COM for the calling thread for as long as the scope lasts, when it was not on already.
struct ComScope {
    bool started = false;
    ComScope() {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        started = result == S_OK || result == S_FALSE;
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (started)
            CoUninitialize();
    }
};

} // namespace

// Windows' own structured storage builds the document in memory (a compound file on an
// ILockBytes over global memory), whose bytes then go to the open file in one write.
bool WriteCompoundFile(int fd, const std::string& streamName, const std::vector<uint8_t>& stream) {
    const ComScope com;
    ComRef<ILockBytes> bytes;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes.p)))
        return false;
    {
        ComRef<IStorage> storage;
        if (FAILED(StgCreateDocfileOnILockBytes(
                bytes.p, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage.p)))
            return false;
        const std::wstring name(streamName.begin(), streamName.end()); // ASCII stream names
        ComRef<IStream> child;
        if (FAILED(storage.p->CreateStream(
                name.c_str(), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &child.p)))
            return false;
        ULONG written = 0;
        if (FAILED(child.p->Write(stream.data(), static_cast<ULONG>(stream.size()), &written)) ||
            written != stream.size())
            return false;
        if (FAILED(child.p->Commit(STGC_DEFAULT)) || FAILED(storage.p->Commit(STGC_DEFAULT)))
            return false;
    }
    STATSTG stat{};
    if (FAILED(bytes.p->Stat(&stat, STATFLAG_NONAME)))
        return false;
    HGLOBAL memory = nullptr;
    if (FAILED(GetHGlobalFromILockBytes(bytes.p, &memory)))
        return false;
    const void* data = GlobalLock(memory);
    if (data == nullptr)
        return false;
    const bool ok = WriteAll(fd, data, static_cast<size_t>(stat.cbSize.QuadPart));
    GlobalUnlock(memory);
    return ok;
}

} // namespace velmora
