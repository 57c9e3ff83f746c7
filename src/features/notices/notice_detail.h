#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>

#include "core/models/tiktok_notice.h"
#include "core/utils/bounded_text.h"
#include "features/notices/notice_rules.h"

// What the notice detail dialog shows of one TikTok notice, worked out when the dialog is
// opened (its fields are fixed while it is open): the header, the actor block, the video,
// the full text, the meta rows, the reason box and the buttons in their order. The dialog
// changes nothing; its answer goes back to the panel that opened it.
class NotificationDetail : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the notice panel")
  Q_PROPERTY(bool open READ isOpen NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString typeLabel READ typeLabel NOTIFY changed)
  Q_PROPERTY(QString typeIcon READ typeIcon NOTIFY changed)
  Q_PROPERTY(QString typeColor READ typeColor NOTIFY changed)
  Q_PROPERTY(QString fullTime READ fullTime NOTIFY changed)
  Q_PROPERTY(bool unread READ unread NOTIFY changed)
  Q_PROPERTY(bool hasActor READ hasActor NOTIFY changed)
  Q_PROPERTY(QString actorName READ actorName NOTIFY changed)
  Q_PROPERTY(QString actorHandle READ actorHandle NOTIFY changed)
  Q_PROPERTY(QString avatar READ avatar NOTIFY changed)
  // The shown part of the text (bounded_text: a prefix, more on "show more").
  Q_PROPERTY(QString fullMessage READ fullMessage NOTIFY changed)
  Q_PROPERTY(bool messageCut READ messageCut NOTIFY changed)
  Q_PROPERTY(QString accountText READ accountText NOTIFY changed)
  Q_PROPERTY(QString reason READ reason NOTIFY changed)
  Q_PROPERTY(bool reasonIsError READ reasonIsError NOTIFY changed)
  Q_PROPERTY(QStringList buttons READ buttons NOTIFY changed)
  // The video card's inputs (hasVideo false: no card).
  Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY changed)
  Q_PROPERTY(QString accountId READ accountId NOTIFY changed)
  Q_PROPERTY(QString videoId READ videoId NOTIFY changed)
  Q_PROPERTY(QString videoTitle READ videoTitle NOTIFY changed)
  Q_PROPERTY(QString videoCover READ videoCover NOTIFY changed)
  Q_PROPERTY(QString actorNickname READ actorNickname NOTIFY changed)
  Q_PROPERTY(QString actorUniqueId READ actorUniqueId NOTIFY changed)

 public:
  using QObject::QObject;

  // Fills the dialog for `notice` (shown as read: the panel marks it read as it opens).
  void show(const TikTokNotice &notice, const QString &accountName, const QString &title,
            const notice_rules::ActionState &state);
  void close();

  bool isOpen() const { return _open; }
  QString title() const { return _title; }
  QString typeLabel() const { return notice_rules::typeLabel(_notice.typeKey()); }
  QString typeIcon() const { return notice_rules::typeIcon(_notice.typeKey()); }
  QString typeColor() const { return notice_rules::typeColor(_notice.typeKey()); }
  QString fullTime() const;
  bool unread() const { return !_notice.isRead; }
  bool hasActor() const;
  QString actorName() const;
  QString actorHandle() const;
  QString avatar() const { return _notice.actorAvatar(); }
  QString fullMessage() const;
  bool messageCut() const;
  Q_INVOKABLE void showMoreMessage();
  QString accountText() const;
  QString reason() const { return _state.reason.trimmed(); }
  bool reasonIsError() const { return notice_rules::reasonIsError(_state); }
  QStringList buttons() const { return notice_rules::detailButtons(_state); }
  bool hasVideo() const { return _notice.hasVideo(); }
  QString accountId() const { return _notice.accountId.trimmed(); }
  QString videoId() const { return _notice.videoId(); }
  QString videoTitle() const { return _notice.videoTitle(); }
  QString videoCover() const { return _notice.videoCover(); }
  QString actorNickname() const { return _notice.actorNickname.trimmed(); }
  QString actorUniqueId() const { return _notice.actorUniqueId(); }
  const TikTokNotice &notice() const { return _notice; }

 signals:
  void changed();

 private:
  QString wholeMessage() const;

  bool _open = false;
  TikTokNotice _notice;
  qsizetype _shownUnits = bounded_text::kShownUnits;
  QString _accountName;
  QString _title;
  notice_rules::ActionState _state;
};
