#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/notices/notice_panel_rebuilds.h"
#include "core/models/tiktok_notice.h"
#include "features/notices/notice_rules.h"
#include "features/notices/notice_detail.h"
#include "features/notices/tiktok_notice_list_model.h"

class AccountProvider;
class MessageProvider;
class TikTokNoticeProvider;
class WindowRuntime;

// The TikTok notice panel of the home screen (the right panel's "notifications" view): its
// filters (scope, read state, type), the cards of the visible notices, the notice the reply
// composer works on, the composer, the detail dialog and every action on a notice. It holds
// no notices: it reads the window's TikTokNoticeProvider (and the chat core for the
// conversations a notice matches) and rebuilds its models whenever either changes, at most
// once per turn of the event loop.
//
// Rules kept here:
// - The selection lives in the notice provider; the composer works on the selected notice
//   when it is visible, else on the first visible one, without writing that back.
// - A type choice fetches that type; only the latest choice (type, reset, scope, account)
//   may clear the loading mark.
// - Every operation that waits checks afterwards that the panel still exists: a panel that
//   went away shows no toast, emits nothing and changes nothing.
// - No failure escapes: every action catches at this boundary, writes the crash log when
//   it was not a ready-to-show failure, and shows a toast.
// - A reply whose send comes back `failed` is a failure: the error toast, the text kept.
// - A panel made ahead (`standby`, the right column's spare) builds its models like any
//   other but starts nothing until it is shown: the work after the first frame (the scope
//   left to the operator, the notice the window was opened for selected) waits for
//   `standby` to turn false, and then the models are built once more (the relative times
//   as of the opening). Once its view has made the first screenful of cards (`holdChanges`)
//   it builds nothing more until then.
class TikTokNoticePanelState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY accountChanged)
  Q_PROPERTY(QString initialNotificationId READ initialNotificationId WRITE setInitialNotificationId NOTIFY accountChanged)
  Q_PROPERTY(bool autoStart MEMBER _autoStart)
  Q_PROPERTY(bool standby READ standby WRITE setStandby NOTIFY standbyChanged)
  // Set by the view of a panel made ahead once its first screenful of cards is made: from then
  // on, while on standby, the changes of what it shows are not built into its models (that
  // would make and lay out cards of a panel nobody sees, each change drawing the window);
  // they are built when it shows.
  Q_PROPERTY(bool holdChanges READ holdChanges WRITE setHoldChanges NOTIFY holdChangesChanged)
  Q_PROPERTY(TikTokNoticeListModel *notices READ notices CONSTANT)
  Q_PROPERTY(TikTokNoticeTypeModel *types READ types CONSTANT)
  Q_PROPERTY(NotificationDetail *detail READ detail CONSTANT)

  Q_PROPERTY(bool scopeToAccount READ scopeToAccount NOTIFY filtersChanged)
  Q_PROPERTY(bool showScopeControl READ showScopeControl NOTIFY accountChanged)
  Q_PROPERTY(bool filtersExpanded READ filtersExpanded NOTIFY filtersChanged)
  Q_PROPERTY(bool unreadOnly READ unreadOnly NOTIFY filtersChanged)
  Q_PROPERTY(QString selectedTypeKey READ selectedTypeKey NOTIFY filtersChanged)
  Q_PROPERTY(bool typeLoading READ typeLoading NOTIFY filtersChanged)

  Q_PROPERTY(QString summaryText READ summaryText NOTIFY summaryChanged)
  Q_PROPERTY(bool canMarkAllRead READ canMarkAllRead NOTIFY summaryChanged)
  Q_PROPERTY(QString syncErrorText READ syncErrorText NOTIFY summaryChanged)
  Q_PROPERTY(QString typeLabel READ typeLabel NOTIFY summaryChanged)
  Q_PROPERTY(QString typeIcon READ typeIcon NOTIFY summaryChanged)
  Q_PROPERTY(QString typeColor READ typeColor NOTIFY summaryChanged)
  Q_PROPERTY(QString typeCountText READ typeCountText NOTIFY summaryChanged)
  // Identifies what the list area shows (scope, read filter, type; and loading when empty):
  // the view fades when it changes.
  Q_PROPERTY(QString contentKey READ contentKey NOTIFY summaryChanged)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY summaryChanged)
  Q_PROPERTY(QString emptyBody READ emptyBody NOTIFY summaryChanged)
  Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY summaryChanged)
  Q_PROPERTY(QString emptyColor READ emptyColor NOTIFY summaryChanged)
  Q_PROPERTY(bool emptyShowsReset READ emptyShowsReset NOTIFY summaryChanged)

  Q_PROPERTY(bool composerExpanded READ composerExpanded NOTIFY composerChanged)
  Q_PROPERTY(bool isSending READ isSending NOTIFY composerChanged)
  Q_PROPERTY(QString replyText READ replyText WRITE setReplyText NOTIFY replyTextChanged)
  Q_PROPERTY(bool hasComposerNotice READ hasComposerNotice NOTIFY composerChanged)
  Q_PROPERTY(QString composerTitle READ composerTitle NOTIFY composerChanged)
  Q_PROPERTY(QString composerSubtitle READ composerSubtitle NOTIFY composerChanged)
  Q_PROPERTY(QString composerReason READ composerReason NOTIFY composerChanged)
  Q_PROPERTY(bool composerReasonIsError READ composerReasonIsError NOTIFY composerChanged)
  Q_PROPERTY(bool composerCanReply READ composerCanReply NOTIFY composerChanged)
  Q_PROPERTY(bool composerCanOpen READ composerCanOpen NOTIFY composerChanged)
  Q_PROPERTY(QString collapsedTitle READ collapsedTitle NOTIFY composerChanged)
  Q_PROPERTY(QString collapsedSubtitle READ collapsedSubtitle NOTIFY composerChanged)

 public:
  explicit TikTokNoticePanelState(QObject *parent = nullptr);
  ~TikTokNoticePanelState() override;

  void classBegin() override {}
  void componentComplete() override;
  // Tests name the window and its parts explicitly.
  void setRuntime(WindowRuntime *runtime) { _runtime = runtime; }
  void bind(TikTokNoticeProvider *notices, MessageProvider *messages, AccountProvider *accounts);

  QString accountId() const { return _accountId; }
  void setAccountId(const QString &id);
  QString initialNotificationId() const { return _initialNotificationId; }
  void setInitialNotificationId(const QString &id) { _initialNotificationId = id; }
  // How often a panel made ahead (standby) follows the changes of what it shows.
  static constexpr int kStandbyRebuildMs = NoticePanelRebuilds::kStandbyIntervalMs;
  bool standby() const { return _standby; }
  void setStandby(bool standby);
  bool holdChanges() const { return _holdChanges; }
  void setHoldChanges(bool hold);
  TikTokNoticeListModel *notices() const { return _notices; }
  TikTokNoticeTypeModel *types() const { return _types; }
  NotificationDetail *detail() const { return _detail; }

  bool scopeToAccount() const { return _scopeToAccount; }
  bool showScopeControl() const { return !_accountId.trimmed().isEmpty(); }
  bool filtersExpanded() const { return _filtersExpanded; }
  bool unreadOnly() const { return _unreadOnly; }
  QString selectedTypeKey() const { return _selectedTypeKey; }
  bool typeLoading() const { return _typeLoading; }
  QString scopeAccount() const { return _scopeToAccount ? _accountId.trimmed() : QString(); }

  QString summaryText() const { return _view.summary; }
  bool canMarkAllRead() const { return _view.unread > 0; }
  QString syncErrorText() const { return _view.syncError; }
  QString typeLabel() const;
  QString typeIcon() const;
  QString typeColor() const;
  QString typeCountText() const { return _view.typeCountText; }
  QString contentKey() const { return _view.contentKey; }
  QString emptyTitle() const { return _view.emptyTitle; }
  QString emptyBody() const { return _view.emptyBody; }
  QString emptyIcon() const { return _view.emptyIcon; }
  QString emptyColor() const { return _view.emptyColor; }
  bool emptyShowsReset() const { return _view.emptyShowsReset; }

  bool composerExpanded() const { return _composerExpanded; }
  bool isSending() const { return _isSending; }
  QString replyText() const { return _replyText; }
  void setReplyText(const QString &text);
  bool hasComposerNotice() const { return _composer.has_value(); }
  QString composerTitle() const;
  QString composerSubtitle() const;
  QString composerReason() const { return _composerState.reason.trimmed(); }
  bool composerReasonIsError() const { return !_composerState.canOpenConversation; }
  bool composerCanReply() const { return _composer && _composerState.canReply; }
  bool composerCanOpen() const { return _composer && _composerState.canOpenConversation; }
  QString collapsedTitle() const;
  QString collapsedSubtitle() const;
  // The notice the composer works on (none when no notice is visible).
  const std::optional<TikTokNotice> &composerNotice() const { return _composer; }
  notice_rules::ActionState actionStateOf(const TikTokNotice &notice) const;

  // ---- the operator's actions ----
  Q_INVOKABLE void selectType(const QString &key);
  Q_INVOKABLE void resetType();
  Q_INVOKABLE void setScopeToAccount(bool scoped);
  Q_INVOKABLE void setUnreadOnly(bool unread);
  Q_INVOKABLE void toggleFilters();
  Q_INVOKABLE void expandComposer();
  Q_INVOKABLE void clearSelection();
  Q_INVOKABLE void tapCard(const QString &key);
  Q_INVOKABLE void replyCard(const QString &key) { tapCard(key); }
  Q_INVOKABLE void openCard(const QString &key);
  Q_INVOKABLE void startCard(const QString &key);
  Q_INVOKABLE void deleteCard(const QString &key);
  Q_INVOKABLE void openDetails(const QString &key);
  // The detail dialog's answer: "openConversation", "reply", "startConversation" or "".
  Q_INVOKABLE void answerDetail(const QString &action);
  Q_INVOKABLE void markAllRead();
  Q_INVOKABLE void openFromComposer();
  Q_INVOKABLE void send();
  // Rebuilds now (tests; the view rebuilds by itself on every change).
  Q_INVOKABLE void rebuild();

  // The operations behind them (tests await them).
  QCoro::Task<void> runSelectType(QString key);
  QCoro::Task<void> runOpenConversation(TikTokNotice notice);
  QCoro::Task<void> runStartConversation(TikTokNotice notice);
  QCoro::Task<void> runDelete(TikTokNotice notice);
  QCoro::Task<void> runMarkRead(TikTokNotice notice);
  QCoro::Task<void> runMarkAllRead(QString accountId);
  QCoro::Task<void> runSend(TikTokNotice notice);
  // Opens the conversation of a notice in the chat core (selects, loads the account's list
  // when needed, opens the match, marks the notice read); true when one was opened.
  QCoro::Task<bool> openConversationFor(TikTokNotice notice);

 signals:
  void accountChanged();
  void standbyChanged();
  void holdChangesChanged();
  void filtersChanged();
  void summaryChanged();
  void composerChanged();
  void replyTextChanged();
  // The panel opened or created a conversation of `accountId` or sent a reply in it: the
  // home screen makes that account the active one and shows its chat.
  void openConversationRequested(const QString &accountId);

 private:
  struct View {
    int unread = 0;
    int total = 0;
    QString summary, syncError, typeCountText, contentKey;
    QString emptyTitle, emptyBody, emptyIcon, emptyColor;
    bool emptyShowsReset = false;
    bool operator==(const View &) const = default;
  };

  WindowRuntime *runtime() const;
  // The work after the first frame shown (at completion, or when a panel made ahead shows).
  void start();
  void scheduleRebuild();
  // Holds the rebuilds while on standby with holdChanges set, lets them go otherwise.
  void applyHold();
  std::optional<TikTokNotice> noticeByKey(const QString &key) const;
  QList<Conversation> conversationPool(const QString &accountId) const;
  QString accountName(const QString &accountId) const;
  void toast(notice_rules::Tone tone, const QString &text);
  // An unexpected failure at the panel's boundary: the crash log, then the toast.
  void reportFailure(const QString &source, const QString &prefix, const std::exception &e);
  void setSending(bool on);
  void bumpTypeSerial();

  WindowRuntime *_runtime = nullptr;
  QPointer<TikTokNoticeProvider> _store;
  QPointer<MessageProvider> _messages;
  QPointer<AccountProvider> _accounts;
  QList<QMetaObject::Connection> _connections;
  bool _autoStart = true;
  bool _standby = false;
  bool _holdChanges = false;
  bool _complete = false;
  NoticePanelRebuilds _rebuilds{this, [this] { rebuild(); }};

  QString _accountId;
  QString _initialNotificationId;
  bool _scopeToAccount = true;
  bool _scopeDecided = false;  // the scope follows the first account given until then
  bool _filtersExpanded = false;
  bool _composerExpanded = true;
  bool _unreadOnly = false;
  QString _selectedTypeKey = QStringLiteral("all");
  bool _typeLoading = false;
  quint64 _typeSerial = 0;
  bool _isSending = false;
  QString _replyText;

  View _view;
  std::optional<TikTokNotice> _composer;
  notice_rules::ActionState _composerState;
  QString _detailKey;  // the notice the open dialog shows

  TikTokNoticeListModel *_notices;
  TikTokNoticeTypeModel *_types;
  NotificationDetail *_detail;
};
