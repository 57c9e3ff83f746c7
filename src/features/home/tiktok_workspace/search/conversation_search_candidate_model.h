#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include "core/models/cs_conversation_search_candidate.h"

// The result rows of the add-conversation search: one row per candidate, in order, with
// what its card shows (texts in the window's language, the relation chip, the existing
// conversation with the user and the busy state of its two buttons). The panel's state
// holder owns it and changes it with precise row signals: a further page inserts rows at
// the end, a changed relation or busy flag changes one row.
class ConversationSearchCandidateModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by ConversationSearchPanelState")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role {
    UidRole = Qt::UserRole + 1,
    DisplayNameRole,
    MetaLineRole,
    AvatarRole,
    SignatureRole,
    VerifiedRole,
    RelationLabelRole,
    RelationToneRole,
    RelationIconRole,
    FollowedRole,
    FollowingBusyRole,
    FollowTextRole,
    CanFollowRole,
    OpeningRole,
    CanOpenRole,
    HasConversationRole,
    ConversationIdRole,
    FollowingCountTextRole,
    PostsTextRole,
    LikesTextRole,
  };

  explicit ConversationSearchCandidateModel(QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(_rows.size()); }

  const QList<CSConversationSearchCandidate> &candidates() const { return _rows; }
  // Takes a new list: rows appended to an unchanged prefix are inserted, an unchanged list
  // changes nothing, anything else resets the rows.
  void setCandidates(const QList<CSConversationSearchCandidate> &rows);
  // Replaces the candidate at `row` (same uid) and announces that row.
  void replaceAt(int row, const CSConversationSearchCandidate &candidate);
  // Every row's texts are said again (after a language switch).
  void retranslate();
  // Busy flags by trimmed uid.
  void setOpening(const QString &uid, bool busy);
  void setFollowing(const QString &uid, bool busy);
  // The conversation id the account already has with each uid (trimmed uids; missing: none).
  void setExistingConversations(const QHash<QString, QString> &byUid);
  QString existingConversationId(const QString &uid) const { return _existing.value(uid.trimmed()); }
  bool isOpening(const QString &uid) const { return _opening.contains(uid.trimmed()); }
  bool isFollowing(const QString &uid) const { return _following.contains(uid.trimmed()); }
  int rowOf(const QString &uid) const;

 signals:
  void countChanged();

 private:
  void announceUid(const QString &uid);

  QList<CSConversationSearchCandidate> _rows;
  QHash<QString, QString> _existing;
  QSet<QString> _opening;
  QSet<QString> _following;
};
