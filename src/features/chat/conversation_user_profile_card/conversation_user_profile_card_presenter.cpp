/*
 * Turns the provider's cached profile of one peer into the texts, chips and link of the profile
 * card. The three input setters and the provider's change notification all lead to _reload(),
 * which copies the snapshot, the busy flags and the resolved avatar address into members and emits
 * changed() when one of them differs. The getters derive their texts from those members on each
 * read, mostly through the profile_card rules. Opening the profile page goes through the window
 * runtime, which is looked up on demand.
 */
#include "features/chat/conversation_user_profile_card/conversation_user_profile_card_presenter.h"

#include <QUrl>

#include "core/providers/app_locale_provider.h"
#include "core/providers/message_provider.h"
#include "core/services/desktop_actions.h"
#include "core/utils/avatar_utils.h"
#include "core/utils/logging.h"
#include "core/utils/tiktok_profile_url.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/chat/conversation_list/conversation_tile_rules.h"
#include "features/chat/conversation_user_profile_card/profile_card_rules.h"

ConversationUserProfileCardPresenter::ConversationUserProfileCardPresenter(QObject *parent) : QObject(parent) {}
ConversationUserProfileCardPresenter::~ConversationUserProfileCardPresenter() = default;

WindowRuntime *ConversationUserProfileCardPresenter::runtime() const {
  // A failed lookup leaves the pointer null, so the next call tries again instead of remembering
  // the failure.
  if (!_runtime) _runtime = WindowRuntime::fromObject(this);
  return _runtime;
}

void ConversationUserProfileCardPresenter::setMessageProvider(MessageProvider *provider) {
  if (provider == _provider) return;
  // The old provider is cut off first; otherwise its notifications would keep triggering reloads
  // that read from the new one.
  if (_providerConnection) disconnect(_providerConnection);
  _provider = provider;
  if (provider)
    _providerConnection =
        connect(provider, &MessageProvider::changed, this, &ConversationUserProfileCardPresenter::_reload);
  emit inputsChanged();
  _reload();
}

void ConversationUserProfileCardPresenter::setConversationId(const QString &id) {
  if (id == _conversationId) return;
  _conversationId = id;
  emit inputsChanged();
  _reload();
}

// When the two ids are set one after the other, the first reload pairs the new id with the old
// other one. The second setter reloads again, so the values settle with the last id set.
void ConversationUserProfileCardPresenter::setAccountId(const QString &id) {
  if (id == _accountId) return;
  _accountId = id;
  emit inputsChanged();
  _reload();
}

void ConversationUserProfileCardPresenter::componentComplete() {
  // The chips and lines are said again in the new language.
  if (WindowRuntime *rt = runtime())
    if (auto *locale = rt->find<AppLocaleProvider>())
      connect(locale, &AppLocaleProvider::localeChanged, this, &ConversationUserProfileCardPresenter::changed);
}

void ConversationUserProfileCardPresenter::setProfileForTest(std::optional<ChatUserProfileSnapshot> profile,
                                                             bool loading, bool refreshing) {
  // Dropping the provider as well as the connection keeps the given snapshot on show: _reload()
  // returns early without a provider, so a later id change cannot replace it.
  if (_providerConnection) disconnect(_providerConnection);
  _provider = nullptr;
  _profile = std::move(profile);
  _loading = loading;
  _refreshing = refreshing;
  // There is no provider to supply a media context here, so the address is used as given, only
  // trimmed.
  _avatarUrl = _profile ? _profile->avatarUrl.trimmed() : QString();
  emit changed();
}

// Reads everything into locals first and compares before storing, so a notification that changes
// nothing for this conversation emits nothing. Without a provider the last values stay.
void ConversationUserProfileCardPresenter::_reload() {
  if (!_provider) return;
  std::optional<ChatUserProfileSnapshot> profile;
  bool loading = false, refreshing = false;
  QString avatar;
  // An empty conversation id skips the lookups, and the blank locals then clear the card.
  if (!_conversationId.isEmpty()) {
    profile = _provider->getConversationUserProfile(_conversationId);
    loading = !_accountId.isEmpty() && _provider->isConversationUserProfileLoading(_accountId, _conversationId);
    // The refresh flag is asked for by the peer's uid, which only a snapshot supplies; the loading
    // flag above needs just the ids.
    if (profile && !_accountId.isEmpty()) refreshing = _provider->isRefreshingProfile(_accountId, profile->uid);
    if (profile) avatar = AvatarUtils::getAvatarUrl(profile->avatarUrl, _provider->mediaUrlContext());
  }
  // The avatar is compared separately because its resolved address also depends on the media
  // context, so it can change while the snapshot stays equal.
  if (profile == _profile && loading == _loading && refreshing == _refreshing && avatar == _avatarUrl) return;
  _profile = std::move(profile);
  _loading = loading;
  _refreshing = refreshing;
  _avatarUrl = avatar;
  emit changed();
}

QString ConversationUserProfileCardPresenter::form() const {
  // A snapshot wins over the busy flags, so a refresh keeps the full card up instead of falling
  // back to the placeholder.
  if (_profile) return QStringLiteral("full");
  return (_loading || _refreshing) ? QStringLiteral("loading") : QStringLiteral("empty");
}

QString ConversationUserProfileCardPresenter::displayName() const {
  return _profile ? profile_card::resolveDisplayName(*_profile) : QString();
}
QString ConversationUserProfileCardPresenter::handleText() const {
  if (!_profile) return {};
  return _profile->uniqueId.isEmpty() ? QStringLiteral("--") : QLatin1Char('@') + _profile->uniqueId;
}
QString ConversationUserProfileCardPresenter::uidText() const {
  return _profile ? QStringLiteral("UID: ") + _profile->uid : QString();
}
QString ConversationUserProfileCardPresenter::avatarUrl() const {
  // An address that fails the check stays in the member but is reported as "".
  return AvatarUtils::isValidUrl(_avatarUrl) ? _avatarUrl : QString();
}
QString ConversationUserProfileCardPresenter::initial() const {
  // Without a profile the display name is empty and this gives "?".
  return conversation_tile::firstGrapheme(displayName());
}
QString ConversationUserProfileCardPresenter::blockedReason() const {
  return _profile ? _profile->sendBlockedReason() : QString();
}
QString ConversationUserProfileCardPresenter::followersText() const {
  // A missing profile and a missing count both end as "--", so an unknown number is not shown as
  // 0.
  return profile_card::formatCount(_profile ? _profile->followerCount : std::nullopt);
}
QString ConversationUserProfileCardPresenter::followingText() const {
  return profile_card::formatCount(_profile ? _profile->followingCount : std::nullopt);
}
QString ConversationUserProfileCardPresenter::postsText() const {
  return profile_card::formatCount(_profile ? _profile->awemeCount : std::nullopt);
}
QString ConversationUserProfileCardPresenter::likesText() const {
  return profile_card::formatCount(_profile ? _profile->totalFavorited : std::nullopt);
}
QString ConversationUserProfileCardPresenter::dmLabel() const {
  return _profile ? profile_card::dmChip(*_profile).label : QString();
}
QString ConversationUserProfileCardPresenter::dmTone() const {
  return _profile ? profile_card::dmChip(*_profile).tone : QString();
}
QString ConversationUserProfileCardPresenter::relationLabel() const {
  return _profile ? profile_card::relationChip(*_profile).label : QString();
}
QString ConversationUserProfileCardPresenter::relationTone() const {
  return _profile ? profile_card::relationChip(*_profile).tone : QString();
}
QString ConversationUserProfileCardPresenter::updatedText() const {
  if (!_profile) return {};
  // The time is put into the translated sentence on each read; a snapshot without a usable time
  // reads "未知" there.
  return tr("更新于 %1").arg(profile_card::formatUpdatedTime(_profile->updatedAtMs));
}
QString ConversationUserProfileCardPresenter::relationSourceText() const {
  return _profile ? profile_card::relationSourceText(*_profile) : QString();
}
bool ConversationUserProfileCardPresenter::canOpenProfile() const { return profileUrl().isValid(); }

QUrl ConversationUserProfileCardPresenter::profileUrl() const {
  if (!_profile) return {};
  const QString username = profile_card::normalizedTikTokUsername(_profile->uniqueId);
  // A handle of only blanks and "@" signs normalizes to nothing and gives an invalid URL, which
  // also turns canOpenProfile() off.
  if (username.isEmpty()) return {};
  return tiktokProfileUrl(username);
}

bool ConversationUserProfileCardPresenter::openTikTokProfile() {
  WindowRuntime *rt = runtime();
  const QUrl url = profileUrl();
  // Without a window, a profile or a usable handle there is nothing to open and no address to
  // offer, so this returns false without a toast.
  if (!rt || !_profile || profile_card::normalizedTikTokUsername(_profile->uniqueId).isEmpty()) return false;
  bool opened = false;
  if (url.isValid()) {
    try {
      // A launch can fail by returning false or by throwing; the catch leaves `opened` false, so
      // both ways reach the toast below.
      opened = rt->service<DesktopActionsPort>().openUrl(url);
    } catch (const std::exception &e) {
      qCWarning(lcUi) << "打开 TikTok 主页失败:" << e.what();
    }
  }
  if (!opened) {
    // If the URL could not be built, the address is put together from the handle, so the toast has
    // something to copy either way.
    const QString address = url.isValid() ? url.toString(QUrl::FullyEncoded)
                                          : QStringLiteral("https://www.tiktok.com/@") +
                                                profile_card::normalizedTikTokUsername(_profile->uniqueId);
    ToastHelper::of(*rt).error(tr("无法打开主页，请手动访问：%1").arg(address), 3000);
  }
  return opened;
}
