// The bounded download: an asynchronous urlmon binding run on a thread of its own, which aborts the binding when
// the time or the size runs out, while the caller's thread waits for it within a fixed bound.
#include "platform/Download.h"

#include "platform/Handle.h"

#include <windows.h>
#include <urlmon.h>

#include <atomic>
#include <memory>
#include <utility>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// What the binding's thread still has to do after an abort before it lets go of the binding.
constexpr std::chrono::milliseconds kAbortGrace{500};
// The caller's wait beyond the time allowed: the aborted binding's end, and the thread's.
constexpr std::chrono::milliseconds kWaitGrace{1000};

// One counted reference to a COM object, released at the end of its scope.
template <typename T> class ComRef {
public:
    ComRef() noexcept = default;
    ~ComRef() { reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    [[nodiscard]] T* get() const noexcept { return m_p; }
    [[nodiscard]] T* operator->() const noexcept { return m_p; }
    [[nodiscard]] explicit operator bool() const noexcept { return m_p != nullptr; }
    // The place for a function that hands out a reference.
    [[nodiscard]] T** put() noexcept
    {
        reset();
        return &m_p;
    }
    void reset() noexcept
    {
        if (T* old = std::exchange(m_p, nullptr))
            old->Release();
    }

private:
    T* m_p = nullptr;
};

// What the caller and the binding's thread share; the thread keeps it alive even when the caller has stopped
// waiting for it.
struct Transfer {
    std::wstring url;
    Clock::time_point deadline;
    size_t maxBytes = 0;
    KernelHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    DownloadResult result; // written by the thread before `done` is set, read by the caller after it
};

// The binding's callback: it collects the answer, notes when the answer grows too large, and learns the
// binding so that the thread can abort it. It lives on the binding's thread only.
class BindCallback final : public IBindStatusCallback {
public:
    explicit BindCallback(size_t maxBytes) : m_maxBytes(maxBytes) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IBindStatusCallback) {
            *ppv = static_cast<IBindStatusCallback*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        const ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }

    STDMETHODIMP OnStartBinding(DWORD, IBinding* binding) override
    {
        if (binding) {
            binding->AddRef();
            *m_binding.put() = binding;
        }
        return S_OK;
    }
    STDMETHODIMP GetPriority(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP OnLowResource(DWORD) override { return S_OK; }
    STDMETHODIMP OnProgress(ULONG progress, ULONG progressMax, ULONG, LPCWSTR) override
    {
        // An announced length beyond the bound is refused before its body comes.
        if (m_tooLarge || (progress <= m_maxBytes && progressMax <= m_maxBytes))
            return m_tooLarge ? E_ABORT : S_OK;
        m_tooLarge = true;
        Abort();
        return E_ABORT;
    }
    STDMETHODIMP OnStopBinding(HRESULT result, LPCWSTR) override
    {
        m_result = result;
        m_stopped = true;
        m_binding.reset();
        return S_OK;
    }
    STDMETHODIMP GetBindInfo(DWORD* bindf, BINDINFO* info) override
    {
        if (!bindf || !info)
            return E_INVALIDARG;
        // Asynchronous, pulled by us, and past the download cache both ways: nothing of the answer is written
        // anywhere but into our buffer.
        *bindf = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_PULLDATA | BINDF_NOWRITECACHE |
                 BINDF_GETNEWESTVERSION | BINDF_PRAGMA_NO_CACHE;
        const ULONG size = info->cbSize;
        ZeroMemory(info, size);
        info->cbSize = size;
        info->dwBindVerb = BINDVERB_GET;
        return S_OK;
    }
    STDMETHODIMP OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM* medium) override
    {
        if (!medium || medium->tymed != TYMED_ISTREAM || !medium->pstm)
            return S_OK;
        char chunk[16384];
        for (;;) {
            ULONG got = 0;
            const HRESULT read = medium->pstm->Read(chunk, sizeof(chunk), &got);
            m_bytes.append(chunk, got);
            if (m_bytes.size() > m_maxBytes) {
                // Aborted from inside a notification of the binding, Wine's binding also closes the connection.
                m_tooLarge = true;
                Abort();
                return E_ABORT;
            }
            if (read != S_OK || got == 0)
                return S_OK;
        }
    }
    STDMETHODIMP OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

    [[nodiscard]] bool Stopped() const noexcept { return m_stopped; }
    [[nodiscard]] bool TooLarge() const noexcept { return m_tooLarge; }
    [[nodiscard]] HRESULT Result() const noexcept { return m_result; }
    [[nodiscard]] std::string TakeBytes() noexcept { return std::move(m_bytes); }
    void Abort() noexcept
    {
        if (m_binding)
            (void)m_binding->Abort();
    }
    // The binding holds this callback: a binding that never reported its end is let go here.
    void LetGo() noexcept { m_binding.reset(); }

private:
    ~BindCallback() = default;

    std::atomic<ULONG> m_refs{1};
    size_t m_maxBytes;
    ComRef<IBinding> m_binding;
    std::string m_bytes;
    bool m_tooLarge = false;
    bool m_stopped = false;
    HRESULT m_result = S_OK;
};

// Handles every message of this thread (only urlmon's own notification window lives here) until the binding
// stops, or, with `untilTooLarge`, until its answer grows too large, or until `until`.
void PumpUntil(const BindCallback& callback, Clock::time_point until, bool untilTooLarge)
{
    while (!callback.Stopped() && !(untilTooLarge && callback.TooLarge())) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

DownloadResult Bind(const Transfer& transfer)
{
    ComRef<IMoniker> moniker;
    if (FAILED(CreateURLMonikerEx(nullptr, transfer.url.c_str(), moniker.put(), URL_MK_UNIFORM)))
        return {};
    BindCallback* callback = new BindCallback(transfer.maxBytes);
    ComRef<BindCallback> own;
    *own.put() = callback;
    ComRef<IBindCtx> context;
    if (FAILED(CreateAsyncBindCtx(0, callback, nullptr, context.put())))
        return {};
    ComRef<IStream> stream;
    const HRESULT bound = moniker->BindToStorage(context.get(), nullptr, IID_IStream,
                                                 reinterpret_cast<void**>(stream.put()));
    if (FAILED(bound))
        return {};

    PumpUntil(*callback, transfer.deadline, true);
    DownloadResult result;
    if (callback->Stopped() && !callback->TooLarge()) {
        result.outcome = SUCCEEDED(callback->Result()) ? DownloadOutcome::Done : DownloadOutcome::Failed;
        if (result.outcome == DownloadOutcome::Done)
            result.bytes = callback->TakeBytes();
        return result;
    }
    result.outcome = callback->TooLarge() ? DownloadOutcome::TooLarge : DownloadOutcome::TimedOut;
    // The aborted binding reports its end through this thread's messages.
    callback->Abort();
    PumpUntil(*callback, Clock::now() + kAbortGrace, false);
    callback->LetGo();
    return result;
}

DWORD WINAPI TransferThread(void* parameter)
{
    std::unique_ptr<std::shared_ptr<Transfer>> held(static_cast<std::shared_ptr<Transfer>*>(parameter));
    Transfer& transfer = **held;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    try {
        transfer.result = Bind(transfer);
    } catch (...) {
        transfer.result = {};
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    SetEvent(transfer.done.get());
    return 0;
}

// Waits for the transfer's end until `until`, handling meanwhile only the messages that other threads send to
// this thread's windows (they wait for their answer); posted messages and input stay queued.
bool WaitForTransfer(const Transfer& transfer, Clock::time_point until)
{
    HANDLE done = transfer.done.get();
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        const DWORD wait = left > 0 ? static_cast<DWORD>(left) : 0;
        const DWORD woke = MsgWaitForMultipleObjects(1, &done, FALSE, wait, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0)
            return true;
        if (woke != WAIT_OBJECT_0 + 1)
            return WaitForSingleObject(done, 0) == WAIT_OBJECT_0;
        MSG msg;
        (void)PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

} // namespace

DownloadResult Download(const std::wstring& url, std::chrono::milliseconds time, size_t maxBytes)
{
    const Clock::time_point start = Clock::now();
    auto transfer = std::make_shared<Transfer>();
    if (!transfer->done)
        return {};
    transfer->url = url;
    transfer->deadline = start + time;
    transfer->maxBytes = maxBytes;

    auto forThread = std::make_unique<std::shared_ptr<Transfer>>(transfer);
    KernelHandle thread(CreateThread(nullptr, 0, TransferThread, forThread.get(), 0, nullptr));
    if (!thread)
        return {};
    (void)forThread.release(); // the thread owns its reference now

    // A thread that does not end in time is left to end by itself; its answer no longer counts.
    if (!WaitForTransfer(*transfer, start + time + kWaitGrace))
        return {DownloadOutcome::TimedOut, {}};
    return std::move(transfer->result);
}

} // namespace platform
