#include "features/chat/conversation_list/conversation_tile_presenter.h"

#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_store.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"
#include "features/chat/chat_language.h"
#include "features/chat/conversation_list/conversation_tile_rules.h"

namespace {
QString firstNonEmptyTrimmed(std::initializer_list<QString> texts) {
  for (const QString &t : texts) {
    const QString trimmed = t.trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  return {};
}

QCoro::Task<void> refreshQuietly(QPointer<MessageProvider> provider, QString accountId, QString conversationId) {
  if (!provider) co_return;
  try {
    co_await provider->refreshConversationUserProfile(accountId, conversationId);
  } catch (const std::exception &) {
    // The provider shows its own failure; the row keeps what it had.
  }
}
}  // namespace

ConversationTilePresenter::ConversationTilePresenter(QObject *parent)
    : QObject(parent), _groupChips(new ConversationGroupChips(this)) {}
ConversationTilePresenter::~ConversationTilePresenter() = default;

WindowRuntime *ConversationTilePresenter::runtime() const {
  if (!_runtime) _runtime = WindowRuntime::fromObject(this);
  return _runtime;
}

void ConversationTilePresenter::setListModel(ConversationListModel *model) {
  if (model == _model) return;
  if (_dataConnection) disconnect(_dataConnection);
  if (_resetConnection) disconnect(_resetConnection);
  _model = model;
  if (model) {
    _dataConnection =
        connect(model, &QAbstractItemModel::dataChanged, this, &ConversationTilePresenter::_onDataChanged);
    _resetConnection = connect(model, &QAbstractItemModel::modelReset, this, &ConversationTilePresenter::_reload);
  }
  emit inputsChanged();
  _reload();
}

void ConversationTilePresenter::setMessageProvider(MessageProvider *provider) {
  if (provider == _provider) return;
  if (_providerConnection) disconnect(_providerConnection);
  _provider = provider;
  if (provider)
    _providerConnection = connect(provider, &MessageProvider::changed, this, &ConversationTilePresenter::_refreshPeer);
  emit inputsChanged();
  _recompute();
}

void ConversationTilePresenter::setRow(int row) {
  if (row == _row) return;
  _row = row;
  emit inputsChanged();
  _reload();
}

void ConversationTilePresenter::setFallbackAccountId(const QString &id) {
  if (id == _fallbackAccountId) return;
  _fallbackAccountId = id;
  emit inputsChanged();
  _recompute();
}

void ConversationTilePresenter::_onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight) {
  if (_row >= topLeft.row() && _row <= bottomRight.row()) _reload();
}

void ConversationTilePresenter::_reload() {
  if (_model && _row >= 0 && _row < _model->count()) {
    const Conversation &next = _model->at(_row);
    // A reused or moved row that shows the very same record has nothing to redo.
    if (_valid && next.isSameInstance(_conversation)) return;
    _conversation = next;
    _valid = true;
  } else {
    if (!_valid) return;
    _conversation = Conversation();
    _valid = false;
  }
  _recompute();
}

QString ConversationTilePresenter::conversationId() const { return _valid ? _conversation->id : QString(); }
QString ConversationTilePresenter::userName() const { return _valid ? _conversation->userName : QString(); }
qint64 ConversationTilePresenter::unreadCount() const { return _valid ? _conversation->unreadCount : 0; }
bool ConversationTilePresenter::isPinned() const { return _valid && _conversation->isPinned; }

void ConversationTilePresenter::_recompute() {
  ++_computeCount;
  const QString accountId = _accountId, avatarUrl = _avatarUrl, previewPictureUrl = _previewPictureUrl,
                previewText = _previewText, timeText = _timeText, detailedTimeText = _detailedTimeText;
  const bool previewIsPicture = _previewIsPicture;
  _avatarUrl.clear();
  _previewPictureUrl.clear();
  _previewText.clear();
  _timeText.clear();
  _detailedTimeText.clear();
  _previewIsPicture = false;
  _accountId.clear();
  if (_valid) {
    _accountId = firstNonEmptyTrimmed({_conversation->accountId, _fallbackAccountId,
                                       _provider ? _provider->activeAccountId() : QString()});
    WindowRuntime *rt = runtime();
    if (_provider) {
      const MediaUrlContext &media = _provider->mediaUrlContext();
      const auto profile = _provider->getConversationUserProfile(_conversation->id);
      _profileAvatar = profile ? profile->avatarUrl : QString();
      _avatarUrl = conversation_tile::pickPreferredAvatarUrl(
          {_profileAvatar, _conversation->userAvatar.value_or(QString())}, media);
      const conversation_tile::Preview preview = conversation_tile::buildLatestMessagePreview(
          _conversation->lastMessage, _conversation->accountId, _conversation->id, media);
      _previewIsPicture = preview.picture;
      _previewPictureUrl = preview.pictureUrl;
      _previewText = preview.text;
    }
    // The row says "图片" for a picture and "暂无消息" for no text itself.
    if (_previewIsPicture) _previewText.clear();
    const qint64 t = _conversation->lastActiveTimeMs;
    if (t > 0) {
      const QDateTime now = QDateTime::fromMSecsSinceEpoch(rt ? rt->clock().nowMs() : QDateTime::currentMSecsSinceEpoch());
      _timeText = conversation_tile::formatTime(t, now);
      _detailedTimeText = conversation_tile::formatDetailedTime(t);
    }
  }
  // Only the groups whose values differ from what the row showed notify.
  const QString conversationId = this->conversationId();
  const bool first = !_computedOnce;
  _computedOnce = true;
  const bool identity = _valid != _shownValid || conversationId != _shownConversationId || _accountId != accountId;
  _shownValid = _valid;
  _shownConversationId = conversationId;
  const QString userName = this->userName();
  const bool name = first || userName != _shownUserName;
  if (name) {
    _shownUserName = userName;
    _initial = conversation_tile::firstVisibleChar(userName);
  }
  const qint64 unread = unreadCount();
  const bool unreadDiffers = first || unread != _shownUnread;
  if (unreadDiffers) {
    _shownUnread = unread;
    _unreadText = conversation_tile::unreadBadgeText(unread);
  }
  const bool pinned = isPinned() != _shownPinned;
  _shownPinned = isPinned();

  emit changed();
  if (identity) emit identityChanged();
  if (name) emit nameChanged();
  if (_avatarUrl != avatarUrl) emit avatarChanged();
  if (_previewIsPicture != previewIsPicture || _previewPictureUrl != previewPictureUrl) emit previewPictureChanged();
  if (_previewText != previewText) emit previewChanged();
  if (_timeText != timeText || _detailedTimeText != detailedTimeText) emit timeChanged();
  if (unreadDiffers) emit unreadChanged();
  if (pinned) emit pinnedChanged();
  _refreshPeer();
}

void ConversationTilePresenter::componentComplete() {
  // The chips' words are said again (_refreshPeer shows the chips anew when they differ).
  chat_language::follow(this, [this] { _refreshPeer(); });
}

int ConversationGroupChips::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(_chips.size());
}

QVariant ConversationGroupChips::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= _chips.size()) return {};
  const conversation_tile::GroupChip &chip = _chips.at(index.row());
  switch (role) {
    case LabelRole: return chip.label;
    case ColorRole: return chip.color;
    case CustomRole: return chip.custom;
    default: return {};
  }
}

QHash<int, QByteArray> ConversationGroupChips::roleNames() const {
  return {{LabelRole, "label"}, {ColorRole, "groupColor"}, {CustomRole, "custom"}};
}

void ConversationGroupChips::set(const QList<conversation_tile::GroupChip> &chips) {
  const int before = int(_chips.size()), after = int(chips.size());
  if (after < before) {
    beginRemoveRows({}, after, before - 1);
    _chips.resize(after);
    endRemoveRows();
  }
  const int kept = std::min(before, after);
  bool changed = false;
  for (int i = 0; i < kept; ++i) {
    if (_chips.at(i) == chips.at(i)) continue;
    _chips[i] = chips.at(i);
    changed = true;
  }
  if (changed) emit dataChanged(index(0), index(kept - 1));
  if (after > before) {
    beginInsertRows({}, before, after - 1);
    _chips = chips;
    endInsertRows();
  }
  if (after != before) emit countChanged();
}

void ConversationTilePresenter::_refreshPeer() {
  bool selected = false, hasProfile = false, deactivated = false, typing = false;
  QString profileAvatar;
  QList<conversation_tile::GroupChip> chips;
  if (_valid && _provider) {
    chips = conversation_tile::groupChips(_provider->store().getConversationCustomGroupSummary(_conversation->id),
                                          _provider->store().getConversationSystemGroups(_conversation->id));
    selected = _provider->selectedConversationId() == _conversation->id;
    const auto profile = _provider->getConversationUserProfile(_conversation->id);
    hasProfile = profile.has_value();
    deactivated = profile && profile->isDeactivated;
    profileAvatar = profile ? profile->avatarUrl : QString();
    typing = _provider->isRemoteTyping(_conversation->accountId, _conversation->id, _conversation->userId);
  }
  if (_valid && profileAvatar != _profileAvatar) {
    _recompute();  // a new profile picture: the avatar changes with it
    return;
  }
  _groupChips->set(chips);  // tells the rows only what differs
  if (selected == _selected && hasProfile == _hasProfile && deactivated == _deactivated && typing == _typing) return;
  _selected = selected;
  _hasProfile = hasProfile;
  _deactivated = deactivated;
  _typing = typing;
  emit peerChanged();
}

void ConversationTilePresenter::open() {
  if (!_valid || !_provider) return;
  _provider->openListConversation(_conversation->id);
}

void ConversationTilePresenter::refreshProfile() {
  if (!_valid || !_provider || _accountId.isEmpty()) return;
  runDetached(refreshQuietly(_provider, _accountId, _conversation->id), QStringLiteral("chat.tile.refreshProfile"));
}
