/*
 * Follows the status of one conversation and republishes it as plain properties. A changed id
 * queues one refresh, which fetches the watch object for the current ids, connects to it and asks
 * the service to ensure the status is loaded. The watch's changed signal leads to statusChange(),
 * which works out the shown values and notifies what differs.
 */
#include "widgets/contact_card_status_badge/contact_card_badge_state.h"

#include "core/window/window_runtime.h"
#include "widgets/contact_card_status_badge/contact_card_badge_rules.h"

void ContactCardStatusBadgeState::setAccountId(const QString &v) {
  if (_accountId == v) return;
  _accountId = v;
  emit inputsChanged();
  refresh();
}

void ContactCardStatusBadgeState::setConversationId(const QString &v) {
  if (_conversationId == v) return;
  _conversationId = v;
  emit inputsChanged();
  refresh();
}

void ContactCardStatusBadgeState::setParticipantUserId(const QString &v) {
  if (_participantUserId == v) return;
  _participantUserId = v;
  emit inputsChanged();
  refresh();
}

// The language is not passed to the rules; its change only makes bindings read tooltip() again,
// which looks the text up on each read. Icon and stage are codes and need no notification.
void ContactCardStatusBadgeState::setUiLanguage(const QString &v) {
  if (_uiLanguage == v) return;
  _uiLanguage = v;
  emit uiLanguageChanged();
  emit tooltipChanged();
}

void ContactCardStatusBadgeState::setService(ConversationContactCardStatusService *service) {
  _service = service;
  refresh();
}

// Looked up on first need and kept as a guarded pointer, so a destroyed service is looked up
// again. One given through setService() takes precedence while it lives.
ConversationContactCardStatusService *ContactCardStatusBadgeState::service() {
  if (!_service) {
    if (WindowRuntime *runtime = WindowRuntime::fromObject(this))
      _service = &runtime->service<ConversationContactCardStatusService>();
  }
  return _service;
}

void ContactCardStatusBadgeState::refresh() {
  // The three ids of a reused row arrive one by one: ask once they are all set.
  if (_refreshQueued) return;
  _refreshQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the early return, or one attempt without a service would block later
        // refreshes. The ids are read when this call runs, so the values set last are the ones
        // used.
        _refreshQueued = false;
        ConversationContactCardStatusService *s = service();
        if (!s) return;
        ContactCardStatusWatch *w = s->watch(_accountId, _conversationId);
        if (w != _watch) {
          // Without this, changes of the previous conversation's status would still update the
          // badge.
          if (_watch) disconnect(_watch, nullptr, this, nullptr);
          _watch = w;
          connect(w, &ContactCardStatusWatch::changed, this, &ContactCardStatusBadgeState::statusChange);
          // The new watch may already hold a status and then need not signal, so its values are
          // taken over at once.
          statusChange();
        }
        s->ensureStatus(_accountId, _conversationId, _participantUserId);
      },
      Qt::QueuedConnection);
}

void ContactCardStatusBadgeState::statusChange() {
  const bool shown = _watch && _watch->hasStatus();
  const ContactCardStatusWatch::Kind kind = shown ? _watch->kind() : ContactCardStatusWatch::Loading;
  const QString stage = shown ? _watch->lifecycleStage() : QString();
  const QString iconName = shown ? contact_card_badge::icon(kind, stage) : QString();
  // The differences are worked out before the members are overwritten, and the signals follow once
  // all are stored, so a binding that reads several properties sees values of one status.
  const bool shownDiffers = shown != _shown, kindDiffers = kind != _kind, stageDiffers = stage != _stage,
             iconDiffers = iconName != _iconName;
  _shown = shown;
  _kind = kind;
  _stage = stage;
  _iconName = iconName;
  emit statusChanged();
  if (shownDiffers) emit shownChanged();
  if (kindDiffers) emit kindChanged();
  if (stageDiffers) emit stageChanged();
  if (iconDiffers) emit iconNameChanged();
  if (shownDiffers || kindDiffers || stageDiffers) emit tooltipChanged();
}

QString ContactCardStatusBadgeState::tooltip() const {
  return _shown ? contact_card_badge::tooltip(_kind, _stage) : QString();
}
