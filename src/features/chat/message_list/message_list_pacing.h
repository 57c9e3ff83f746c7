#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <memory>

#include "core/models/message.h"

class Clock;
class MessageListModel;
class Timer;

// The rows the message list is handed: the open conversation's messages as MessageListModel
// holds them, except that rows put in front of the rows shown (an older page) are handed to
// the list a few per frame instead of all at once. Qt's ListView makes every row put in
// above its first made row while that row is model row 0 (always so near the top, where an
// older page is asked for), however far above the view it goes: a page of twenty rows was
// twenty rows made in one frame. Handed over `rowsPerStep` at a time, each step is an insert
// above the row the operator reads (which the list keeps in place), and each frame makes only
// that many rows.
//
// - The message model and everything that reads it (the chat core, its tests) see the whole
//   page at once; only the list's rows lag behind it, by `heldRows` rows at its front.
// - Rows are held only when they go in front of a list that shows rows already and are more
//   than one step; a page that comes while one is still being handed over joins the held
//   rows (the newest held row is handed over first, next to the shown ones).
// - The first row shown compares with no row above while rows are held above it (no day
//   separator removed, no sender run joined before the row above it is there): each step
//   hands over rows whose neighbour values hold for the rows shown, and the row that was
//   first takes its own as the rows above it arrive.
// - handOverAll() ends the pacing at once (a jump to the end, a reorder); a list that drops
//   its rows (another conversation) drops the held ones too.
// - letRowsGo() hands the list none of the rows it shows, ahead of the message model's batch
//   that brings another conversation's (the list is locked, hidden, meanwhile): the list lets
//   its row items go to its reuse pool in the frame of the click, and the frame that shows the
//   new rows only takes them. Every change of the message model passes the list by until that
//   batch has emptied it or applied a list; restoreRows() gives the rows back before that.
// - Steps run on the window clock's timer, one per 16 ms; a frame in which the message model
//   takes rows in (a page that comes while one is handed over) has no step of its own, so that
//   the landing and the rows a step makes do not add up in one frame.
//
// Rows of the list are this model's rows; row r here is row r + heldRows of the message
// model. A row of the list reads its message here by its own index (MessageRowActions.rows),
// never by the index plus the held rows: a row the list keeps in its reuse pool is not told
// of index changes and would read the wrong row on every step.
class MessageListPacing : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the message list's scroll state")
  Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
  Q_PROPERTY(int heldRows READ heldRows NOTIFY heldRowsChanged FINAL)
  Q_PROPERTY(int rowsPerStep READ rowsPerStep WRITE setRowsPerStep NOTIFY rowsPerStepChanged FINAL)

 public:
  static constexpr int kStepMs = 16;
  // Measured (bench_history_scroll): a step of this many rows keeps the frame that makes them
  // well inside 16 ms of the window's thread with the software renderer.
  static constexpr int kRowsPerStep = 3;

  explicit MessageListPacing(QObject *parent = nullptr);
  ~MessageListPacing() override;

  // The message model whose rows are handed on, and the clock the steps run on.
  void setSource(MessageListModel *source, Clock &clock);
  MessageListModel *source() const { return _source; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return rowCount(); }
  // The message of list row `row` (0 <= row < count()).
  const Message &at(int row) const;
  // Rows of the message model not handed to the list yet (at its front).
  int heldRows() const { return _held; }
  int rowsPerStep() const { return _rowsPerStep; }
  void setRowsPerStep(int rows);

  // The row of `messageId` in the list ("-1": none, or held back).
  Q_INVOKABLE int indexOfId(const QString &messageId) const;
  // The same, looked for at `expected` first (see MessageListModel::indexOfIdNear).
  Q_INVOKABLE int indexOfIdNear(const QString &messageId, int expected) const;
  Q_INVOKABLE QVariantMap get(int row) const;
  // Hands every held row to the list now, as one insert.
  Q_INVOKABLE void handOverAll();
  // The list is handed none of the message model's rows until its next batch (see above).
  void letRowsGo();
  void restoreRows();
  bool rowsLetGo() const { return _letGo; }
  // Whether the rows shown are about to change: let go, held back or a batch due.
  bool changing() const;

  // Rows of a few sample messages put in front of the rows shown (beginAhead) and let go again
  // (endAhead) before the window draws, so that the list makes items for them and keeps the
  // items in its reuse pool: the rows made ahead of an opening (MessageRowsAhead). Between the
  // two, list row r < aheadRows() is sample row r and the rows shown follow them; nothing
  // else may change the rows meanwhile. False (and nothing put in) while the message model
  // has a batch due or rows are held.
  bool beginAhead(const QList<Message> &rows);
  void endAhead();
  int aheadRows() const { return int(_ahead.size()); }
  // While they go in or out (the list's anchor keeps nothing in place for them).
  bool passingAhead() const { return _passingAhead || !_ahead.isEmpty(); }

 signals:
  void countChanged();
  void heldRowsChanged();
  void rowsPerStepChanged();

 private:
  // Hands the `rows` held rows next to the shown ones to the list.
  void handOver(int rows);
  void step();
  void setHeld(int held);

  void sourceAboutToInsert(int first, int last);
  void sourceInserted(int first, int last);
  void sourceAboutToRemove(int first, int last);
  void sourceRemoved(int first, int last);
  void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
  void sourceAboutToMove(int first, int last, int destination);
  void sourceMoved();
  void sourceAboutToChangeLayout();
  void sourceLayoutChanged();

  QPointer<MessageListModel> _source;
  QList<Message> _ahead;
  bool _passingAhead = false;
  QList<QMetaObject::Connection> _connections;
  std::unique_ptr<Timer> _timer;
  int _held = 0;
  // The message model's rows are not the list's until its next batch (letRowsGo).
  bool _letGo = false;
  int _rowsPerStep = kRowsPerStep;
  // How the source's change under way reaches the list.
  enum class Pass { Forward, Hold, Skip };
  Pass _insert = Pass::Forward;
  Pass _remove = Pass::Forward;
  bool _moving = false;
  // A reorder of the source that passed the list by (its rows let go).
  bool _layoutPassed = false;
  // The list's persistent rows across a reorder of the source, by the source rows they show.
  QModelIndexList _layoutHeld;
  QList<QPersistentModelIndex> _layoutSource;
};
