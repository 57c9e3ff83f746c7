/*
 * Turns one account record into the texts, icons, tags and avatar address of a card. A change of
 * model or row goes through _reload(), which copies the record and stops when id and revision are
 * the same. The other inputs leave the record alone and go straight to _recompute(), which
 * rebuilds the cached texts and both entry models and then emits changed(). Between classBegin()
 * and componentComplete() both steps return at once, so the setters may run in any order during
 * QML creation.
 */
#include "features/accounts/account_card/account_card_presenter.h"

#include "core/models/account_rules.h"
#include "core/services/desktop_actions.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/utils/account_display.h"
#include "core/utils/avatar_utils.h"
#include "core/utils/logging.h"
#include "core/utils/tiktok_profile_url.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

AccountCardPresenter::AccountCardPresenter(QObject *parent) : QObject(parent), _tags(this), _nameIcons(this) {}
AccountCardPresenter::~AccountCardPresenter() = default;

// The result is kept once found. A null result, as for an object without a QML engine, is looked
// up again on the next call.
WindowRuntime *AccountCardPresenter::runtime() const {
  if (!_runtime) _runtime = WindowRuntime::fromObject(this);
  return _runtime;
}

void AccountCardPresenter::setListModel(AccountsListModel *model) {
  if (model == _model) return;
  // Without this the previous model would go on triggering reloads of this card.
  if (_dataConnection) disconnect(_dataConnection);
  if (_resetConnection) disconnect(_resetConnection);
  _model = model;
  if (model) {
    _dataConnection = connect(model, &QAbstractItemModel::dataChanged, this, &AccountCardPresenter::_onDataChanged);
    // A reset sends no dataChanged, so the row has to be read again on its own signal.
    _resetConnection = connect(model, &QAbstractItemModel::modelReset, this, &AccountCardPresenter::_reload);
  }
  emit inputsChanged();
  _reload();
}

void AccountCardPresenter::setRow(int row) {
  if (row == _row) return;
  _row = row;
  emit inputsChanged();
  _reload();
}

void AccountCardPresenter::_onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight) {
  // Both ends of the range are inclusive: a change of rows 2 to 4 reloads the cards of rows 2, 3
  // and 4 and no others.
  if (_row >= topLeft.row() && _row <= bottomRight.row()) _reload();
}

void AccountCardPresenter::_reload() {
  if (_completing) return;
  if (_model && _row >= 0 && _row < _model->count()) {
    const Account &next = _model->at(_row);
    // A recycled or moved card that shows the very same record has nothing to redo.
    if (_valid && next.id == _account.id && next.revision == _account.revision) return;
    _account = next;
    _valid = true;
  } else {
    // The card was already empty, so nothing is computed and changed() is not emitted.
    if (!_valid) return;
    _account = Account();
    _valid = false;
  }
  _recompute();
}

// Setters for inputs that are not part of the record: an equal value is dropped, any other one
// recomputes without _reload(), whose id and revision check would stop it. The language is not
// read by _recompute(); its change only makes the tr() texts be fetched again.
#define INPUT_SETTER(name, member, type)    \
  void AccountCardPresenter::name(type v) { \
    if (member == v) return;                \
    member = v;                             \
    emit inputsChanged();                   \
    _recompute();                           \
  }
INPUT_SETTER(setDisplayOptions, _displayOptions, const QStringList &)
INPUT_SETTER(setUiLanguage, _uiLanguage, const QString &)
INPUT_SETTER(setPeerDeactivated, _peerDeactivated, bool)
#undef INPUT_SETTER

QVariantMap AccountCardPresenter::dmLine() const {
  return {{QStringLiteral("status"), _dm.status},
          {QStringLiteral("reason"), _dm.reason},
          {QStringLiteral("message"), _dm.message},
          {QStringLiteral("line1RuntimeState"), _dm.line1RuntimeState},
          {QStringLiteral("line1LastError"), _dm.line1LastError},
          {QStringLiteral("refreshing"), _dm.refreshing}};
}

void AccountCardPresenter::setDmLine(const QVariantMap &line) {
  account_rules::CardDmInput next;
  next.status = line.value(QStringLiteral("status")).toString();
  next.reason = line.value(QStringLiteral("reason")).toString();
  next.message = line.value(QStringLiteral("message")).toString();
  next.line1RuntimeState = line.value(QStringLiteral("line1RuntimeState")).toString();
  next.line1LastError = line.value(QStringLiteral("line1LastError")).toString();
  next.refreshing = line.value(QStringLiteral("refreshing")).toBool();
  // Compared after conversion to the typed form, so a new map with equal values, or with extra
  // keys, costs no recompute.
  if (next == _dm) return;
  _dm = std::move(next);
  emit inputsChanged();
  _recompute();
}

// Called by the QML engine alone. An object made directly in C++ never enters this state, and its
// setters compute at once.
void AccountCardPresenter::classBegin() { _completing = true; }

void AccountCardPresenter::componentComplete() {
  _completing = false;
  // Cleared so that the same-record check in _reload() cannot skip the first computation.
  _valid = false;
  _reload();
  // _reload() returns early when there is no row to show, so the empty card is computed here. With
  // a valid row it has already recomputed, which keeps it to one computation either way.
  if (!_valid) _recompute();
}

bool AccountCardPresenter::_visible(const char *key) const {
  // An empty list stands for the default options, not for hiding everything. _recompute() follows
  // the same rule and the two must stay in step.
  const QStringList &opts = _displayOptions.isEmpty() ? account_rules::defaultDisplayOptions() : _displayOptions;
  return opts.contains(QLatin1String(key));
}

QVariantMap AccountCardPresenter::account() const {
  // The map is read live from the model, not from the copied record. The model may be destroyed
  // while _valid is still true, so both are checked.
  if (!_valid || !_model) return {};
  return _model->get(_row);
}

bool AccountCardPresenter::showStatusDot() const { return _valid && _account.isLoggedIn && _visible("status"); }
QString AccountCardPresenter::statusColor() const { return account_display::statusColor(_account.status); }
// An empty string means no badge. Both badge texts depend on the same "messageCount" option.
QString AccountCardPresenter::unreadText() const {
  return _valid && _account.unreadCount > 0 && _visible("messageCount")
             ? account_display::badgeText(_account.unreadCount)
             : QString();
}
QString AccountCardPresenter::notificationText() const {
  return _valid && _account.notificationCount > 0 && _visible("messageCount")
             ? account_display::badgeText(_account.notificationCount)
             : QString();
}

void AccountCardPresenter::_recompute() {
  if (_completing) return;
  ++_computeCount;
  QList<CardEntryModel::Entry> tags, nameIcons;
  // Cleared first, so a card without a valid row ends with empty texts, and its two models are
  // emptied by the assign() calls below.
  _primary.clear();
  _second.clear();
  _detail.clear();
  _avatarUrl.clear();
  if (_valid) {
    const QStringList &opts = _displayOptions.isEmpty() ? account_rules::defaultDisplayOptions() : _displayOptions;
    const account_rules::CardDisplay display(QSet<QString>(opts.cbegin(), opts.cend()));
    _primary = account_rules::cardPrimaryLine(_account, display);
    _second = account_rules::cardSecondLine(_account, display);
    _detail = account_rules::cardDetailLine(_account, display);
    for (const account_rules::CardTag &t : account_rules::cardTags(_account, display, _dm, _peerDeactivated))
      tags.append({t.key, t.text, t.color, t.icon, t.tooltip});

    // Name icons have no text, so that field stays empty. The arguments come as glyph then color,
    // while the entry takes color before glyph.
    auto icon = [&nameIcons](const QString &key, const QString &glyph, const QString &color, const QString &tip) {
      nameIcons.append({key, QString(), color, glyph, tip});
    };
    if (display.isVisible(QStringLiteral("accountType")) && !_account.type.isEmpty()) {
      // Any other non-empty type gets the person icon; an empty type gets none.
      if (_account.type == QLatin1String("business"))
        icon(QStringLiteral("accountType"), QStringLiteral("business"), QStringLiteral("primary"), tr("企业账号"));
      else
        icon(QStringLiteral("accountType"), QStringLiteral("person"), QStringLiteral("secondary"), tr("普通账号"));
    }
    // The risk icon does not depend on the display options, unlike the other name icons.
    if (_account.isDangerous)
      icon(QStringLiteral("risk"), QStringLiteral("warning"), QStringLiteral("error"), tr("风险账号"));
    if (display.isVisible(QStringLiteral("fingerprint"))) {
      // A local fingerprint wins over a cloud one. With the option on, one of the three icons is
      // shown in every case.
      if (_account.hasFingerprint)
        icon(QStringLiteral("fingerprint"), QStringLiteral("fingerprint"), QStringLiteral("green"),
             tr("已配置指纹环境"));
      else if (_account.hasCloudFingerprint)
        icon(QStringLiteral("fingerprint"), QStringLiteral("fingerprint"), QStringLiteral("orange"),
             tr("云端已配置指纹，待同步本地"));
      else
        icon(QStringLiteral("fingerprint"), QStringLiteral("fingerprint"), QStringLiteral("muted"),
             tr("未配置指纹环境"));
    }
    if (display.isVisible(QStringLiteral("tiktokProfile")) && !_account.tiktokId.trimmed().isEmpty())
      icon(QStringLiteral("tiktokProfile"), QStringLiteral("open_in_new"), QStringLiteral("primary"),
           tr("打开 TikTok 主页"));

    // Without a runtime there is no media context to build the address from, so the avatar address
    // stays empty.
    if (WindowRuntime *rt = runtime()) {
      const QString url =
          AvatarUtils::getAvatarUrl(_account.avatar, rt->service<DesktopResourceProxyService>().mediaUrlContext());
      if (!url.isEmpty() && AvatarUtils::isValidUrl(url)) _avatarUrl = url;
    }
  }
  // The texts are already new at this point and changed() comes last, so its listeners see texts
  // and models of the same computation.
  _tags.assign(tags);
  _nameIcons.assign(nameIcons);
  emit changed();
}

QString AccountCardPresenter::profileHandle(const QString &tiktokId) {
  QString handle = tiktokId.trimmed();
  // Only one "@" is removed: " @anna " becomes "anna", while "@@anna" becomes "@anna".
  if (handle.startsWith(QLatin1Char('@'))) handle.remove(0, 1);
  return handle;
}

bool AccountCardPresenter::openTiktokProfile() {
  WindowRuntime *rt = runtime();
  if (!rt || !_valid) return false;
  const QString handle = profileHandle(_account.tiktokId);
  // An empty handle gives a default QUrl, which is invalid and so ends in the missing-id notice
  // below.
  const QUrl url = handle.isEmpty() ? QUrl() : tiktokProfileUrl(handle);
  if (!url.isValid() || url.isEmpty()) {
    ToastHelper::of(*rt).warning(tr("当前账号缺少 TikTok ID，无法打开主页"), 2000);
    return false;
  }
  bool opened = false;
  // An exception counts as a refused launch: it is logged and the user gets the same notice, which
  // carries the address to open by hand.
  try {
    opened = rt->service<DesktopActionsPort>().openUrl(url);
  } catch (const std::exception &e) {
    qCWarning(lcUi) << "打开 TikTok 主页失败:" << e.what();
    opened = false;
  }
  if (!opened) ToastHelper::of(*rt).error(tr("打开失败，请手动访问：%1").arg(url.toString()), 3000);
  return opened;
}
