#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSizeF>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/window/window_runtime.h"

#include "core/models/shared_video.h"
#include "features/player/player_comment_controller.h"
#include "features/player/video_player.h"

class PlayerWindowPort;
class Timer;

// The stage of the floating player window: one per payload taken (PlayerSession replaces
// it for every new one). It loads the video's details from the backend with the operator's
// token (the payload's, else the opening window's), plays the video, fits the window to
// it, opens and closes the comment column, enters and leaves full screen, keeps the window
// on top, minimises and closes it, and answers the keyboard.
//
// Loads overlap when a retry comes before an earlier load ended: every load takes a new
// generation and only the newest may change the state or keep a player. A load ends with
// `loading` still true; the player's first initialised report ends it. The player reports
// many changes a second: the state announces `changed` only when playing, buffering or the
// duration change, while loading, or for the position at most every 250 ms (at once after a
// jump of 900 ms or more) and never while the controls are hidden.
//
// Window steps that fail leave the state as it was and write one console line. The payload
// and the token are never logged.
class PlayerStageState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap payload READ payload WRITE setPayload NOTIFY changed FINAL)
  Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
  Q_PROPERTY(bool coverPulsing READ coverPulsing NOTIFY changed FINAL)
  Q_PROPERTY(bool playing READ playing NOTIFY changed FINAL)
  Q_PROPERTY(bool buffering READ buffering NOTIFY changed FINAL)
  Q_PROPERTY(bool muted READ muted NOTIFY changed FINAL)
  Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY changed FINAL)
  Q_PROPERTY(bool pinned READ pinned NOTIFY changed FINAL)
  Q_PROPERTY(bool commentsOpen READ commentsOpen NOTIFY changed FINAL)
  Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY changed FINAL)
  Q_PROPERTY(double volume READ volume NOTIFY changed FINAL)
  Q_PROPERTY(double positionMs READ positionMs NOTIFY changed FINAL)
  Q_PROPERTY(double durationMs READ durationMs NOTIFY changed FINAL)
  Q_PROPERTY(QString error READ error NOTIFY changed FINAL)
  Q_PROPERTY(bool videoShown READ videoShown NOTIFY changed FINAL)
  Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY changed FINAL)
  Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed FINAL)
  Q_PROPERTY(QString authorName READ authorName NOTIFY changed FINAL)
  Q_PROPERTY(QString authorHandle READ authorHandle NOTIFY changed FINAL)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed FINAL)
  Q_PROPERTY(QString coverUrl READ coverUrl NOTIFY changed FINAL)
  Q_PROPERTY(int playCount READ playCount NOTIFY changed FINAL)
  Q_PROPERTY(int commentCount READ commentCount NOTIFY changed FINAL)
  Q_PROPERTY(int commentTotal READ commentTotal WRITE setCommentTotal NOTIFY changed FINAL)
  Q_PROPERTY(QString accountId READ accountId NOTIFY changed FINAL)
  Q_PROPERTY(QString videoId READ videoId NOTIFY changed FINAL)
  Q_PROPERTY(QString authToken READ authToken NOTIFY changed FINAL)
  Q_PROPERTY(bool composerFocused READ composerFocused WRITE setComposerFocused NOTIFY changed FINAL)
  Q_PROPERTY(PlayerCommentController *commentController READ commentController CONSTANT FINAL)

 public:
  using TokenSource = std::function<QCoro::Task<QString>()>;

  explicit PlayerStageState(QObject *parent = nullptr);
  ~PlayerStageState() override;

  // Tests: the runtime (else the one of the QML engine that made this object) and the way
  // the opening window's token is fetched (else the inter-window call, opener_token.h).
  void attach(WindowRuntime *runtime) { _runtime = runtime; }
  void setTokenSource(TokenSource source) { _tokenSource = std::move(source); }

  const QVariantMap &payload() const { return _payload; }
  void setPayload(const QVariantMap &payload);
  bool loading() const { return _loading; }
  bool coverPulsing() const { return _coverPulsing; }
  bool playing() const { return _playing; }
  bool buffering() const { return _buffering; }
  bool muted() const { return _muted; }
  bool controlsVisible() const { return _controlsVisible; }
  bool pinned() const { return _pinned; }
  bool commentsOpen() const { return _commentsOpen; }
  bool fullScreen() const { return _fullScreen; }
  double volume() const { return _volume; }
  double positionMs() const { return double(_positionMs); }
  double durationMs() const { return double(_durationMs); }
  const QString &error() const { return _error; }
  bool videoShown() const;
  double aspectRatio() const;
  QString title() const;
  QString subtitle() const;
  QString authorName() const;
  QString authorHandle() const;
  QString avatarUrl() const;
  QString coverUrl() const;
  int playCount() const { return _detail ? int(_detail->playCount) : 0; }
  int commentCount() const { return _detail ? int(_detail->commentCount) : 0; }
  int commentTotal() const { return _commentTotal; }
  void setCommentTotal(int total);
  QString accountId() const { return _payload.value(QStringLiteral("account_id")).toString(); }
  QString videoId() const { return _payload.value(QStringLiteral("video_id")).toString(); }
  const QString &authToken() const { return _authToken; }
  bool composerFocused() const { return _composerFocused; }
  void setComposerFocused(bool focused) { _composerFocused = focused; }
  PlayerCommentController *commentController() { return &_commentController; }
  const std::optional<QSizeF> &videoOnlySize() const { return _videoOnlySize; }
  int loadGeneration() const { return _loadGeneration; }
  VideoPlayer *player() const { return _player.get(); }

  // The stage's start: the cover pulses and the first load runs.
  Q_INVOKABLE void start();
  // The retry of the stage's message: loading again; the player and details stay until
  // the new load replaces them.
  Q_INVOKABLE void retry();
  Q_INVOKABLE void revealControls();
  Q_INVOKABLE void togglePlayback();
  Q_INVOKABLE void seekTo(double milliseconds);
  Q_INVOKABLE void seekBy(double offsetMs);
  Q_INVOKABLE void changeVolume(double value);
  Q_INVOKABLE void toggleMute();
  // The title bar's toggle.
  Q_INVOKABLE void toggleComments() { setCommentsOpen(!_commentsOpen, false); }
  // The overlay's comment chip: open (or keep open) and move into the composer.
  Q_INVOKABLE void openCommentsAndFocus() { setCommentsOpen(true, true); }
  // The pane's hide button.
  Q_INVOKABLE void closeComments() { setCommentsOpen(false, false); }
  Q_INVOKABLE void toggleFullScreen();
  Q_INVOKABLE void togglePin();
  Q_INVOKABLE void minimizeWindow();
  Q_INVOKABLE void closeWindow();
  // A key press of the stage (Qt::Key); true when it was a shortcut. Repeats and every key
  // while the composer has the focus answer false.
  Q_INVOKABLE bool handleKey(int key, bool autoRepeat = false);
  // The overlay's texts: 1.2K, 2.5M; 4:07, 1:02:03.
  Q_INVOKABLE QString compactCount(double count) const;
  Q_INVOKABLE QString clockText(double milliseconds) const;
  // The QML VideoOutput that shows the picture.
  Q_INVOKABLE void setVideoOutput(QObject *output);

 signals:
  void changed();
  // The stage's focus region should take the keyboard focus (after the next frame).
  void focusStageRequested();

 private:
  struct PendingPlayer;
  WindowRuntime *runtime() const;
  PlayerWindowPort *window() const;
  QCoro::Task<void> load();
  void fail(const QString &text);
  void onPendingChanged();
  void takeOver();
  void onPlayerTick();
  void scheduleHideControls();
  void fitWindowToVideo(const SharedVideoDetail &detail);
  void applyWindowSize(const QSizeF &size);
  void setCommentsOpen(bool open, bool focusComposer);
  QCoro::Task<QString> openerToken();

  QPointer<WindowRuntime> _runtime;
  TokenSource _tokenSource;
  QVariantMap _payload;
  PlayerCommentController _commentController;
  std::unique_ptr<VideoPlayer> _player;
  std::unique_ptr<PendingPlayer> _pending;
  QPointer<QObject> _videoOutput;
  QString _authToken;
  bool _loading = true;
  bool _coverPulsing = false;
  bool _playing = false;
  bool _buffering = false;
  bool _muted = false;
  bool _controlsVisible = true;
  bool _pinned = false;
  bool _commentsOpen = false;
  bool _fullScreen = false;
  bool _fullScreenBusy = false;
  bool _commentsOpenBeforeFullScreen = false;
  double _volume = 80;
  qint64 _positionMs = 0;
  qint64 _durationMs = 0;
  qint64 _lastPositionRefreshMs = 0;
  QString _error;
  std::optional<SharedVideoDetail> _detail;
  int _commentTotal = 0;
  std::optional<QSizeF> _videoOnlySize;
  std::unique_ptr<Timer> _hideControlsTimer;
  int _loadGeneration = 0;
  bool _composerFocused = false;
};
