#pragma once

// Hands the memory the allocator keeps after a burst back to the system. glibc keeps what
// a burst freed (a large reply parsed on a worker thread, a long list replaced) in its
// arenas for reuse, and a window that parsed a few 10,000-account replies would otherwise
// hold on to a hundred megabytes it no longer uses. Process-wide: the allocator is shared
// by every window.
#include <QByteArray>
#include <QList>
#include <cstddef>

namespace heap_release {

// Asks for a release a few seconds from now; requests made meanwhile share it: the
// allocator's free memory, the font files' pages (fontFilePages) and the program's own
// pages (programPages). Call from the GUI
// thread. Without glibc it releases the font pages only.
void soon();

// Hands back the pages of the font files the process has mapped read-only (the font engines
// map each file whole; checking a font's tables once when it is first used reads most of a
// 20 MB CJK collection, and a file is mapped once per thread that opened it). The mappings
// stay; a page read again comes back from the system's file cache, so only the parts in use
// return. Mappings that can be written are left alone. Returns the bytes of the mappings it
// was asked for. Linux; elsewhere it does nothing.
std::size_t releaseFontFilePages();

// Hands back the pages of the program's own code and read-only data (the executable's file,
// and the library this code is in where the program is built as one) that are the file's
// bytes as they are: the start-up's code, the type registrations and the screens' compiled
// code run once and stay resident otherwise. Only mappings that cannot be written and hold
// no page of their own (none written before they were made read-only, as relocated tables
// are) qualify, so every page read again is the file's. Returns the bytes of the mappings
// handed back. Linux; elsewhere it does nothing.
std::size_t releaseProgramPages();
// The same rule for the files at `paths` (as /proc/self/maps names them).
std::size_t releaseFilePages(const QList<QByteArray> &paths);

// Has the allocator merge the small blocks freed since it last did, now. glibc keeps freed
// small blocks apart (its fast bins) until a larger block is asked for, and then merges them
// all at once: after a turn that freed many small blocks on purpose, this keeps that merge
// inside the turn instead of in whatever turn next asks for a larger block. Without glibc it
// does nothing.
void mergeFreedBlocks();

}  // namespace heap_release
