#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/window/window_runtime.h"

// The window's modal dialogs: confirmation with callbacks, information with one button,
// and a modal loading box on its own layer. One instance per window (its QML singleton
// `DialogHelper` is that same instance); the window's dialog overlay draws the open
// dialogs, newest on top. The helper adds no text of its own.
class DialogHelper : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QVariantList dialogs READ dialogs NOTIFY dialogsChanged)
  Q_PROPERTY(bool loadingVisible READ loadingVisible NOTIFY loadingChanged)
  Q_PROPERTY(QString loadingMessage READ loadingMessage NOTIFY loadingChanged)

 public:
  using Action = std::function<void()>;
  // The answer of an app confirmation: true (confirmed), false (cancelled), none (closed by
  // a click beside it).
  using Answer = std::function<void(std::optional<bool>)>;

  explicit DialogHelper(WindowRuntime &runtime);
  ~DialogHelper() override;
  static DialogHelper *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
  static DialogHelper *of(const QObject *object);
  static DialogHelper &of(WindowRuntime &runtime);

  // Returns at once; the actions run after the dialog has closed.
  void showConfirm(const QString &title, const QString &content, const QString &confirmLabel,
                   const QString &cancelLabel, Action onConfirm, bool isDanger = false, Action onCancel = {});
  Q_INVOKABLE void showConfirm(const QString &title, const QString &content, const QString &confirmLabel,
                               const QString &cancelLabel, const QJSValue &onConfirm, bool isDanger = false,
                               const QJSValue &onCancel = QJSValue());
  Q_INVOKABLE void showInfo(const QString &title, const QString &content, const QString &buttonLabel);
  Q_INVOKABLE void showLoading(const QString &message);
  Q_INVOKABLE void dismissLoading();

  // The app confirmation (standard alert style); `answer` gets the operator's choice.
  void showAppConfirm(const QString &title, const QString &content, const QString &confirmLabel,
                      const QString &cancelLabel, bool isDangerous, Answer answer);
  // The same as a coroutine: completes with the operator's choice.
  QCoro::Task<std::optional<bool>> askAppConfirm(QString title, QString content, QString confirmLabel,
                                                 QString cancelLabel, bool isDangerous);

  // A dialog drawn by a card of its own: `source` is the card's path in the QML module
  // (such as "features/chat/dialogs/DMPermissionDialog.qml"), `panel` the object
  // holding its texts and state, handed to the card as `dialog.panel`. `closed` gets the
  // choice that closed it; a click beside it closes it ("dismiss") only when `closeOnMask`.
  // Returns the dialog's id.
  using Closed = std::function<void(const QString &choice)>;
  int showPanel(const QString &source, QObject *panel, bool closeOnMask, Closed closed);
  // The same as a coroutine: takes `panel` over (deleted once closed) and completes with
  // the choice that closed it.
  QCoro::Task<QString> showPanelUntilClosed(QString source, QObject *panel, bool closeOnMask);
  // Closes the open dialog drawn over `panel` with `choice`; nothing when none is.
  void closePanel(const QObject *panel, const QString &choice);
  // The window of `context`: any object of a screen, or the window runtime itself.
  static WindowRuntime *runtimeOf(const QObject *context);

  // Called by the overlay: `choice` is "confirm", "cancel" or "dismiss" (a click beside
  // the dialog). Unknown ids are ignored, so a double press answers once.
  Q_INVOKABLE void answer(int id, const QString &choice);

  QVariantList dialogs() const;
  bool loadingVisible() const { return _loadingVisible; }
  QString loadingMessage() const { return _loadingMessage; }

 signals:
  void dialogsChanged();
  void loadingChanged();

 private:
  struct Entry {
    int id = 0;
    QString type;  // "confirm", "info", "appConfirm", "panel"
    QString title, content, confirmLabel, cancelLabel;
    bool danger = false;
    Action onConfirm, onCancel;
    Answer answer;
    QString source;
    QPointer<QObject> panel;
    bool closeOnMask = false;
    Closed closed;
  };
  int add(Entry entry);

  WindowRuntime &_runtime;
  QList<Entry> _entries;
  int _nextId = 1;
  bool _loadingVisible = false;
  QString _loadingMessage;
};

// A confirmation that completes with the operator's choice. Callers treat only true as
// consent. Works in any window whose root shows the dialog overlay.
class AppDialog : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  explicit AppDialog(WindowRuntime *runtime, QObject *parent = nullptr);
  static AppDialog *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  // `context`: any object of the calling screen (or the window runtime).
  static QCoro::Task<std::optional<bool>> showConfirm(const QObject *context, QString title, QString content,
                                                      QString confirmLabel, QString cancelLabel,
                                                      bool isDangerous = false);
  // QML form: `callback(result)` with true, false or undefined.
  Q_INVOKABLE void showConfirm(const QString &title, const QString &content, const QString &confirmLabel,
                               const QString &cancelLabel, bool isDangerous, const QJSValue &callback);

 private:
  QPointer<WindowRuntime> _runtime;
};
