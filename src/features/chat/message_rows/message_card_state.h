#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include "core/models/message.h"
#include "features/chat/message_rows/media_box_state.h"
#include "features/chat/message_rows/message_media_rules.h"

class MessageRowActions;

// The card of a rich message (comment, product, live, music, shared user, link, file) or a
// video: what it shows (message_media::card) and what a tap does. The frame opens its
// address in the system browser, only http and https, with a warning toast when there is
// nothing to open or the system refused it. A video card with a cover asks the window's
// player for the video (MultiWindowService::openVideoPlayerWindow) and shows the opening
// overlay for at least 520 ms on the window clock; when no player opened it, the video's
// page opens in the browser instead.
class MessageCardState : public MediaBoxState {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("features/chat/message_rows/message_row_state.h")
  Q_PROPERTY(QVariant message READ messageValue WRITE setMessageValue NOTIFY changed FINAL)
  Q_PROPERTY(MessageRowActions *actions READ actions WRITE setActions NOTIFY changed FINAL)
  Q_PROPERTY(QString messageId READ messageId NOTIFY changed FINAL)
  Q_PROPERTY(QString icon READ icon NOTIFY changed FINAL)
  Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed FINAL)
  Q_PROPERTY(QString badge READ badge NOTIFY changed FINAL)
  Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY changed FINAL)
  Q_PROPERTY(QString openUrl READ openUrl NOTIFY changed FINAL)
  Q_PROPERTY(bool opens READ opens NOTIFY changed FINAL)
  Q_PROPERTY(bool videoCard READ videoCard NOTIFY changed FINAL)
  Q_PROPERTY(bool shared READ shared NOTIFY changed FINAL)
  Q_PROPERTY(QString durationText READ durationText NOTIFY changed FINAL)
  Q_PROPERTY(QString videoTitle READ videoTitle NOTIFY changed FINAL)
  Q_PROPERTY(bool openingVideo READ openingVideo NOTIFY openingChanged FINAL)

 public:
  static constexpr int kMinOverlayMs = 520;

  explicit MessageCardState(QObject *parent = nullptr);
  ~MessageCardState() override;

  QVariant messageValue() const { return QVariant::fromValue(_message); }
  void setMessageValue(const QVariant &value);
  MessageRowActions *actions() const;
  void setActions(MessageRowActions *actions);

  QString messageId() const { return _message->id; }
  QString icon() const { return _card.icon; }
  QString title() const { return _card.title; }
  QString subtitle() const { return _card.subtitle; }
  QString badge() const { return _card.badge; }
  QString imageUrl() const { return _card.imageUrl; }
  QString openUrl() const { return _card.openUrl; }
  bool opens() const { return !_card.openUrl.isEmpty(); }
  bool videoCard() const { return _card.video; }
  bool shared() const { return _card.shared; }
  QString durationText() const { return _card.durationText; }
  QString videoTitle() const { return _card.videoTitle; }
  double aspectRatio() const { return message_media::resolveMediaAspectRatio(_message->media, 0.75, 0.75); }
  bool openingVideo() const { return _opening; }

  // A tap on the card frame: its address in the browser (nothing without one).
  Q_INVOKABLE void open();
  // A tap on the video card: the player window, else the browser.
  Q_INVOKABLE void openVideo();
  // Opens `url` in the system browser when it is an http or https address; otherwise (or
  // when the system refuses) a warning toast. Never fails.
  void openExternal(const QString &url);

 signals:
  void changed();
  void openingChanged();

 protected:
  double boxAspectRatio() const override { return aspectRatio(); }

 private:
  void recompute();
  QCoro::Task<void> runOpenVideo(QString openUrl);

  Message _message;
  QPointer<MessageRowActions> _actions;
  message_media::Card _card;
  bool _opening = false;
  QMetaObject::Connection _languageConnection;
};
