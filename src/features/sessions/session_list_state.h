#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <limits>

#include <qcoro/qcorotask.h>

class SessionProvider;
class WindowRuntime;

Q_MOC_INCLUDE("core/providers/session_provider.h")

// The session list screen's own state beside the window's session store: which card is
// highlighted, the pin actions with their snack bars, and the one load when the screen
// opens. Snack bars and pin results that arrive after the screen closed show nothing.
class SessionListState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(SessionProvider *store READ store NOTIFY storeChanged FINAL)
  Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY selectionChanged FINAL)
  // The highlighted session's id as a number, NaN while none is (equal to no id): what each
  // card compares its own id with, a test the QML compiler turns into plain code where a
  // comparison of texts would make a text per card on every rebind.
  Q_PROPERTY(double selectedId READ selectedId NOTIFY selectionChanged FINAL)
  Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged FINAL)
  Q_PROPERTY(bool snackError READ snackError NOTIFY snackChanged FINAL)
  Q_PROPERTY(int snackDurationMs READ snackDurationMs NOTIFY snackChanged FINAL)
  Q_PROPERTY(int snackSerial READ snackSerial NOTIFY snackChanged FINAL)

 public:
  static constexpr int kShortSnackMs = 1000;
  static constexpr int kStandardSnackMs = 4000;

  explicit SessionListState(QObject *parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;
  // Binds the window's session store; with `loadNow`, asks it for one load at the end of
  // the event-loop turn (after the first frame was made).
  void attach(WindowRuntime &runtime, bool loadNow = true);

  SessionProvider *store() const { return _store; }
  const QString &selectedKey() const { return _selectedKey; }
  double selectedId() const { return _selectedId; }
  const QString &snackText() const { return _snackText; }
  bool snackError() const { return _snackError; }
  int snackDurationMs() const { return _snackDurationMs; }
  int snackSerial() const { return _snackSerial; }

  // A tap on a card: highlights it and says which session was chosen.
  Q_INVOKABLE void select(qint64 sessionId, const QString &displayName);
  // The card's pin button: flips the pin; says "Pinned" / "Unpinned" for 1 s, or the
  // failure on the error colour.
  Q_INVOKABLE void togglePinFromCard(qint64 sessionId, bool wasPinned);
  // The menu's pin entry: flips the pin; says only a failure (default colours).
  Q_INVOKABLE void togglePinFromMenu(qint64 sessionId);

  QCoro::Task<void> runTogglePin(qint64 sessionId, bool wasPinned, bool fromCard);

 signals:
  void storeChanged();
  void selectionChanged();
  void snackChanged();

 private:
  void showSnack(const QString &text, bool error, int durationMs);

  QPointer<SessionProvider> _store;
  QString _selectedKey;
  double _selectedId = std::numeric_limits<double>::quiet_NaN();
  QString _snackText;
  bool _snackError = false;
  int _snackDurationMs = kShortSnackMs;
  int _snackSerial = 0;
};
