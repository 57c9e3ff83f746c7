#pragma once

// Hands the memory the allocator keeps after a burst back to the system. glibc keeps what
// a burst freed (a large reply parsed on a worker thread, a long list replaced) in its
// arenas for reuse, and a window that parsed a few 10,000-account replies would otherwise
// hold on to a hundred megabytes it no longer uses. Process-wide: the allocator is shared
// by every window.
namespace heap_release {

// Asks for a release a few seconds from now; requests made meanwhile share it. Call from
// the GUI thread. Without glibc it does nothing.
void soon();

}  // namespace heap_release
