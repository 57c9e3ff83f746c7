#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

class WindowRuntime;

// The home screen title bar's own state: whether this bar pinned its window above the
// others (it starts unpinned and is not read back from the window) and which look the
// maximise-or-restore button has (flipped by each press of it and each double click on
// the drag area). Pinning asks the window manager; a refusal keeps the old state, is
// logged and toasted.
class TitleBarState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isPinned READ isPinned NOTIFY pinnedChanged)
  Q_PROPERTY(bool isMaximized READ isMaximized NOTIFY maximizedChanged)

 public:
  explicit TitleBarState(QObject *parent = nullptr);

  bool isPinned() const { return _isPinned; }
  bool isMaximized() const { return _isMaximized; }

  Q_INVOKABLE void togglePin();
  Q_INVOKABLE void flipMaximized();

  // The toast of a refused pin: "窗口顶置 设置失败: " and the reason.
  static QString pinFailureText(const QString &reason);

 signals:
  void pinnedChanged();
  void maximizedChanged();

 private:
  WindowRuntime *runtime() const;

  mutable QPointer<WindowRuntime> _runtime;
  bool _isPinned = false;
  bool _isMaximized = false;
};
