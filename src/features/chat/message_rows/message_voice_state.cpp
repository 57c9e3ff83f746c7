/*
 * Plays the voice message of one chat row and publishes its position, length and loading state.
 * toggle() pauses or resumes an existing player, or starts runStart(), which stops the window's
 * active player, creates a new one and feeds it a URL or a temporary file. Audio that needs
 * authorization is downloaded first, and data URLs are decoded; both then go through playBytes().
 * Because runStart() waits along the way, _createSerial and _startGeneration tell it afterwards
 * whether a later start or a disposal has overtaken it.
 */
#include "features/chat/message_rows/message_voice_state.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>
#include <qcoro/qcoronetworkreply.h>
#include <stdexcept>
#include <utility>

#include "core/services/backend_media_access.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/services/network_access.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/chat/message_rows/message_media_rules.h"
#include "features/chat/message_rows/message_row_state.h"
#include "features/chat/message_rows/voice_playback.h"

namespace mm = message_media;

MessageVoiceState::MessageVoiceState(QObject *parent) : QObject(parent) {}

MessageVoiceState::~MessageVoiceState() { disposePlayer(); }

MessageRowActions *MessageVoiceState::actions() const { return _actions; }

void MessageVoiceState::setMessageValue(const QVariant &value) {
  const Message message = value.value<Message>();
  if (message.isSameInstance(_message)) return;
  // Compared before _message is replaced. An updated copy of the same message, with an equal id,
  // lets the playback go on; only a different id ends it and resets the times.
  const bool another = _message->id != message->id;
  _message = message;
  if (another) {
    disposePlayer();
    _positionMs = 0;
    _durationMs = 0;
    emit playbackChanged();
  }
  recompute();
}

void MessageVoiceState::setActions(MessageRowActions *actions) {
  if (_actions == actions) return;
  // Removes only the connections from the old actions to this object, so that their context
  // changes no longer recompute a row they do not belong to.
  if (_actions) disconnect(_actions, nullptr, this, nullptr);
  _actions = actions;
  if (_actions) connect(_actions, &MessageRowActions::contextChanged, this, &MessageVoiceState::recompute);
  recompute();
}

// Works out the address for the next start only; a player already running is left alone. Without
// actions there is no backend fallback address, and without a window the URL rules get an empty
// context.
void MessageVoiceState::recompute() {
  WindowRuntime *runtime = WindowRuntime::fromObject(this);
  const MediaUrlContext ctx = runtime ? runtime->service<DesktopResourceProxyService>().mediaUrlContext()
                                      : MediaUrlContext{};
  const QString backend = _actions ? mm::backendMediaFallbackUrl(_actions->accountId(), _actions->conversationId(),
                                                                 _message->rowId, ctx)
                                   : QString();
  _source = mm::audioSourceUrl(_message, backend, ctx);
  emit changed();
  emit playbackChanged();
}

QList<int> MessageVoiceState::barHeights() { return {7, 12, 18, 10, 16, 22, 12, 8, 17, 21, 13, 9, 15, 20, 11, 7, 14, 18}; }

// Uses the length reported by the player once there is one, before that the length sent with the
// message. At 3000 of 12000 ms the result is 0.25; an unknown length gives 0 instead of a division
// by zero, and a position past the end gives 1.
double MessageVoiceState::progress() const {
  const qint64 total = _durationMs > 0 ? _durationMs : (_message->media ? _message->media->durationMs : 0);
  if (total < 1) return 0;
  return std::clamp(double(std::min(_positionMs, total)) / double(total), 0.0, 1.0);
}

QString MessageVoiceState::durationText() const {
  const qint64 total = _durationMs > 0 ? _durationMs : (_message->media ? _message->media->durationMs : 0);
  return mm::formatMediaDuration(total);
}

void MessageVoiceState::toggle() {
  const QString url = _source.trimmed();
  if (url.isEmpty() || _loading) return;
  if (_player) {
    if (_playing) {
      _player->pause();
      return;
    }
    // A player at position 0 is not resumed but started anew. That is the state after a message
    // has played to its end, when its temporary file is already deleted.
    if (_positionMs > 0) {
      _player->resume();
      return;
    }
  }
  runDetached(runStart(url), QStringLiteral("voice playback"));
}

// The URL is taken by value because the coroutine outlives the caller's local string; a reference
// would dangle after the first wait.
QCoro::Task<void> MessageVoiceState::runStart(QString url) {
  QPointer<MessageVoiceState> self(this);
  WindowRuntime *runtime = WindowRuntime::fromObject(this);
  if (!runtime) co_return;
  VoicePlayback &playback = runtime->service<VoicePlayback>();
  const QByteArray authorization = runtime->service<BackendMediaAccess>().authorizationFor(QUrl(url));

  // Keeps one voice message playing per window: the active player may belong to another row.
  if (VoicePlayer *active = playback.activePlayer()) active->stop();
  disposePlayer();

  // The first start in a process waits for the media back end's check (see VoicePlayback);
  // a later tap meanwhile takes over.
  const quint64 creating = ++_createSerial;
  std::unique_ptr<VoicePlayer> made = co_await playback.createPlayer();
  // The row is tested first because the counter is a member of it. On return the unique_ptr
  // destroys the player that came too late.
  if (!self || creating != _createSerial) co_return;
  disposePlayer();
  _player = std::move(made);
  VoicePlayer *player = _player.get();
  playback.setActivePlayer(player);
  connect(player, &VoicePlayer::positionChanged, this, [this](qint64 ms) {
    _positionMs = ms;
    emit playbackChanged();
  });
  connect(player, &VoicePlayer::durationChanged, this, [this](qint64 ms) {
    // A length of zero or less is ignored, so the text and progress keep using the length from the
    // message.
    if (ms <= 0) return;
    _durationMs = ms;
    emit playbackChanged();
  });
  connect(player, &VoicePlayer::completed, this, [this] {
    deleteActiveTempFile();
    _playing = false;
    _positionMs = 0;
    emit playbackChanged();
  });
  connect(player, &VoicePlayer::playingChanged, this, [this](bool playing) {
    if (playing == _playing) return;
    _playing = playing;
    emit playbackChanged();
  });
  connect(player, &VoicePlayer::failed, this, [this](const QString &error) {
    qCWarning(lcUi).noquote() << "语音播放失败:" << error;
    WindowRuntime *rt = WindowRuntime::fromObject(this);
    // Has to be settled before fail(), which reads it to decide whether to show a toast.
    _unavailable = rt && rt->service<VoicePlayback>().playbackUnavailable();
    fail();
  });

  // Taken after disposePlayer(), which raises the same counter. Any disposal from here on, by
  // another message or a new start, makes the number differ, and the download then ends without
  // touching the row.
  const quint64 generation = ++_startGeneration;
  _loading = true;
  _positionMs = 0;
  _durationMs = 0;
  emit playbackChanged();

  try {
    if (url.startsWith(QLatin1String("data:audio"))) {
      // Base64 text contains no comma, so the last one ends the header:
      // "data:audio/ogg;base64,T2dn" leaves "T2dn". Decoding is strict, so a damaged body raises
      // an error instead of being played with characters skipped.
      const qsizetype comma = url.lastIndexOf(QLatin1Char(','));
      const QByteArray body = comma < 0 ? QByteArray() : url.mid(comma + 1).toLatin1();
      const auto decoded = QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
      if (!decoded) throw std::runtime_error("audio data URL does not decode");
      playBytes(decoded.decoded, url);
    } else if (!authorization.isEmpty()) {
      const QByteArray bytes = co_await download(url, authorization);
      if (!self || generation != _startGeneration) co_return;
      playBytes(bytes, url);
    } else {
      player->play(QUrl(url));
    }
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "语音播放失败:" << mm::loggableUrl(url) << e.what();
    // A start that has been overtaken is logged but shows no failure, since the row now belongs to
    // a newer state.
    if (self && generation == _startGeneration) fail();
    co_return;
  }
  if (!self || generation != _startGeneration) co_return;
  // If the player reported a failure during play(), fail() has already cleared _loading, and the
  // row must not be marked as playing.
  if (_loading) {
    _loading = false;
    _playing = true;
    emit playbackChanged();
  }
}

// Nothing after the wait touches a member of the row, so the download can finish even when the row
// has gone; the caller checks that. Failures come back as exceptions.
QCoro::Task<QByteArray> MessageVoiceState::download(QString url, QByteArray authorization) {
  WindowRuntime *runtime = WindowRuntime::fromObject(this);
  if (!runtime) throw std::runtime_error("the window has gone");
  QNetworkRequest request{QUrl(url)};
  request.setRawHeader(QByteArrayLiteral("Authorization"), authorization);
  // Redirects are followed only within the same origin, so that the authorization goes nowhere
  // else; any other redirect ends as an error.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  QPointer<QNetworkReply> reply = runtime->service<NetworkAccess>().manager().get(request);
  // Nothing received for 60 s ends the download.
  std::unique_ptr<Timer> timeout = runtime->clock().createTimer();
  timeout->setSingleShot(true);
  QObject::connect(timeout.get(), &Timer::timeout, reply, [reply] {
    if (reply) reply->abort();
  });
  // Each arriving piece restarts the timer, so a slow download may take minutes as long as data
  // keeps coming. An abort finishes the reply with an error, which wakes the wait below.
  QObject::connect(reply, &QNetworkReply::readyRead, timeout.get(), [t = timeout.get()] { t->start(kReceiveTimeoutMs); });
  timeout->start(kReceiveTimeoutMs);
  co_await reply.data();
  timeout->stop();
  // The reply can be destroyed along with its network manager while this waits, which leaves the
  // pointer null.
  if (!reply) throw std::runtime_error("download abandoned");
  reply->deleteLater();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
    throw std::runtime_error(("media download failed: status " + QString::number(status)).toStdString());
  QByteArray bytes = reply->readAll();
  if (bytes.isEmpty()) throw std::runtime_error("empty media bytes");
  co_return bytes;
}

void MessageVoiceState::playBytes(const QByteArray &bytes, const QString &url) {
  WindowRuntime *runtime = WindowRuntime::fromObject(this);
  if (!runtime || !_player) throw std::runtime_error("the row has no player");
  const QString folder = QDir::tempPath();
  runtime->service<VoicePlayback>().cleanupStaleFiles(folder);
  // The folder is shared with every user of the machine: the file gets a name nobody can
  // guess or plant beforehand, is created anew (never opened when it exists) and is the
  // owner's alone (QTemporaryFile's 0600).
  const QString nameTemplate = QLatin1String(mm::kAudioTempPrefix) + mm::audioTempFileStem(_message->id) +
                               QLatin1String("_XXXXXX.") + mm::audioExtensionFor(bytes, url);
  deleteActiveTempFile();
  QTemporaryFile file(QDir(folder).filePath(nameTemplate));
  // The file has to outlive this local object, as the player reads it after the method returns.
  // From here on it is removed by hand: right below when writing fails, otherwise through
  // _tempPath.
  file.setAutoRemove(false);
  if (!file.open()) throw std::runtime_error("the audio file cannot be created");
  const QString path = file.fileName();
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    file.remove();
    throw std::runtime_error("the audio file cannot be written");
  }
  file.close();
  _tempPath = path;
  _player->play(QUrl::fromLocalFile(path));
}

void MessageVoiceState::deleteActiveTempFile() {
  // Empties the path before removing the file, so a repeated call, such as a disposal after
  // completion, does nothing.
  const QString path = std::exchange(_tempPath, QString());
  if (!path.isEmpty()) QFile::remove(path);
}

// Sends no signal itself, which lets the destructor use it too; the other callers announce the new
// state afterwards.
void MessageVoiceState::disposePlayer() {
  deleteActiveTempFile();
  ++_startGeneration;
  if (_player) {
    // The window's active-player pointer clears itself when the player goes.
    _player->disconnect(this);
    _player->stop();
    _player.release()->deleteLater();
  }
  _playing = false;
  _loading = false;
}

void MessageVoiceState::fail() {
  _loading = false;
  _playing = false;
  emit playbackChanged();
  // Where voice cannot be played at all the row says so; a toast would only repeat it.
  if (_unavailable) return;
  if (ToastHelper *toasts = ToastHelper::of(this))
    toasts->warning(tr("语音播放失败，请稍后重试"));
}
