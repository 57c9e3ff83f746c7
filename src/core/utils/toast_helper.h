#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class Timer;
class WindowRuntime;

// Short coloured notices near the top of the window (information, success, warning,
// error), one at a time, and loading notices that stay until closed. One instance per
// window (its QML singleton `ToastHelper` is that same instance); the window's toast
// overlay draws what it holds. The helper adds no text of its own.
class ToastHelper : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool showing READ showing NOTIFY toastChanged)
  Q_PROPERTY(QString message READ message NOTIFY toastChanged)
  Q_PROPERTY(QString kind READ kind NOTIFY toastChanged)
  Q_PROPERTY(int durationMs READ durationMs NOTIFY toastChanged)
  Q_PROPERTY(int sequence READ sequence NOTIFY toastChanged)
  Q_PROPERTY(QVariantList loadingToasts READ loadingToasts NOTIFY loadingChanged)

 public:
  static constexpr int kDefaultDurationMs = 2000;
  static constexpr int kEnterMs = 350;
  static constexpr int kExitMs = 250;

  explicit ToastHelper(WindowRuntime &runtime);
  ~ToastHelper() override;
  static ToastHelper *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  // The helper of the window `object` belongs to (a QML object or the window's runtime).
  static ToastHelper *of(const QObject *object);
  static ToastHelper &of(WindowRuntime &runtime);

  // A duration of 0 or less (or none) means the default of two seconds.
  Q_INVOKABLE void info(const QString &message, int durationMs = 0);
  Q_INVOKABLE void success(const QString &message, int durationMs = 0);
  Q_INVOKABLE void warning(const QString &message, int durationMs = 0);
  Q_INVOKABLE void error(const QString &message, int durationMs = 0);

  // Shows a loading notice; the returned function removes it (calling it again, or after
  // the window closed, does nothing).
  std::function<void()> loading(const QString &message);
  // QML form: gives an id for closeLoading().
  Q_INVOKABLE int showLoading(const QString &message);
  Q_INVOKABLE void closeLoading(int id);

  bool showing() const { return _showing; }
  QString message() const { return _message; }
  QString kind() const { return _kind; }
  int durationMs() const { return _durationMs; }
  int sequence() const { return _sequence; }
  QVariantList loadingToasts() const;

 signals:
  void toastChanged();
  void loadingChanged();

 private:
  void show(const QString &kind, const QString &message, int durationMs);

  WindowRuntime &_runtime;
  std::unique_ptr<Timer> _timer;
  bool _showing = false;
  QString _message;
  QString _kind;
  int _durationMs = kDefaultDurationMs;
  int _sequence = 0;
  int _nextLoadingId = 1;
  QList<QPair<int, QString>> _loading;
};
