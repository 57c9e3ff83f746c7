#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWindow>

#include <qcoro/qcorotask.h>

class Clock;
class GlobalPrefs;

// Keeps where a workspace window was and how large it was, per window, across restarts:
// under the window's own preference namespace ("window_scope.<namespace>.window_place", in
// the shared store every window reads from the start, before the window is placed). Every
// move, resize and maximise is written once the window has rested for kSaveDelayMs (window
// clock); a maximised window keeps the normal geometry it had before. A kept place is put
// back only where the screens there are now can show it (window_placement::restoredGeometry).
class WindowPlaceKeeper : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSaveDelayMs = 500;

  WindowPlaceKeeper(Clock &clock, GlobalPrefs &prefs, QString storageNamespace, QObject *parent = nullptr);

  static QString keyOf(const QString &storageNamespace);
  // Puts `window` where it was kept and says whether it did (false: nothing kept, nothing
  // readable, or no screen that shows it; the caller places the window itself). A window
  // kept maximised is made maximised around its normal geometry, and shown so when `show`
  // (else it is mapped maximised once it shows; show it with showKeepingState, not show()).
  bool restore(QWindow *window, bool show);
  // From now on the place of `window` is kept.
  void follow(QWindow *window);

 private:
  void noteChange();
  QCoro::Task<void> save();

  Clock &_clock;
  GlobalPrefs &_prefs;
  QString _key;
  QPointer<QWindow> _window;
  QRect _normal;
  quint64 _generation = 0;
};
