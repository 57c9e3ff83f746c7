#pragma once

// Hands the memory the allocator keeps after a burst back to the system. glibc keeps what
// a burst freed (a large reply parsed on a worker thread, a long list replaced) in its
// arenas for reuse, and a window that parsed a few 10,000-account replies would otherwise
// hold on to a hundred megabytes it no longer uses. Process-wide: the allocator is shared
// by every window.
//
// Only memory the process wrote and freed is handed back. The clean pages of mapped files
// (the program's code, the font files) are left alone: the system's file cache holds them
// whether the process maps them or not, so handing them back frees nothing, and they are read
// in again as soon as they are used.
#include <cstddef>
#include <functional>

namespace heap_release {

// Asks for a release a few seconds from now; requests made meanwhile share it. Call from the
// GUI thread. The release itself runs on a thread of the pool (startNow).
void soon();

// The release itself, on the calling thread: the allocator's free memory, in every arena, goes
// back to the system (its pages are given up; the address space stays the allocator's).
// Answers whether anything went back. Without glibc it does nothing.
bool now();

// Starts a release on a thread of Qt's global pool and returns at once; false, starting
// nothing, while one is still under way (underWay).
bool startNow();
bool underWay();
// Replaces what a release started by startNow does (empty: the allocator's release): for tests.
void setReleaseForTests(std::function<void()> release);

// Has the allocator merge the small blocks freed since it last did, now. glibc keeps freed
// small blocks apart (its fast bins) until a larger block is asked for, and then merges them
// all at once: after a turn that freed many small blocks on purpose, this keeps that merge
// inside the turn instead of in whatever turn next asks for a larger block. Without glibc it
// does nothing.
void mergeFreedBlocks();

}  // namespace heap_release
