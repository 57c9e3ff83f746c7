#pragma once

#include <QHash>
#include <QString>
#include <utility>

// A text with its hash taken once, as the key of a QHash or QSet whose keys are mostly of one
// length (ids, uids, "account|id" keys). Qt's tables keep no hash in their nodes: a probe
// compares the key of every slot it passes, and texts of one length are then compared unit
// by unit, each held text read from memory. With the hash kept beside the text, a probe
// compares the hashes first and reads a held text only when they agree; the table's growth
// and a removal of a held key hash nothing again.
struct HashedText {
  QString text;
  size_t hash = 0;

  HashedText() = default;
  explicit HashedText(QString t) : text(std::move(t)), hash(qHash(text, QHashSeed::globalSeed())) {}

  friend bool operator==(const HashedText &a, const HashedText &b) noexcept {
    return a.hash == b.hash && a.text == b.text;
  }
  friend bool operator!=(const HashedText &a, const HashedText &b) noexcept { return !(a == b); }
  friend size_t qHash(const HashedText &key, size_t seed = 0) noexcept { return key.hash ^ seed; }
};
