/*
 * Keeps the view data for custom conversation groups and carries out what the operator does with
 * them by drag and drop, menu or editor. Provider changes pass through refresh() into a cached row
 * list and signals; operator actions go the other way, as detached coroutines that await the
 * provider and report by toast. During a drag, the enter calls decide whether a target accepts the
 * item and mark it, the leave calls clear the mark, and the drop calls check again before they
 * queue the change. Assigning and removing are free functions, so they can run for any context
 * object that is passed in.
 */
#include "features/chat/conversation_list/conversation_group_actions.h"

#include <QColor>

#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_store.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/toast_helper.h"
#include "features/chat/chat_language.h"
#include "features/chat/conversation_list/conversation_group_rules.h"

namespace {

}  // namespace

namespace conversation_group_flow {

// A blank group id or an absent provider ends this silently. The toast helper is fetched before
// the await, because the context object may be gone afterwards.
QCoro::Task<void> assign(QObject *context, QPointer<MessageProvider> mp, Conversation conversation, QString groupId) {
  QPointer<ToastHelper> toast(ToastHelper::of(context));
  const QString id = groupId.trimmed();
  if (id.isEmpty() || !mp) co_return;
  try {
    co_await mp->assignConversationToGroup(conversation, id);
  } catch (const std::exception &e) {
    if (toast) toast->error(ConversationGroupActions::tr("移动会话到分组失败: %1").arg(displayText(e)));
    co_return;
  }
  if (!toast) co_return;
  // The name serves only the toast. It stays unset when the group is not listed after the move,
  // and movedToast() receives that empty optional.
  std::optional<QString> name;
  if (mp)
    for (const ConversationGroup &g : mp->conversationGroups())
      if (g.id == id) {
        name = g.name;
        break;
      }
  toast->success(conv_groups::movedToast(name));
}

QCoro::Task<void> remove(QObject *context, QPointer<MessageProvider> mp, Conversation conversation) {
  QPointer<ToastHelper> toast(ToastHelper::of(context));
  if (!mp) co_return;
  // Read before the removal: the call needs the group's id, and the success toast still needs its
  // name once the conversation has left the group.
  const std::optional<ConversationCustomGroupSummary> group =
      mp->store().getConversationCustomGroupSummary(conversation->id);
  if (!group) {
    if (toast) toast->warning(ConversationGroupActions::tr("当前会话不在自定义分组中"));
    co_return;
  }
  try {
    co_await mp->removeConversationFromGroup(conversation, group->id);
  } catch (const std::exception &e) {
    if (toast) toast->error(ConversationGroupActions::tr("移出会话分组失败: %1").arg(displayText(e)));
    co_return;
  }
  if (toast) toast->success(conv_groups::removedToast(group->name));
}

}  // namespace conversation_group_flow

ConversationGroupActions::ConversationGroupActions(QObject *parent) : QObject(parent) {}

void ConversationGroupActions::setMessageProvider(MessageProvider *p) {
  if (_mp == p) return;
  // Without this, the former provider would go on triggering refresh() for rows that now come from
  // another one.
  QObject::disconnect(_mpConnection);
  _mp = p;
  if (_mp) _mpConnection = connect(_mp, &MessageProvider::changed, this, &ConversationGroupActions::refresh);
  emit inputsChanged();
  refresh();
  emit dragChanged();
}

void ConversationGroupActions::componentComplete() {
  // The section title and drop zone texts are worked out when read, so both signals are needed to
  // have them read again in the new language.
  chat_language::follow(this, [this] {
    refresh();
    emit dragChanged();
  });
}

bool ConversationGroupActions::treeExpanded() const { return _mp && _mp->groupTreeExpanded(); }

QString ConversationGroupActions::sectionTitle() const { return conv_groups::sectionTitle(treeExpanded()); }

int ConversationGroupActions::groupCount() const { return _mp ? int(_mp->conversationGroups().size()) : 0; }

// Answers an empty text both for another kind of filter and for a custom filter without an id;
// computeGroups() then marks no row as active.
QString ConversationGroupActions::selectedCustomGroupId() const {
  if (!_mp) return {};
  const ConversationFilterSelection &s = _mp->state().filterSelection;
  return s.type == ConversationFilterSelectionType::custom ? s.customGroupId.value_or(QString()) : QString();
}

void ConversationGroupActions::refresh() {
  QVariantList next = computeGroups();
  // The provider's signal also covers changes that leave the groups alone, so the row list is
  // announced only when it differs. viewChanged goes out regardless, because values such as the
  // group count and the tree state are read straight from the provider and are not compared here.
  if (next != _groups) {
    _groups = std::move(next);
    emit groupsChanged();
  }
  emit viewChanged();
}

QVariantList ConversationGroupActions::computeGroups() const {
  QVariantList out;
  if (!_mp) return out;
  const QString active = selectedCustomGroupId();
  for (const ConversationGroup &g : _mp->conversationGroups()) {
    out << QVariantMap{{QStringLiteral("id"), g.id},
                       {QStringLiteral("name"), g.name},
                       {QStringLiteral("title"), conv_groups::rowTitle(g.name, g.isCollapsed)},
                       {QStringLiteral("color"), conv_groups::qmlColor(conv_groups::parseDisplayColor(g.color))},
                       {QStringLiteral("count"), g.count},
                       {QStringLiteral("countText"), conv_groups::rowCount(g.count)},
                       {QStringLiteral("collapsed"), g.isCollapsed},
                       {QStringLiteral("active"), !active.isEmpty() && active == g.id}};
  }
  return out;
}

QString ConversationGroupActions::dropZoneTitle() const {
  return conv_groups::dropZoneTexts(_zoneActive, _zoneGroupName).title;
}

QString ConversationGroupActions::dropZoneNote() const {
  return conv_groups::dropZoneTexts(_zoneActive, _zoneGroupName).note;
}

// Tests the same membership that the removal requires, so a selected conversation outside every
// custom group answers false.
bool ConversationGroupActions::canRemoveSelected() const {
  if (!_mp) return false;
  const std::optional<Conversation> &selected = _mp->selectedConversation();
  return selected && _mp->store().getConversationCustomGroupSummary((*selected)->id).has_value();
}

void ConversationGroupActions::toggleTree() {
  if (!_mp) return;
  runDetached(_mp->setConversationGroupTreeExpanded(!_mp->groupTreeExpanded()), QStringLiteral("groups.tree"));
}

// An id that is not listed gives nullopt, which lets the drag handlers treat a stale id as nothing
// to do.
std::optional<Conversation> ConversationGroupActions::conversation(const QString &id) const {
  if (!_mp || id.isEmpty()) return std::nullopt;
  for (const Conversation &c : _mp->state().conversations)
    if (c->id == id) return c;
  return std::nullopt;
}

std::optional<ConversationGroup> ConversationGroupActions::group(const QString &id) const {
  if (!_mp || id.isEmpty()) return std::nullopt;
  for (const ConversationGroup &g : _mp->conversationGroups())
    if (g.id == id) return g;
  return std::nullopt;
}

// Shared by both drop marks. Repeated calls with the same value emit nothing, so hovering over one
// row does not keep notifying the view.
void ConversationGroupActions::setDrag(QString *field, const QString &value) {
  if (*field == value) return;
  *field = value;
  emit dragChanged();
}

void ConversationGroupActions::conversationDragStarted() { setDrag(&_conversationDropTarget, {}); }

// Clears the drop zone as well, so a drag that ends without a leave or drop call does not leave it
// lit.
void ConversationGroupActions::conversationDragEnded() {
  setDrag(&_conversationDropTarget, {});
  if (_zoneActive) {
    _zoneActive = false;
    _zoneGroupName.reset();
    emit dragChanged();
  }
}

// Clears any reorder mark left from an earlier drag before the new one is announced.
void ConversationGroupActions::groupDragStarted(const QString &groupId) {
  _draggingGroup = groupId;
  _reorderTarget.clear();
  emit dragChanged();
}

void ConversationGroupActions::groupDragEnded() {
  if (_draggingGroup.isEmpty() && _reorderTarget.isEmpty()) return;
  _draggingGroup.clear();
  _reorderTarget.clear();
  emit dragChanged();
}

// The result tells the caller whether this row takes the dragged item. A refusal leaves the marks
// as they were.
bool ConversationGroupActions::enterGroup(const QString &groupId, const QString &kind, const QString &id) {
  if (!_mp || groupId.isEmpty()) return false;
  if (kind == QLatin1String("conversation")) {
    const std::optional<Conversation> c = conversation(id);
    if (!c) return false;
    const auto current = _mp->store().getConversationCustomGroupSummary((*c)->id);
    // Dropping a conversation on the group it is already in would change nothing, so that row is
    // not marked.
    if (current && current->id == groupId) return false;
    setDrag(&_conversationDropTarget, groupId);
    return true;
  }
  if (kind == QLatin1String("group")) {
    if (id.isEmpty() || id == groupId) return false;
    setDrag(&_reorderTarget, groupId);
    return true;
  }
  return false;
}

void ConversationGroupActions::leaveGroup(const QString &groupId) {
  if (groupId.isEmpty()) return;
  // Only a mark that still belongs to this row is cleared. If the pointer moves from A to B and
  // B's enter arrives before A's leave, the mark already names B and must survive.
  if (_conversationDropTarget == groupId) setDrag(&_conversationDropTarget, {});
  if (_reorderTarget == groupId) setDrag(&_reorderTarget, {});
}

void ConversationGroupActions::dropOnGroup(const QString &groupId, const QString &kind, const QString &id) {
  // Comes before the checks, so that every early return below still leaves the row unmarked.
  leaveGroup(groupId);
  if (!_mp || groupId.isEmpty()) return;
  if (kind == QLatin1String("conversation")) {
    const std::optional<Conversation> c = conversation(id);
    if (!c) return;
    // The membership is read again, because it may have changed since enterGroup() accepted the
    // item.
    const auto current = _mp->store().getConversationCustomGroupSummary((*c)->id);
    if (current && current->id == groupId) return;
    // After the drop's own handlers: the rows may be rebuilt by the change.
    const Conversation dropped = *c;
    // The lambda holds its own copies, since the arguments are references that end with this call.
    // Qt drops the queued call if this object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, dropped, groupId] { runDetached(assign(dropped, groupId), QStringLiteral("groups.assign")); },
        Qt::QueuedConnection);
  } else if (kind == QLatin1String("group")) {
    if (id.isEmpty() || id == groupId) return;
    // Deferred for the same reason as the assignment: reordering may rebuild the rows whose
    // handlers are still running.
    QMetaObject::invokeMethod(
        this, [this, id, groupId] { runDetached(reorder(id, groupId), QStringLiteral("groups.reorder")); },
        Qt::QueuedConnection);
  }
}

bool ConversationGroupActions::enterDropZone(const QString &conversationId) {
  if (!_mp) return false;
  const std::optional<Conversation> c = conversation(conversationId);
  if (!c) return false;
  const auto current = _mp->store().getConversationCustomGroupSummary((*c)->id);
  // Only a conversation that sits in a custom group can be taken out of one.
  if (!current) return false;
  // The group name is stored on the first entry only; further calls while the zone is active
  // accept the item without a new signal.
  if (!_zoneActive) {
    _zoneActive = true;
    _zoneGroupName = current->name;
    emit dragChanged();
  }
  return true;
}

void ConversationGroupActions::leaveDropZone() {
  if (!_zoneActive) return;
  _zoneActive = false;
  _zoneGroupName.reset();
  emit dragChanged();
}

void ConversationGroupActions::dropOnZone(const QString &conversationId) {
  // Resets the zone even when the dropped id turns out to be unknown or ungrouped.
  leaveDropZone();
  const std::optional<Conversation> c = conversation(conversationId);
  if (!c || !_mp || !_mp->store().getConversationCustomGroupSummary((*c)->id)) return;
  const Conversation dropped = *c;
  // Only the conversation is captured, not its group: remove() reads the group when it runs and
  // warns if the conversation has left it by then.
  QMetaObject::invokeMethod(
      this, [this, dropped] { runDetached(remove(dropped), QStringLiteral("groups.remove")); }, Qt::QueuedConnection);
}

void ConversationGroupActions::removeSelected() {
  if (!_mp || !_mp->selectedConversation()) return;
  runDetached(remove(*_mp->selectedConversation()), QStringLiteral("groups.removeSelected"));
}

QVariantList ConversationGroupActions::menuEntries(const QString &groupId) const {
  QVariantList out;
  const std::optional<ConversationGroup> g = group(groupId);
  if (!g) return out;
  for (const conv_groups::MenuEntry &e : conv_groups::groupMenu(*g))
    out << QVariantMap{{QStringLiteral("id"), e.id},
                       {QStringLiteral("title"), e.title},
                       {QStringLiteral("icon"), e.icon},
                       {QStringLiteral("tone"), e.tone}};
  return out;
}

// The group is looked up anew, as it may have been deleted while the menu was open; then the
// choice does nothing.
void ConversationGroupActions::chooseMenu(const QString &groupId, const QString &value) {
  const std::optional<ConversationGroup> g = group(groupId);
  if (!g || value.isEmpty()) return;
  if (value == QLatin1String("rename") || value == QLatin1String("delete")) {
    // Deleting goes through the editor too: only its own "Delete group" deletes.
    emit editorRequested(g->id);
  } else if (value == QLatin1String("expand") || value == QLatin1String("collapse")) {
    runDetached(setCollapsed(g->id, !g->isCollapsed), QStringLiteral("groups.collapse"));
  }
}

// The empty id stands for a new group; editorStart() and runEditorResult() read it the same way.
void ConversationGroupActions::openCreateEditor() { emit editorRequested(QString()); }

// An id that no longer matches a group yields the starting values for a new one: empty name and
// id, default colour.
QVariantMap ConversationGroupActions::editorStart(const QString &groupId) const {
  const std::optional<ConversationGroup> g = group(groupId);
  const bool editing = g.has_value();
  const quint32 color = editing ? conv_groups::parseEditorColor(g->color) : conv_groups::kDefaultColor;
  // This is -1 when the group's colour is not in the palette, so no swatch index is given although
  // the colour itself is.
  const int selected = int(conv_groups::palette().indexOf(color));
  return {{QStringLiteral("editing"), editing},
          {QStringLiteral("groupId"), editing ? g->id : QString()},
          {QStringLiteral("name"), editing ? g->name : QString()},
          {QStringLiteral("color"), conv_groups::qmlColor(color)},
          {QStringLiteral("selectedIndex"), selected}};
}

QVariantList ConversationGroupActions::palette() const {
  QVariantList out;
  for (quint32 c : conv_groups::palette()) out << conv_groups::qmlColor(c);
  return out;
}

void ConversationGroupActions::finishEditor(const QString &groupId, const QString &action, const QString &name,
                                            const QString &color) {
  // QML hands its colour as "#AARRGGBB" (or "#RRGGBB" when opaque).
  const quint32 argb = conv_groups::parseEditorColor(color);
  runDetached(runEditorResult(groupId, action, name, argb), QStringLiteral("groups.editor"));
}

int ConversationGroupActions::visibleLength(const QString &text) const { return conv_groups::visibleLength(text); }

QString ConversationGroupActions::truncateName(const QString &text) const { return conv_groups::truncateVisible(text); }

// Not a coroutine itself: it moves its arguments into the free function's parameters, which live
// in that coroutine's frame across the await. This object serves as the toast context.
QCoro::Task<void> ConversationGroupActions::assign(Conversation conversation, QString groupId) {
  return conversation_group_flow::assign(this, _mp, std::move(conversation), std::move(groupId));
}

QCoro::Task<void> ConversationGroupActions::remove(Conversation conversation) {
  return conversation_group_flow::remove(this, _mp, std::move(conversation));
}

QCoro::Task<void> ConversationGroupActions::reorder(QString movedId, QString targetId) {
  // Local guarded copies are used because this object may be destroyed during the await; nothing
  // after it touches a member.
  QPointer<MessageProvider> mp(_mp);
  QPointer<ToastHelper> toast(ToastHelper::of(this));
  if (!mp) co_return;
  try {
    co_await mp->reorderConversationGroups(movedId, targetId);
  } catch (const std::exception &e) {
    if (toast) toast->error(ConversationGroupActions::tr("更新分组顺序失败: %1").arg(displayText(e)));
    co_return;
  }
  if (toast) toast->success(ConversationGroupActions::tr("分组顺序已更新"));
}

// Success raises no toast, unlike reorder(); only a failure is reported.
QCoro::Task<void> ConversationGroupActions::setCollapsed(QString groupId, bool collapsed) {
  QPointer<MessageProvider> mp(_mp);
  QPointer<ToastHelper> toast(ToastHelper::of(this));
  if (!mp) co_return;
  try {
    co_await mp->setConversationGroupCollapsed(groupId, collapsed);
  } catch (const std::exception &e) {
    if (toast) toast->error(ConversationGroupActions::tr("更新分组折叠态失败: %1").arg(displayText(e)));
  }
}

// Applies what the editor returned. The group id separates creating from editing, the action then
// picks saving or deleting, and any other action changes nothing.
QCoro::Task<void> ConversationGroupActions::runEditorResult(QString groupId, QString action, QString name,
                                                            quint32 color) {
  QPointer<MessageProvider> mp(_mp);
  QPointer<ToastHelper> toast(ToastHelper::of(this));
  // Trimming comes first so that leading spaces do not use up the visible length allowed for a
  // name.
  const QString trimmed = conv_groups::truncateVisible(name.trimmed());
  const QString colorText = conv_groups::formatColor(color);
  if (!mp) co_return;
  // Creating accepts only "save" with a name left after trimming; "delete" has no group to act on
  // here and ends silently.
  if (groupId.isEmpty()) {
    if (action != QLatin1String("save") || trimmed.isEmpty()) co_return;
    try {
      co_await mp->createConversationGroup(trimmed, colorText);
    } catch (const std::exception &e) {
      if (toast) toast->error(ConversationGroupActions::tr("创建分组失败: %1").arg(displayText(e)));
      co_return;
    }
    if (toast) toast->success(ConversationGroupActions::tr("分组已创建"));
    co_return;
  }
  // Handled before the name is checked, so a group can be deleted even when the name field has
  // been emptied.
  if (action == QLatin1String("delete")) {
    try {
      co_await mp->deleteConversationGroup(groupId);
    } catch (const std::exception &e) {
      if (toast) toast->error(ConversationGroupActions::tr("删除分组失败: %1").arg(displayText(e)));
      co_return;
    }
    if (toast) toast->success(ConversationGroupActions::tr("分组已删除"));
    co_return;
  }
  // A blank name keeps the old group unchanged, and no toast is shown.
  if (action != QLatin1String("save") || trimmed.isEmpty()) co_return;
  try {
    co_await mp->updateConversationGroup(groupId, trimmed, colorText);
  } catch (const std::exception &e) {
    if (toast) toast->error(ConversationGroupActions::tr("更新分组失败: %1").arg(displayText(e)));
    co_return;
  }
  if (toast) toast->success(ConversationGroupActions::tr("分组已更新"));
}
