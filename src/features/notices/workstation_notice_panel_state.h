#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/notices/notice_panel_rebuilds.h"
#include "core/models/notification_center.h"
#include "core/utils/bounded_text.h"
#include "core/providers/keyed_list_model.h"

class MessageProvider;
class TikTokNoticeProvider;
class WindowRuntime;

// One card of the workstation notice timeline, worked out once per rebuild so that the
// delegate only binds.
struct WorkstationTimelineRow {
  QString id;
  QString section;       // "supervisor" or "system"
  QString title;         // trimmed, or the untitled text
  QString metaText;      // short section label · sender (or source)
  QString content;       // trimmed, may be empty
  QString timeText;      // the timeline's relative time
  QString sectionLabel;  // short label of the section chip
  QString sectionIcon;
  QString toneRole;      // theme role of the section's tone
  QString senderName;    // trimmed, may be empty
  QString priority;      // trimmed, may be empty
  bool isRead = false;
  bool selected = false;
  bool operator==(const WorkstationTimelineRow &) const = default;
};

// The visible notices of the workstation notice panel (precise row changes).
class WorkstationTimelineModel : public KeyedListModel<WorkstationTimelineRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the workstation notice panel")
  Q_PROPERTY(int count READ count NOTIFY countChanged)
 public:
  enum Role {
    IdRole = Qt::UserRole + 1, SectionRole, TitleRole, MetaTextRole, ContentRole, TimeTextRole, SectionLabelRole,
    SectionIconRole, ToneRole, SenderNameRole, PriorityRole, IsReadRole, SelectedRole
  };
  using KeyedListModel::KeyedListModel;
  int count() const { return rowCount(); }
  void setRows(const QList<WorkstationTimelineRow> &rows);
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 protected:
  QString keyOf(const WorkstationTimelineRow &row) const override { return row.id; }
  bool sameRow(const WorkstationTimelineRow &a, const WorkstationTimelineRow &b) const override { return a == b; }
};

// The workstation notice panel of the home screen (the right panel's
// "workstation-notifications" view): supervisor and system notices of the chat core's
// workstation notice store as a timeline, filtered by section and read state, the selected
// notice in the detail area, copy, delete, mark the section read and refresh. It holds no
// notices: it reads the store again at every change (at most once per turn of the event
// loop).
//
// Rules kept here:
// - The selection is an id; when it is not in the visible list the first visible notice is
//   shown (and highlighted) without the id being changed, so a notice that arrives later
//   becomes the selection by itself.
// - The notice the window was opened for is looked up once after the first frame (again
//   after a new id) and marked read then when it is held and unread; nothing else marks it.
// - Refreshes do not overlap.
// - A panel made ahead (`standby`, the right column's spare) builds its models like any
//   other but starts nothing until it is shown: no initial selection marked read, no sync
//   of the TikTok notices, until `standby` turns false; the models are then built once
//   more (the relative times as of the opening). Once its view has made the first screenful
//   of cards (`holdChanges`) it builds nothing more until then.
// - Every operation that waits checks afterwards that the panel still exists: a panel that
//   went away shows no toast and changes nothing. No failure escapes: the crash log and a
//   toast at this boundary.
class WorkstationNoticePanelState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // Inputs from the home screen.
  Q_PROPERTY(QString initialNotificationId READ initialNotificationId WRITE setInitialNotificationId NOTIFY inputsChanged)
  Q_PROPERTY(QString section READ section WRITE setSection NOTIFY inputsChanged)
  Q_PROPERTY(bool autoStart MEMBER _autoStart)
  Q_PROPERTY(bool standby READ standby WRITE setStandby NOTIFY standbyChanged)
  // Set by the view of a panel made ahead once its first screenful of cards is made: from then
  // on, while on standby, the changes of what it shows are not built into its models (that
  // would make and lay out cards of a panel nobody sees, each change drawing the window);
  // they are built when it shows.
  Q_PROPERTY(bool holdChanges READ holdChanges WRITE setHoldChanges NOTIFY holdChangesChanged)
  Q_PROPERTY(WorkstationTimelineModel *notices READ notices CONSTANT)

  Q_PROPERTY(QString filter READ filter NOTIFY filtersChanged)
  Q_PROPERTY(QString readFilter READ readFilter NOTIFY filtersChanged)
  Q_PROPERTY(bool filtersExpanded READ filtersExpanded NOTIFY filtersChanged)
  Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY refreshingChanged)

  Q_PROPERTY(QString summaryText READ summaryText NOTIFY viewChanged)
  Q_PROPERTY(bool canMarkAllRead READ canMarkAllRead NOTIFY viewChanged)
  Q_PROPERTY(QString contentKey READ contentKey NOTIFY viewChanged)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY viewChanged)
  Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY viewChanged)
  Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY viewChanged)

  // The detail area: the shown notice (none when the visible list is empty).
  Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged)
  Q_PROPERTY(QString detailId READ detailId NOTIFY detailChanged)
  Q_PROPERTY(QString detailTitle READ detailTitle NOTIFY detailChanged)
  Q_PROPERTY(QString detailStatus READ detailStatus NOTIFY detailChanged)
  Q_PROPERTY(bool detailRead READ detailRead NOTIFY detailChanged)
  Q_PROPERTY(QString detailSection READ detailSection NOTIFY detailChanged)
  Q_PROPERTY(QString detailSectionLabel READ detailSectionLabel NOTIFY detailChanged)
  Q_PROPERTY(QString detailSender READ detailSender NOTIFY detailChanged)
  Q_PROPERTY(QString detailTime READ detailTime NOTIFY detailChanged)
  // The shown part of the detail's text (bounded_text: a prefix, more on "show more").
  Q_PROPERTY(QString detailContent READ detailContent NOTIFY detailChanged)
  Q_PROPERTY(bool detailContentCut READ detailContentCut NOTIFY detailChanged)
  Q_PROPERTY(QString detailHint READ detailHint NOTIFY viewChanged)

 public:
  explicit WorkstationNoticePanelState(QObject *parent = nullptr);
  ~WorkstationNoticePanelState() override;

  void classBegin() override {}
  void componentComplete() override;
  // Tests name the window and its parts explicitly.
  void setRuntime(WindowRuntime *runtime) { _runtime = runtime; }
  void bind(MessageProvider *messages, TikTokNoticeProvider *tiktok);
  // Where copied text goes (the system clipboard unless a test says otherwise).
  void setClipboardWriter(std::function<void(const QString &)> writer) { _clipboard = std::move(writer); }

  QString initialNotificationId() const { return _initialNotificationId; }
  void setInitialNotificationId(const QString &id);
  QString section() const { return _section; }
  void setSection(const QString &section);
  // How often a panel made ahead (standby) follows the changes of what it shows.
  static constexpr int kStandbyRebuildMs = NoticePanelRebuilds::kStandbyIntervalMs;
  bool standby() const { return _standby; }
  void setStandby(bool standby);
  bool holdChanges() const { return _holdChanges; }
  void setHoldChanges(bool hold);
  WorkstationTimelineModel *notices() const { return _notices; }

  QString filter() const { return _filter; }
  QString readFilter() const { return _readFilter; }
  bool filtersExpanded() const { return _filtersExpanded; }
  bool isRefreshing() const { return _isRefreshing; }
  // The wanted selection (may name a notice that is not visible or not held).
  QString selectedNotificationId() const { return _selectedNotificationId; }
  bool initialSelectionApplied() const { return _initialSelectionApplied; }

  QString summaryText() const { return _view.summary; }
  bool canMarkAllRead() const { return _view.unread != 0; }
  qint64 unreadCount() const { return _view.unread; }
  qint64 totalCount() const { return _view.total; }
  QString contentKey() const { return _view.contentKey; }
  QString emptyTitle() const { return _view.emptyTitle; }
  QString emptyHint() const { return _view.emptyHint; }
  QString emptyIcon() const { return _view.emptyIcon; }
  QString detailHint() const { return _view.detailHint; }

  bool hasDetail() const { return _detail.has_value(); }
  const std::optional<WorkstationNotificationItem> &detail() const { return _detail; }
  QString detailId() const { return _detail ? _detail->id : QString(); }
  QString detailTitle() const;
  QString detailStatus() const;
  bool detailRead() const { return _detail && _detail->isRead; }
  QString detailSection() const { return _detail ? _detail->sectionName() : QString(); }
  QString detailSectionLabel() const;
  QString detailSender() const;
  QString detailTime() const;
  QString detailContent() const;
  bool detailContentCut() const;
  Q_INVOKABLE void showMoreDetail();

  // ---- the operator's actions ----
  Q_INVOKABLE void setFilter(const QString &filter);
  Q_INVOKABLE void setReadFilter(const QString &readFilter);
  Q_INVOKABLE void toggleFilters();
  Q_INVOKABLE void selectNotice(const QString &id);
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void markAllRead();
  Q_INVOKABLE void copySelected();
  // After the confirmation popover said yes.
  Q_INVOKABLE void deleteNotice(const QString &id);
  // The confirmation popover's place for the pressed button's rectangle (window
  // coordinates) in a window of that size: {x, y, width, height, arrowX, arrowY, above}.
  Q_INVOKABLE QVariantMap popoverPlacement(qreal windowWidth, qreal windowHeight, qreal x, qreal y, qreal width,
                                           qreal height) const;
  // Rebuilds now (tests; the view rebuilds by itself on every change).
  Q_INVOKABLE void rebuild();

  // The operations behind them (tests await them).
  QCoro::Task<void> runRefresh();
  QCoro::Task<void> runSelect(QString id);
  QCoro::Task<void> runInitialSelection();
  QCoro::Task<void> runMarkAllRead();

 signals:
  void inputsChanged();
  void standbyChanged();
  void holdChangesChanged();
  void filtersChanged();
  void refreshingChanged();
  void viewChanged();
  void detailChanged();
  // The detail body goes back to its top.
  void detailScrollToTop();

 private:
  struct View {
    qint64 unread = 0;
    qint64 total = 0;
    QString summary, contentKey, emptyTitle, emptyHint, emptyIcon, detailHint;
    bool operator==(const View &) const = default;
  };

  WindowRuntime *runtime() const;
  void scheduleRebuild();
  // Holds the rebuilds while on standby with holdChanges set, lets them go otherwise.
  void applyHold();
  void scheduleInitialSelection();
  // The work after the first frame shown (at completion, or when a panel made ahead shows).
  void start();
  void toast(bool success, const QString &text);
  void reportFailure(const QString &source, const std::exception &e);
  // Marks a notice read and reports a failure at this boundary.
  QCoro::Task<void> markRead(QString id);

  WindowRuntime *_runtime = nullptr;
  QPointer<MessageProvider> _messages;
  QPointer<TikTokNoticeProvider> _tiktok;
  QList<QMetaObject::Connection> _connections;
  std::function<void(const QString &)> _clipboard;
  bool _autoStart = true;
  bool _standby = false;
  bool _holdChanges = false;
  bool _complete = false;
  NoticePanelRebuilds _rebuilds{this, [this] { rebuild(); }};

  QString _initialNotificationId;
  QString _section;
  QString _filter = QStringLiteral("all");
  QString _readFilter = QStringLiteral("all");
  QString _selectedNotificationId;
  bool _initialSelectionApplied = false;
  bool _isRefreshing = false;
  bool _filtersExpanded = false;

  View _view;
  std::optional<WorkstationNotificationItem> _detail;
  qsizetype _detailShownUnits = bounded_text::kShownUnits;
  WorkstationTimelineModel *_notices;
};
