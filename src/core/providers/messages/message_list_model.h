#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <memory>
#include <optional>

#include "core/models/message.h"
#include "core/providers/keyed_list_model.h"

class Clock;
class Timer;

// The selected conversation's messages for QML, oldest first, one row per message keyed by
// its id. The facade hands it the conversation's cached list after every change it
// announces; changes are folded into one update per 16 ms and applied as precise row
// changes (KeyedListModel). Handing it the very list it shows already (the same shared
// list) costs nothing, so a notice about another part of the state never walks a long
// history; an older page costs one inserted run at the top.
class MessageListModel : public KeyedListModel<Message> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("MessageListModel belongs to MessageProvider")
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(QString conversationId READ conversationId NOTIFY conversationChanged)

 public:
  static constexpr int kBatchMs = 16;

  enum Role {
    MessageIdRole = Qt::UserRole + 1,
    SenderIdRole,
    SenderNameRole,
    AvatarRole,
    TitleRole,
    ContentRole,
    TypeRole,       // the display type's name ("text", "image", "shareVideo", ...)
    TimestampRole,  // epoch ms
    IsMeRole,
    IsReadRole,
    StatusRole,     // "sending", "sent", "delivered", "read", "failed", ...
    FailureReasonRole,
    RowKindRole,    // the delegate kind a view keeps its rows apart by ("" until a view sorts them)
    // Values that depend on the row above as well: announced again (dataChanged with these
    // roles) for a row whose neighbour above came, went or moved, or changed its sender, side or time.
    ContinuesSenderRole,  // same sender (and side) as the row above
    StartsDayRole,        // the row may open a new day: false only when the day rule says it does not
  };
  Q_ENUM(Role)

  explicit MessageListModel(Clock &clock, QObject *parent = nullptr);
  ~MessageListModel() override;

  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(_rows.size()); }
  const QString &conversationId() const { return _conversationId; }
  Q_INVOKABLE int indexOfId(const QString &messageId) const { return indexOfKey(messageId); }
  // The row of `messageId`, looked for at `expected` first (where the caller last saw it,
  // moved by the rows put in above since): a long history is walked only when it is not there.
  Q_INVOKABLE int indexOfIdNear(const QString &messageId, int expected) const {
    if (expected >= 0 && expected < _rows.size() && _rows.at(expected)->id == messageId) return expected;
    return indexOfKey(messageId);
  }
  Q_INVOKABLE QVariantMap get(int row) const { return rowMap(row); }

  // Sorts a row into the kind of delegate that draws it (the "rowKind" role), so that a view
  // reusing its delegates hands a row to one that drew the same kind before. Set by the
  // view's owner; a row's kind never decides what the row shows.
  using RowKindOf = QString (*)(const Message &);
  void setRowKindOf(RowKindOf rowKindOf);
  // Whether a message sent at `timeMs` opens a new day after one sent at `previousTimeMs`
  // (none for the first row), for the "startsDay" role. Set by the view's owner; without one
  // every row may start a day (the view asks for the separator of each).
  using StartsDayOf = bool (*)(qint64 timeMs, std::optional<qint64> previousTimeMs);
  void setStartsDayOf(StartsDayOf startsDayOf);
  bool continuesSender(int row) const;
  bool startsDay(int row) const;
  // Whether row `row` may open a new day where a view shows it first, with no row above it.
  bool startsDayAtTop(int row) const;

  // The conversation to show and its list; applied at the end of the current 16 ms batch.
  void schedule(const QString &conversationId, const QList<Message> &messages);

  // How a writer of the shown conversation's list made `after` from `before` (both as they
  // are stored): `count` rows of new ids put in front (an older page) or after the last row
  // (a send, an arrival), or the row at `count` replaced by one whose id no other row has (a
  // confirmed send, a status), one row of a new id put in at `count` among the last rows (a
  // send of the same moment as rows before it), or the row at `count` replaced by such a row that stands at
  // `to` in `after` (a confirmed send among rows of its moment that sorts elsewhere under its
  // server id), the other rows in their order. A list handed in that the noted steps lead to from the list
  // shown, link by link, is applied as those steps' row changes without comparing the two
  // lists; any other list takes the general way. Noting costs nothing but the lists' sharing.
  enum class Edit { PutInFront, Appended, ReplacedRow, MovedRow, InsertedRow, ReplacedRows };
  void noteEdit(const QString &conversationId, const QList<Message> &before, const QList<Message> &after, Edit edit,
                qsizetype count, qsizetype to = -1);
  // The same for a writer that replaced the rows at `rows` (ascending) by records of the same
  // ids (a peer's new name on each of its rows), every other row the record it was: applied
  // as those rows' changes, without comparing the others.
  void noteReplacedRows(const QString &conversationId, const QList<Message> &before, const QList<Message> &after,
                        const QList<qsizetype> &rows);
  // Lists that apply through noted steps, and those that take the general way (tests, benches).
  quint64 editedApplies() const { return _editedApplies; }
  quint64 generalApplies() const { return _generalApplies; }
  // Applies a scheduled list now (tests, teardown).
  void flush();
  bool hasPending() const { return _pending.has_value(); }
  // Whether the list due at the end of this batch, or the one being applied, is
  // `conversationId`'s and holds rows (a conversation just chosen, whose rows the model takes
  // in then: between its removal of the rows held and its insert of the new ones, too).
  bool hasRowsDueFor(const QString &conversationId) const {
    if (_pending) return !_pending->messages.isEmpty() && _pending->conversationId.trimmed() == conversationId;
    return _applying && !_applied.isEmpty() && _conversationId.trimmed() == conversationId;
  }
  // True while a list is being applied: the row signals sent meanwhile belong to one change,
  // and applied() follows them.
  bool isApplying() const { return _applying; }

 signals:
  void countChanged();
  void conversationChanged();
  // A scheduled list was applied (after all its row signals).
  void applied();

 protected:
  QString keyOf(const Message &row) const override;
  bool sameRow(const Message &held, const Message &incoming) const override;
  bool sameRecord(const Message &held, const Message &incoming) const override { return held.isSameInstance(incoming); }
  void rowChanging(int row, const Message &held, const Message &incoming) override;

 private:
  struct Pending {
    QString conversationId;
    QList<Message> messages;
  };
  // One noted change; `count` is the rows added, or the replaced row.
  struct Step {
    QList<Message> before;
    QList<Message> after;
    Edit edit;
    qsizetype count;
    qsizetype to = -1;  // MovedRow: where the row stands in `after`
    QList<qsizetype> rows;  // ReplacedRows: the rows replaced
  };
  static constexpr qsizetype kMaxSteps = 16;
  bool stepsLeadTo(const QList<Message> &next) const;
  bool applySteps();

  std::unique_ptr<Timer> _timer;
  QList<Step> _steps;  // from the list applied, link by link
  quint64 _editedApplies = 0;
  quint64 _generalApplies = 0;
  std::optional<Pending> _pending;
  QString _conversationId;
  QList<Message> _applied;  // the list last applied, shared with the cache
  RowKindOf _rowKindOf = nullptr;
  StartsDayOf _startsDayOf = nullptr;
  // Rows whose neighbour above changed while a list was applied (their row then and key),
  // or all of them.
  QList<QPair<int, QString>> _neighbourChanged;
  bool _allNeighboursChanged = false;
  bool _applying = false;
  bool _movingOne = false;  // a noted move: its neighbours are noted one by one
  void noteNeighbourChanged(int row);
  void announceNeighbours();
};
