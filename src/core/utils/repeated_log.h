#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class Clock;

// Keeps a failure that comes in bursts from burying the log: a locked secure store answers
// every read the same way, one backend refusal arrives for each of many accounts. The first
// report of a key is written at once; further reports of the same key within `windowMs`
// (on the window's clock) are only counted, and when the window closes one line says how
// many there were. A key is whatever makes two reports "the same failure" (the text
// without the account id, for instance).
class RepeatedLog : public QObject {
  Q_OBJECT
 public:
  using Writer = std::function<void(const QString &line)>;
  static constexpr int kDefaultWindowMs = 60'000;

  RepeatedLog(Clock &clock, Writer write, int windowMs = kDefaultWindowMs, QObject *parent = nullptr);

  void report(const QString &key, const QString &line);
  // "<line> (60 秒内又重复 42 次)": the closing line of a burst.
  static QString summary(const QString &line, int repeats, int windowMs);

 private:
  struct Burst {
    QString line;
    int repeats = 0;
  };
  Clock &_clock;
  Writer _write;
  int _windowMs;
  QHash<QString, Burst> _open;
};
