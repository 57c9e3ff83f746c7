#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/window/window_runtime.h"

#include "features/player/player_comment_controller.h"
#include "features/player/video_comment_list_model.h"


// The comment column of the player window: the video's comments read through the backend
// on behalf of one managed account, paged as the list scrolls, with reply threads (fetched
// once per pane), likes (optimistic, put back when refused), deletion of the account's own
// comments after a confirmation, and posting a comment or a reply of at most 150 code
// points. Made when the column opens and dropped when it closes (close()); a reply that
// arrives after that changes nothing and shows nothing.
//
// One page load at a time (a request made meanwhile is dropped, not queued), one post at a
// time, one like request per comment. After every backend reply the comment is looked up
// again by id, since the list may have changed meanwhile. Failures of replies, likes,
// deletions and posts show as error toasts; a failed page load shows only while the list
// is empty.
class PlayerCommentsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString accountId MEMBER _accountId NOTIFY inputsChanged FINAL)
  Q_PROPERTY(QString videoId MEMBER _videoId NOTIFY inputsChanged FINAL)
  Q_PROPERTY(QString authToken MEMBER _authToken NOTIFY inputsChanged FINAL)
  Q_PROPERTY(int initialTotal MEMBER _initialTotal NOTIFY inputsChanged FINAL)
  Q_PROPERTY(PlayerCommentController *controller MEMBER _controller NOTIFY inputsChanged FINAL)
  Q_PROPERTY(VideoCommentListModel *comments READ comments CONSTANT FINAL)
  Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed FINAL)
  Q_PROPERTY(bool publishing READ publishing NOTIFY changed FINAL)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed FINAL)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed FINAL)
  Q_PROPERTY(QString error READ error NOTIFY changed FINAL)
  Q_PROPERTY(int total READ total NOTIFY changed FINAL)
  Q_PROPERTY(QString headerCount READ headerCount NOTIFY changed FINAL)
  Q_PROPERTY(QString replyTargetId READ replyTargetId NOTIFY changed FINAL)
  Q_PROPERTY(QString replyTargetName READ replyTargetName NOTIFY changed FINAL)
  Q_PROPERTY(bool emojiOpen READ emojiOpen WRITE setEmojiOpen NOTIFY changed FINAL)
  Q_PROPERTY(QStringList recentEmojis READ recentEmojis NOTIFY changed FINAL)

 public:
  using Confirm = std::function<QCoro::Task<bool>()>;

  explicit PlayerCommentsState(QObject *parent = nullptr);
  ~PlayerCommentsState() override;

  // Tests: the runtime (else the QML engine's) and the delete confirmation (else the
  // window's dialog).
  void attach(WindowRuntime *runtime) { _runtime = runtime; }
  void setConfirm(Confirm confirm) { _confirm = std::move(confirm); }
  void setInputs(const QString &accountId, const QString &videoId, const QString &authToken, int initialTotal,
                 PlayerCommentController *controller);

  VideoCommentListModel *comments() { return &_model; }
  bool loading() const { return _loading; }
  bool loadingMore() const { return _loadingMore; }
  bool publishing() const { return _publishing; }
  bool hasMore() const { return _hasMore; }
  bool loaded() const { return _loaded; }
  const QString &error() const { return _error; }
  int total() const { return _total; }
  QString headerCount() const;
  QString replyTargetId() const { return _replyTarget ? _replyTarget->id : QString(); }
  QString replyTargetName() const;
  bool emojiOpen() const { return _emojiOpen; }
  void setEmojiOpen(bool open);
  const QStringList &recentEmojis() const { return _recentEmojis; }
  bool closed() const { return _closed; }

  // Binds the controller's hooks and loads the first page.
  Q_INVOKABLE void start();
  // The column closes: later replies change nothing; the controller's hooks go.
  Q_INVOKABLE void close();
  // A first page again (refresh, retry); the list stays until it arrives.
  Q_INVOKABLE void reload() { load(true); }
  // The list scrolled: `distanceToEnd` pixels are left below the visible part.
  Q_INVOKABLE void onScrolled(double distanceToEnd);
  Q_INVOKABLE void toggleReplies(const QString &id);
  Q_INVOKABLE void toggleLike(const QString &id, const QString &parentId = {});
  Q_INVOKABLE void requestDelete(const QString &id, const QString &parentId = {});
  Q_INVOKABLE void chooseReplyTarget(const QString &id);
  Q_INVOKABLE void clearReplyTarget();
  // Ctrl+Enter or the send button with the composer's text.
  Q_INVOKABLE void publish(const QString &text);
  // The emoji picker's choice put in place of the composer's selection: the new text and
  // caret ({accepted, text, caret}); refused with a warning past 150 code points.
  Q_INVOKABLE QVariantMap insertEmoji(const QString &text, int selectionStart, int selectionEnd,
                                      const QString &emoji);
  Q_INVOKABLE int codePoints(const QString &text) const;
  // What the composer cuts when its text is past 150 code points, as [from, to] in UTF-16
  // units: the surplus just before the caret (what was typed or pasted last), or, when the
  // caret has less than that before it, everything past the first 150 code points. Empty
  // within the limit. One cut brings the text within the limit; never splits a pair.
  Q_INVOKABLE QVariantList surplusRange(const QString &text, int caret) const;
  // The pane's Escape hook: closes an open emoji picker (true), else false.
  bool handleEscape();

  void load(bool reset);

 signals:
  void inputsChanged();
  void changed();
  // The comment total to report to the stage.
  void totalReported(int total);
  // After a post: the composer empties; `topLevel` scrolls the list back to its top.
  void published(bool topLevel);
  void focusComposerRequested();

 private:
  WindowRuntime *runtime() const;
  QCoro::Task<void> runLoad(bool reset);
  QCoro::Task<void> runReplies(QString id);
  QCoro::Task<void> runLike(VideoComment before, QString parentId);
  QCoro::Task<void> runDelete(QString id, QString parentId);
  QCoro::Task<void> runPublish(QString text);
  std::optional<VideoComment> findComment(const QString &id, const QString &parentId) const;
  void replaceComment(const QString &id, const QString &parentId, const VideoComment &comment);
  void removeComment(const QString &id, const QString &parentId);
  void notifyTotal();
  void toastError(const QString &text);
  qint64 nowMs() const;

  QPointer<WindowRuntime> _runtime;
  Confirm _confirm;
  QString _accountId, _videoId, _authToken;
  int _initialTotal = 0;
  QPointer<PlayerCommentController> _controller;
  VideoCommentListModel _model;
  bool _loading = false;
  bool _loadingMore = false;
  bool _publishing = false;
  bool _hasMore = true;
  bool _loaded = false;
  bool _closed = false;
  bool _started = false;
  qint64 _nextOffset = 0;
  int _total = 0;
  int _generation = 0;
  QString _error;
  std::optional<VideoComment> _replyTarget;
  bool _emojiOpen = false;
  QStringList _recentEmojis;
};
