#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include "core/window/window_runtime.h"


// The video of a TikTok activity notice, for the card the notice's detail dialog shows
// below it: the title, owner and cover to show, and the opening of the video in the
// window's floating player (MultiWindowService::openVideoPlayerWindow).
//
// A tap opens at most once at a time: the card is disabled (`opening`) from the tap until
// 420 ms after the answer. A refused payload shows a warning, a failed opening an error,
// both "视频播放窗口打开失败"; a card whose account id is not an integer above 0, or that
// has no video id, does nothing.
class NotificationVideoCardState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString accountId MEMBER _accountId NOTIFY changed FINAL)
  Q_PROPERTY(QString videoId MEMBER _videoId NOTIFY changed FINAL)
  Q_PROPERTY(QString videoTitle MEMBER _videoTitle NOTIFY changed FINAL)
  Q_PROPERTY(QString noticeTitle MEMBER _noticeTitle NOTIFY changed FINAL)
  Q_PROPERTY(QString videoCover MEMBER _videoCover NOTIFY changed FINAL)
  Q_PROPERTY(QString videoOwnerName MEMBER _videoOwnerName NOTIFY changed FINAL)
  Q_PROPERTY(QString actorNickname MEMBER _actorNickname NOTIFY changed FINAL)
  Q_PROPERTY(QString videoOwnerUniqueId MEMBER _videoOwnerUniqueId NOTIFY changed FINAL)
  Q_PROPERTY(QString actorUniqueId MEMBER _actorUniqueId NOTIFY changed FINAL)
  Q_PROPERTY(bool opening READ opening NOTIFY openingChanged FINAL)
  Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY changed FINAL)
  Q_PROPERTY(QString ownerLine READ ownerLine NOTIFY changed FINAL)

 public:
  static constexpr int kHoldMs = 420;

  explicit NotificationVideoCardState(QObject *parent = nullptr);
  void attach(WindowRuntime *runtime) { _runtime = runtime; }

  bool opening() const { return _opening; }
  // The account id parses as an integer above 0 and the video id is not empty.
  bool hasVideo() const;
  // The video title, else the notice's title; "" without both (QML then says "相关视频").
  QString title() const;
  QString ownerName() const;
  QString ownerHandle() const;
  // "name  @handle", "name", "@handle" or "".
  QString ownerLine() const;
  // What the player window is opened with.
  QVariantMap payload() const;

  Q_INVOKABLE void openPlayer();

 signals:
  void changed();
  void openingChanged();

 private:
  WindowRuntime *runtime() const;
  QCoro::Task<void> runOpen();

  QPointer<WindowRuntime> _runtime;
  QString _accountId, _videoId, _videoTitle, _noticeTitle, _videoCover, _videoOwnerName, _actorNickname,
      _videoOwnerUniqueId, _actorUniqueId;
  bool _opening = false;
};
