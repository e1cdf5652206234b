// heap_meter.cpp: the program's operator new and delete, counting. Each block carries a small
// header before it (its size, whose it is, how far the header sits from the system's block), so a
// block freed on another thread or outside the scope it was made in still leaves the right account.
#include "engine/heap_meter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__EMSCRIPTEN__)
#include <malloc.h>
#elif defined(__linux__)
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// This test covers compilers that announce a sanitizer with a predefined macro; the next branch
// covers those that answer through __has_feature.
#define TALLORDER_HEAP_COUNTED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TALLORDER_HEAP_COUNTED 0
#endif
#endif
#ifndef TALLORDER_HEAP_COUNTED
// Reached only when neither sanitizer test above has set the macro to 0.
#define TALLORDER_HEAP_COUNTED 1
#endif

namespace eng::heap {
namespace {

// Each counter is exact by itself, but the relaxed operations put no order between them, so a
// reader may see live, peak and count from slightly different moments.
struct Account {
    std::atomic<int64_t> live{0};
    std::atomic<int64_t> peak{0};
    std::atomic<uint64_t> count{0};
};

// Other files' static initialisers may allocate before this file's have run, so the accounts must
// be ready without any start-up code; constinit makes the compiler enforce that.
constinit Account ours;
constinit Account other;
// A depth rather than a flag, so scopes can nest: two of them take it 0, 1, 2, 1, 0, and the
// thread's blocks are ours again only at 0.
constinit thread_local int driverDepth = 0;
// Starts false on every new thread, so a thread that never calls AdoptThisThread is charged to the
// other account.
constinit thread_local bool threadIsOurs = false;

[[maybe_unused]] void Add(Account& a, int64_t bytes) {
    // fetch_add returns the value from before the addition, so adding bytes gives the total this
    // call itself produced.
    const int64_t now = a.live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    int64_t peak = a.peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once another thread has stored a higher
    // one. With now at 150 and peak at 120, if another thread stores 160 first, the exchange
    // fails, peak becomes 160 and nothing is written.
    while (now > peak && !a.peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    a.count.fetch_add(1, std::memory_order_relaxed);
}

// The count stays as it is, so it tells how many blocks were ever made, not how many are live.
[[maybe_unused]] void Remove(Account& a, int64_t bytes) { a.live.fetch_sub(bytes, std::memory_order_relaxed); }

} // namespace

bool Counted() { return TALLORDER_HEAP_COUNTED != 0; }
int64_t LiveBytes() { return ours.live.load(std::memory_order_relaxed); }
int64_t PeakBytes() { return ours.peak.load(std::memory_order_relaxed); }
uint64_t Allocations() { return ours.count.load(std::memory_order_relaxed); }
int64_t OtherLiveBytes() { return other.live.load(std::memory_order_relaxed); }
int64_t OtherPeakBytes() { return other.peak.load(std::memory_order_relaxed); }
// The allocation count is not reset; to measure a stretch, take the difference of two readings.
void ResetPeak() {
    ours.peak.store(ours.live.load(std::memory_order_relaxed), std::memory_order_relaxed);
    other.peak.store(other.live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

// The depth is per thread, so a scope must end on the thread that began it.
DriverScope::DriverScope() { ++driverDepth; }
DriverScope::~DriverScope() { --driverDepth; }
void AdoptThisThread() { threadIsOurs = true; }

namespace {
// The thread that runs the static initialisers is the one that starts the program.
struct AdoptMainThread {
    // Blocks made by static initialisers that ran before this one stay in the other account, since
    // a block's owner is fixed when it is made.
    AdoptMainThread() { AdoptThisThread(); }
} adoptMainThread;
} // namespace

ProcessMemory ReadProcessMemory() {
    ProcessMemory m;
#if defined(__EMSCRIPTEN__)
    const struct mallinfo info = mallinfo();
    m.heapInUse = static_cast<int64_t>(static_cast<unsigned>(info.uordblks));
    // The builtin counts pages of 65536 bytes: 256 pages give 16777216 bytes, 16 MB.
    m.wasmMemoryBytes = static_cast<int64_t>(__builtin_wasm_memory_size(0)) * 65536;
#elif defined(__linux__)
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    // uordblks leaves out the large blocks that malloc maps separately; hblkhd holds those.
    m.heapInUse = static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        long long size = 0, resident = 0;
        // The second number in statm is the resident size in pages: 30000 pages of 4096 bytes are
        // 122880000 bytes. If either number fails to parse, the field stays -1.
        if (std::fscanf(f, "%lld %lld", &size, &resident) == 2) m.residentBytes = resident * ::sysconf(_SC_PAGESIZE);
        std::fclose(f);
    }
    struct rusage usage {};
    // Linux gives ru_maxrss in kilobytes.
    if (::getrusage(RUSAGE_SELF, &usage) == 0) m.peakResidentBytes = static_cast<int64_t>(usage.ru_maxrss) * 1024;
#endif
    return m;
}

std::string Summary() {
    constexpr double kMb = 1024.0 * 1024.0;
    std::string out;
    char part[96];
    // A format with a single figure ignores the extra b, which printf allows.
    auto add = [&](const char* format, double a, double b = 0) {
        std::snprintf(part, sizeof part, format, a, b);
        if (!out.empty()) out += ", ";
        out += part;
    };
    // Without counting, the accounts read zero, which would look like a measurement, so they are
    // left out.
    if (Counted()) {
        add("ours %.1f MB (peak %.1f MB)", static_cast<double>(LiveBytes()) / kMb, static_cast<double>(PeakBytes()) / kMb);
        add("other %.1f MB", static_cast<double>(OtherLiveBytes()) / kMb);
    }
    const ProcessMemory m = ReadProcessMemory();
    if (m.heapInUse >= 0) add("process heap %.1f MB", static_cast<double>(m.heapInUse) / kMb);
    if (m.residentBytes >= 0)
        add("resident %.1f MB (peak %.1f MB)", static_cast<double>(m.residentBytes) / kMb, static_cast<double>(m.peakResidentBytes) / kMb);
    if (m.wasmMemoryBytes >= 0) add("wasm memory %.1f MB", static_cast<double>(m.wasmMemoryBytes) / kMb);
    return out;
}

} // namespace eng::heap

#if TALLORDER_HEAP_COUNTED

namespace {

// Sits right before the block handed out; `offset` is how far the block is from the system's.
struct alignas(16) Header {
    // The bytes the caller asked for, without the header or padding, so Free takes off exactly
    // what Allocate added.
    uint64_t size;
    uint32_t offset;
    uint32_t ours;
};
static_assert(sizeof(Header) == 16);

// What an allocation that cannot be met gives: nullptr to a nothrow new, else bad_alloc (or an
// abort in a build without exceptions).
void* OutOfMemory(bool nothrow) {
    if (nothrow) return nullptr;
#if defined(__cpp_exceptions)
    throw std::bad_alloc();
#else
    std::abort();
#endif
}

// The header fills the last 16 bytes of the lead, right before the block. With align 0 the lead is
// 16 and the header starts at the base; with align 64 the lead is 64, the header sits at base + 48
// and the block at base + 64, still aligned.
void* Allocate(std::size_t size, std::size_t align, bool nothrow) {
    const std::size_t lead = align > sizeof(Header) ? align : sizeof(Header);
    // Keeps size + lead from wrapping round to a small number, which would yield a block far
    // shorter than asked for.
    if (size > SIZE_MAX - 2 * lead) return OutOfMemory(nothrow);
    // The standard new-handler protocol: a handler that returns may have released memory, so the
    // allocation is tried again until it succeeds or no handler is set.
    for (;;) {
        void* base = nullptr;
        if (lead == sizeof(Header)) {
            // Even a size of 0 asks for the lead, so the caller still gets a distinct, non-null
            // block.
            base = std::malloc(size + lead);
        } else {
            if (::posix_memalign(&base, align, size + lead) != 0) base = nullptr;
        }
        if (base) {
            auto* block = static_cast<unsigned char*>(base) + lead;
            auto* header = reinterpret_cast<Header*>(block) - 1;
            const bool ours = eng::heap::threadIsOurs && eng::heap::driverDepth == 0;
            header->size = size;
            header->offset = static_cast<uint32_t>(lead);
            header->ours = ours ? 1 : 0;
            eng::heap::Add(ours ? eng::heap::ours : eng::heap::other, static_cast<int64_t>(size));
            return block;
        }
        std::new_handler handler = std::get_new_handler();
        if (!handler) break;
        handler();
    }
    return OutOfMemory(nothrow);
}

// Goes by the header alone, so the thread and scope it runs in do not matter. The header lies
// inside the memory being released and must be read before std::free.
void Free(void* block) noexcept {
    if (!block) return;
    const Header* header = static_cast<const Header*>(block) - 1;
    eng::heap::Remove(header->ours ? eng::heap::ours : eng::heap::other, static_cast<int64_t>(header->size));
    std::free(static_cast<unsigned char*>(block) - header->offset);
}

} // namespace

// These forms and the deletes below must stay replaced as a set: a block starts past the system's
// pointer, so only Free can give it back. Align 0 selects the plain 16-byte lead.
void* operator new(std::size_t size) { return Allocate(size, 0, false); }
void* operator new[](std::size_t size) { return Allocate(size, 0, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0, true); }
void* operator new(std::size_t size, std::align_val_t align) { return Allocate(size, static_cast<std::size_t>(align), false); }
void* operator new[](std::size_t size, std::align_val_t align) { return Allocate(size, static_cast<std::size_t>(align), false); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(align), true);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(align), true);
}
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
// The size and alignment passed to the deletes go unused, because the header already records what
// Free needs.
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete(void* block, std::align_val_t) noexcept { Free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { Free(block); }

#endif // TALLORDER_HEAP_COUNTED
