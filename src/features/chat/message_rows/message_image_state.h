#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <optional>

#include "core/models/message.h"
#include "features/chat/message_rows/media_box_state.h"

struct MediaUrlContext;

// How the window reaches media (its resource proxy), for the window that made `object`;
// the default when no window made it.
MediaUrlContext mediaContextOf(const QObject *object);

class MessageRowActions;
class Timer;

// The picture of an image or sticker message: which address it loads from (the backend's
// stored copy for session-bound TikTok media, or after a failure), the retry address with
// its "_r" nonce, and what the row shows while it loads and when it fails. A failed load
// shows the reload button and schedules an automatic retry (1.2 s, 4 s, 9 s, 18 s, 30 s on
// the window clock, at most five per cycle); from the fifth failure the error placeholder
// replaces the spinner. The first failure of a backend media address in a cycle asks the
// chat core once to reload the conversation. A manual reload starts a new cycle. A
// data-URL picture is decoded here once and never touches the network.
class MessageImageState : public MediaBoxState {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("features/chat/message_rows/message_row_state.h")
  Q_PROPERTY(QVariant message READ messageValue WRITE setMessageValue NOTIFY changed FINAL)
  Q_PROPERTY(MessageRowActions *actions READ actions WRITE setActions NOTIFY changed FINAL)
  Q_PROPERTY(QString messageId READ messageId NOTIFY changed FINAL)
  Q_PROPERTY(bool sticker READ sticker NOTIFY changed FINAL)
  Q_PROPERTY(bool showable READ showable NOTIFY changed FINAL)
  Q_PROPERTY(bool dataUrl READ dataUrl NOTIFY changed FINAL)
  Q_PROPERTY(QString requestUrl READ requestUrl NOTIFY changed FINAL)
  Q_PROPERTY(QString sourceKey READ sourceKey NOTIFY changed FINAL)
  Q_PROPERTY(QString caption READ caption NOTIFY changed FINAL)
  Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed FINAL)
  Q_PROPERTY(int reloadNonce READ reloadNonce NOTIFY changed FINAL)
  Q_PROPERTY(int retryCount READ retryCount NOTIFY changed FINAL)

 public:
  explicit MessageImageState(QObject *parent = nullptr);
  ~MessageImageState() override;

  QVariant messageValue() const { return QVariant::fromValue(_message); }
  void setMessageValue(const QVariant &value);
  MessageRowActions *actions() const;
  void setActions(MessageRowActions *actions);

  QString messageId() const { return _message->id; }
  bool sticker() const { return _sticker; }
  bool showable() const;
  bool dataUrl() const { return _displayUrl.startsWith(QLatin1String("data:image/")); }
  QString requestUrl() const;
  // What the picture element loads: the request address, told apart per reload so that a
  // retried address is fetched again rather than taken from the cache.
  QString sourceKey() const;
  QString caption() const;
  double aspectRatio() const;
  bool loadFailed() const { return _failed; }
  int reloadNonce() const { return _nonce; }
  int retryCount() const { return _retryCount; }
  bool retryScheduled() const { return _retryScheduled; }

  // The picture element's outcome: loaded (with its size) or failed.
  Q_INVOKABLE void reportLoaded(int width, int height);
  Q_INVOKABLE void reportFailed(const QString &error);
  // The reload button.
  Q_INVOKABLE void reload() { retry(false); }

 signals:
  void changed();
  // A backend media address failed: the chat core was asked to reload the conversation.
  void mediaUnavailableReported();

 protected:
  bool boxOfSticker() const override { return _sticker; }
  double boxAspectRatio() const override { return aspectRatio(); }

 private:
  void recompute();
  void retry(bool automatic);
  void resetCycle();
  void notifyMediaUnavailable();
  QString backendFallback() const;

  Message _message;
  QPointer<MessageRowActions> _actions;
  QString _conversationId;
  bool _sticker = false;
  QString _displayUrl;
  bool _failed = false;
  int _nonce = 0;
  bool _preferBackend = false;
  std::optional<double> _measuredRatio;
  std::optional<QString> _failedUrl;
  bool _retryScheduled = false;
  int _retryCount = 0;
  int _generation = 0;
  int _scheduledGeneration = -1;
  bool _reported = false;
  QString _decodedKey;
  std::optional<QByteArray> _decodedBytes;
  std::unique_ptr<Timer> _retryTimer;
};
