#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/conversation.h"
#include "core/models/conversation_groups.h"

class MessageProvider;

// The custom groups of one chat workspace, as its group section, group menu and group
// editor show and change them:
//
// - the section (tree expanded or not, one row per group in the provider's order with its
//   colour, state word, count and whether the list is filtered on it);
// - the drags: a conversation over a group row or the drop zone, a group row over another
//   row; what each accepts, the hover marks, and the drop (move into a group, leave the
//   group, reorder);
// - the group menu (rename and recolour, expand or collapse, delete) and the editor's two
//   flows (create; save or delete an existing group).
//
// Every change goes through the provider; its outcome is shown as a toast, a failure with
// the action's prefix and the error's text. Nothing escapes a slot. The texts are said in the
// UI language, and again when the window's language changes.
class ConversationGroupActions : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_MOC_INCLUDE("core/providers/message_provider.h")
  Q_PROPERTY(MessageProvider *messageProvider READ messageProvider WRITE setMessageProvider NOTIFY inputsChanged)
  // ---- the section ----
  Q_PROPERTY(bool treeExpanded READ treeExpanded NOTIFY viewChanged)
  Q_PROPERTY(QString sectionTitle READ sectionTitle NOTIFY viewChanged)
  Q_PROPERTY(int groupCount READ groupCount NOTIFY viewChanged)
  // {id, name, title, color ("#AARRGGBB"), count, countText, collapsed, active}
  Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
  Q_PROPERTY(QString selectedCustomGroupId READ selectedCustomGroupId NOTIFY viewChanged)
  // ---- the drags ----
  Q_PROPERTY(QString conversationDropTargetGroupId READ conversationDropTargetGroupId NOTIFY dragChanged)
  Q_PROPERTY(QString draggingGroupId READ draggingGroupId NOTIFY dragChanged)
  Q_PROPERTY(QString groupReorderTargetGroupId READ groupReorderTargetGroupId NOTIFY dragChanged)
  Q_PROPERTY(bool ungroupDropZoneActive READ ungroupDropZoneActive NOTIFY dragChanged)
  Q_PROPERTY(QString dropZoneTitle READ dropZoneTitle NOTIFY dragChanged)
  Q_PROPERTY(QString dropZoneNote READ dropZoneNote NOTIFY dragChanged)
  // The zone's "Remove selected conversation" button: the selected conversation is grouped.
  Q_PROPERTY(bool canRemoveSelected READ canRemoveSelected NOTIFY viewChanged)

 public:
  explicit ConversationGroupActions(QObject *parent = nullptr);

  MessageProvider *messageProvider() const { return _mp; }
  void setMessageProvider(MessageProvider *p);
  void classBegin() override {}
  void componentComplete() override;

  bool treeExpanded() const;
  QString sectionTitle() const;
  int groupCount() const;
  QVariantList groups() const { return _groups; }
  QString selectedCustomGroupId() const;

  QString conversationDropTargetGroupId() const { return _conversationDropTarget; }
  QString draggingGroupId() const { return _draggingGroup; }
  QString groupReorderTargetGroupId() const { return _reorderTarget; }
  bool ungroupDropZoneActive() const { return _zoneActive; }
  QString dropZoneTitle() const;
  QString dropZoneNote() const;
  bool canRemoveSelected() const;

  Q_INVOKABLE void toggleTree();

  // A conversation drag from a tile starts or ends: the group target is cleared.
  Q_INVOKABLE void conversationDragStarted();
  Q_INVOKABLE void conversationDragEnded();
  // A group row drag starts or ends (dropped or not): both group fields are cleared.
  Q_INVOKABLE void groupDragStarted(const QString &groupId);
  Q_INVOKABLE void groupDragEnded();
  // Something enters the row of `groupId`: kind "conversation" (with its id) or "group"
  // (with the dragged group's id). True when the row accepts it.
  Q_INVOKABLE bool enterGroup(const QString &groupId, const QString &kind, const QString &id);
  Q_INVOKABLE void leaveGroup(const QString &groupId);
  Q_INVOKABLE void dropOnGroup(const QString &groupId, const QString &kind, const QString &id);
  // The drop zone accepts grouped conversations only.
  Q_INVOKABLE bool enterDropZone(const QString &conversationId);
  Q_INVOKABLE void leaveDropZone();
  Q_INVOKABLE void dropOnZone(const QString &conversationId);
  Q_INVOKABLE void removeSelected();

  // The group menu: {id, title, icon, tone} entries, and a choice ("" does nothing).
  Q_INVOKABLE QVariantList menuEntries(const QString &groupId) const;
  Q_INVOKABLE void chooseMenu(const QString &groupId, const QString &value);

  // The editor: opened empty for a new group ("") or for a group; what it starts with
  // ({editing, groupId, name, color, selectedIndex}; the editor says its own words), and
  // its answer.
  Q_INVOKABLE void openCreateEditor();
  Q_INVOKABLE QVariantMap editorStart(const QString &groupId) const;
  Q_INVOKABLE QVariantList palette() const;
  // action "save" or "delete"; `color` is "#AARRGGBB" or any colour text QML gives.
  Q_INVOKABLE void finishEditor(const QString &groupId, const QString &action, const QString &name,
                                const QString &color);
  Q_INVOKABLE int visibleLength(const QString &text) const;
  Q_INVOKABLE QString truncateName(const QString &text) const;

  // The flows as coroutines (tests); each completes once its toast was shown.
  QCoro::Task<void> assign(Conversation conversation, QString groupId);
  QCoro::Task<void> remove(Conversation conversation);
  QCoro::Task<void> reorder(QString movedId, QString targetId);
  QCoro::Task<void> setCollapsed(QString groupId, bool collapsed);
  QCoro::Task<void> runEditorResult(QString groupId, QString action, QString name, quint32 color);

 signals:
  void inputsChanged();
  void viewChanged();
  // The rows changed (only then, so a drag survives unrelated provider changes).
  void groupsChanged();
  void dragChanged();
  // The shell opens the editor: "" for a new group, else the group's id.
  void editorRequested(const QString &groupId);

 private:
  std::optional<Conversation> conversation(const QString &id) const;
  std::optional<ConversationGroup> group(const QString &id) const;
  void setDrag(QString *field, const QString &value);
  void refresh();
  QVariantList computeGroups() const;

  QPointer<MessageProvider> _mp;
  QMetaObject::Connection _mpConnection;
  QVariantList _groups;
  QString _conversationDropTarget;
  QString _draggingGroup;
  QString _reorderTarget;
  bool _zoneActive = false;
  std::optional<QString> _zoneGroupName;
};

// The moves into and out of a group with their toasts, shared with the conversation menu.
namespace conversation_group_flow {
QCoro::Task<void> assign(QObject *context, QPointer<MessageProvider> mp, Conversation conversation, QString groupId);
QCoro::Task<void> remove(QObject *context, QPointer<MessageProvider> mp, Conversation conversation);
}  // namespace conversation_group_flow
