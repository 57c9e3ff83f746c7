#pragma once

#include <QString>
#include <QStringList>

// The calls made into a part of the chat core whose own behaviour lives in another family
// (live chat, history, the offline write queue, notices). Each entry is the operation's
// name, followed by its arguments after a blank when it has any ("loadMessages c1 a1 4").
// The part records the call and does nothing else; it never invents a result.
//
// The facade hands every part one shared journal as well, so that the order of calls
// across parts (construction, the operator switch) can be read in one place.
//
// Both keep the newest kKeptCalls entries: every realtime event is a call, and a window
// stays open for days.
class RecordedCalls {
 public:
  static constexpr qsizetype kKeptCalls = 4096;

  const QStringList &calls() const { return _calls; }
  void clearCalls() { _calls.clear(); }
  void setJournal(QStringList *journal) { _journal = journal; }

 protected:
  void record(const QString &name, const QStringList &args = {}) {
    const QString entry = args.isEmpty() ? name : name + QLatin1Char(' ') + args.join(QLatin1Char(' '));
    keep(_calls, entry);
    if (_journal) keep(*_journal, entry);
  }

 private:
  // Drops the oldest quarter at once when full, so that a call costs O(1) on average. An
  // entry equal to the newest one shares its text: a flood of one event records thousands of
  // equal entries, and a new string for each, made among the flood's frames and kept after
  // them, held the heap's pages long after the frames had gone.
  static void keep(QStringList &list, const QString &entry) {
    if (list.size() >= kKeptCalls) list.remove(0, kKeptCalls / 4);
    if (!list.isEmpty() && list.constLast() == entry)
      list.append(QString(list.constLast()));
    else
      list.append(entry);
  }

  QStringList _calls;
  QStringList *_journal = nullptr;
};
