#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <memory>

#include "core/models/conversation.h"
#include "core/providers/keyed_list_model.h"

class Clock;
class Timer;

// A conversation list for QML: one row per conversation, keyed by conversation id. The
// facade feeds it the visible list after every change it announces; changes are folded into
// one update per 16 ms and applied as precise row changes (KeyedListModel), so one realtime
// change to one conversation costs one dataChanged (or one move), never a reset.
class ConversationListModel : public KeyedListModel<Conversation> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("ConversationListModel belongs to MessageProvider")
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  // The sum of the listed conversations' unread counts.
  Q_PROPERTY(double unreadTotal READ unreadTotal NOTIFY unreadTotalChanged)

 public:
  static constexpr int kBatchMs = 16;

  enum Role {
    ConversationIdRole = Qt::UserRole + 1,
    AccountIdRole,
    UserIdRole,
    UserNameRole,
    UserAvatarRole,
    LastMessageRole,
    UnreadCountRole,
    LastActiveTimeRole,  // epoch ms
    IsPinnedRole,
    IsMutedRole,
  };
  Q_ENUM(Role)

  explicit ConversationListModel(Clock &clock, QObject *parent = nullptr);
  ~ConversationListModel() override;

  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(_rows.size()); }
  qint64 unreadTotal() const { return _unreadTotal; }
  Q_INVOKABLE int indexOfId(const QString &conversationId) const { return indexOfKey(conversationId); }
  Q_INVOKABLE QVariantMap get(int row) const { return rowMap(row); }

  // The list to show; applied at the end of the current 16 ms batch.
  void schedule(QList<Conversation> next);
  // Applies a scheduled list now (tests, teardown).
  void flush();
  bool hasPending() const { return _pending.has_value(); }

 signals:
  void countChanged();
  void unreadTotalChanged();

 protected:
  QString keyOf(const Conversation &row) const override;
  bool sameRow(const Conversation &held, const Conversation &incoming) const override;
  bool sameRecord(const Conversation &held, const Conversation &incoming) const override {
    return held.isSameInstance(incoming);
  }
  const void *recordIdentity(const Conversation &row) const override { return row.operator->(); }

 private:
  std::unique_ptr<Timer> _timer;
  std::optional<QList<Conversation>> _pending;
  qint64 _unreadTotal = 0;
};
