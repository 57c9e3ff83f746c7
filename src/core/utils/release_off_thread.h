#pragma once

#include <QThreadPool>
#include <utility>

// Freeing a large container frees every element (and the strings only it holds) where the
// last reference goes: one that may be the last holder of a large list is handed to a
// worker to drop, so that the window's thread does not spend a turn on the frees. The
// value must be safe to destroy on another thread (Qt's implicitly shared containers and
// strings are: their reference counts are atomic).
template <class T>
void releaseOffThread(T value) {
  QThreadPool::globalInstance()->start([held = std::move(value)]() mutable { T gone = std::move(held); });
}
