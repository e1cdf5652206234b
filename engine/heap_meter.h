// heap_meter.h: how much of the heap is ours. The program's operator new and delete are replaced
// (heap_meter.cpp) so that every block knows its size and whose it is: ours, made by the game's
// threads outside the graphics driver, or someone else's (a driver's compiler, its threads). The
// driver is entered through a DriverScope (the renderer's GL table and the backend's window calls
// hold one), so its allocations are kept apart from ours.
//
// Sanitizer builds bring their own allocator: there nothing is replaced and Counted() is false.
// The process's figures (its whole heap, resident memory, the browser's WebAssembly memory) come
// from the system and include everyone's.
#pragma once
#include <cstdint>
#include <string>

namespace eng::heap {

// Whether this build counts its allocations (false under AddressSanitizer and the like).
bool Counted();

// Bytes asked for by our live blocks, the most there ever were (or since ResetPeak), and how
// many blocks we have allocated so far. Zero when not Counted().
int64_t LiveBytes();
int64_t PeakBytes();
uint64_t Allocations();
// The peak starts again from what is live now (a benchmark measuring one stretch).
void ResetPeak();
// The same for blocks of the driver and of threads that are not ours.
int64_t OtherLiveBytes();
int64_t OtherPeakBytes();

// While one exists on a thread, that thread's allocations are the driver's.
class DriverScope {
public:
    DriverScope();
    ~DriverScope();
    DriverScope(const DriverScope&) = delete;
    DriverScope& operator=(const DriverScope&) = delete;
};

// Makes the calling thread's allocations ours (the thread that started the program is).
void AdoptThisThread();

// What the system says about the whole process; -1 where it does not say.
struct ProcessMemory {
    int64_t heapInUse = -1;     // the C heap in use (every library's blocks, ours too)
    int64_t residentBytes = -1; // resident set now
    int64_t peakResidentBytes = -1;
    int64_t wasmMemoryBytes = -1; // the browser: the WebAssembly memory's size
};
ProcessMemory ReadProcessMemory();

// "ours 12.3 MB (peak 20.1 MB), other 3.2 MB, process heap 40.0 MB, resident 120.5 MB (peak 130.2 MB)":
// the figures that are known, in megabytes (2^20 bytes).
std::string Summary();

} // namespace eng::heap
