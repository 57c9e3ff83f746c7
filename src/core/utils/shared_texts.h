#pragma once

#include <QSet>
#include <QString>

// One copy of texts that repeat from record to record (a sender's uid and name, a kind word):
// `share` gives back the copy already held of an equal text, so records made from many
// messages of one sender hold one string between them instead of one each. The text given
// back always equals the one given; only who holds its characters changes. Bounded: once
// `kHeld` texts are held it starts again empty (records keep the copies they took).
class SharedTexts {
 public:
  static constexpr qsizetype kHeld = 4096;
  static constexpr qsizetype kLongestHeld = 256;

  QString share(const QString &text) {
    if (text.isEmpty() || text.size() > kLongestHeld) return text;
    const auto it = _held.constFind(text);
    if (it != _held.constEnd()) return *it;
    if (_held.size() >= kHeld) _held.clear();
    _held.insert(text);
    return text;
  }
  qsizetype size() const { return _held.size(); }

 private:
  QSet<QString> _held;
};
