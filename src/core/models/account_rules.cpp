/*
 * Turns account records into what the account list and the profile editor show and send. The list
 * side narrows records by filter, counts them by status, type and area, and composes a card's text
 * lines and tags from the visible display options. The profile side is a chain: a form is filled
 * from the record, validated, reduced to the fields that differ, packed into a request body, and
 * the reply is read back into one failure text. Functions take their input as arguments, the
 * current time included, and keep no changing state between calls.
 */
#include "core/models/account_rules.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/utils/account_display.h"
#include "core/utils/proxy_mask.h"

namespace account_rules {

namespace {
// Gives the free functions below a tr() whose translation context is "AccountRules"; changing that
// context name detaches the existing translations.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(AccountRules)
};
}  // namespace

bool AccountFilter::hasActiveFilter() const { return activeFilterCount() > 0; }

int AccountFilter::activeFilterCount() const {
  int n = 0;
  if (loginStatus != QLatin1String("all")) ++n;
  if (!status.isEmpty()) ++n;
  if (accountType != QLatin1String("all")) ++n;
  if (area != QLatin1String("all")) ++n;
  if (!searchQuery.isEmpty()) ++n;
  return n;
}

// Folds an absent type and "personal" into "ordinary"; any other type passes through unchanged.
// Filtering and counting both go through here, so a record without a type is treated as ordinary
// in both.
QString normalizedType(const Account &a) {
  if (a.type.isEmpty() || a.type == QLatin1String("personal")) return QStringLiteral("ordinary");
  return a.type;
}

QList<Account> filterAccounts(const QList<Account> &accounts, const AccountFilter &f) {
  // Lower-cased once for the whole pass but not trimmed, so spaces typed around the words take
  // part in the match.
  const QString query = f.searchQuery.toLower();
  // Any word other than "logged" and "unlogged" places no restriction on sign-in, not just "all".
  const bool anyLogin = f.loginStatus != QLatin1String("logged") && f.loginStatus != QLatin1String("unlogged");
  // No filter: the same list, shared rather than copied record by record.
  if (anyLogin && f.status.isEmpty() && f.accountType == QLatin1String("all") && f.area == QLatin1String("all") &&
      query.isEmpty())
    return accounts;
  QList<Account> out;
  out.reserve(accounts.size());
  for (const Account &a : accounts) {
    if (f.loginStatus == QLatin1String("logged") && !a.isLoggedIn) continue;
    if (f.loginStatus == QLatin1String("unlogged") && a.isLoggedIn) continue;
    // Compared exactly as sent, letter case included: a filter of "on" does not match a record
    // holding "On". statusCounts looks its keys up the same way.
    if (!f.status.isEmpty() && a.status != f.status) continue;
    if (f.accountType != QLatin1String("all") && normalizedType(a) != f.accountType) continue;
    // The null test matters because a null QString equals an empty one: without it, an empty area
    // filter would match records that have no area.
    if (f.area != QLatin1String("all") && (a.areaName.isNull() || a.areaName != f.area)) continue;
    if (!query.isEmpty()) {
      // One hit in any of username, TikTok id, email, area or alias keeps the record; the query is
      // a plain substring, not a pattern.
      auto has = [&](const QString &s) { return !s.isNull() && s.toLower().contains(query); };
      if (!(a.username.toLower().contains(query) || a.tiktokId.toLower().contains(query) || has(a.email) ||
            has(a.areaName) || has(a.alias)))
        continue;
    }
    out.append(a);
  }
  return out;
}

// Each non-empty area appears once. The set iterates in no fixed order, so the sort is what makes
// the result the same from call to call.
QStringList availableAreas(const QList<Account> &accounts) {
  QSet<QString> set;
  for (const Account &a : accounts)
    if (!a.areaName.isEmpty()) set.insert(a.areaName);
  QStringList list(set.begin(), set.end());
  std::sort(list.begin(), list.end());  // QString's operator< compares code units
  return list;
}

QMap<QString, int> statusCounts(const QList<Account> &accounts) {
  // The five keys are seeded, so a caller finds each one even at zero. The lookup below never adds
  // a key: for "on", "on" and "limited" the result is on = 2 and the rest 0, so the sum can be
  // smaller than the list.
  QMap<QString, int> m{{QStringLiteral("on"), 0},
                       {QStringLiteral("off"), 0},
                       {QStringLiteral("expired"), 0},
                       {QStringLiteral("arrears"), 0},
                       {QStringLiteral("ban"), 0}};
  for (const Account &a : accounts) {
    auto it = m.find(a.status);
    if (it != m.end()) ++it.value();
  }
  return m;
}

// Whatever is not "business" counts as ordinary, so the two numbers add up to the size of the
// list.
QMap<QString, int> typeCounts(const QList<Account> &accounts) {
  QMap<QString, int> m{{QStringLiteral("ordinary"), 0}, {QStringLiteral("business"), 0}};
  for (const Account &a : accounts)
    ++m[normalizedType(a) == QLatin1String("business") ? QStringLiteral("business") : QStringLiteral("ordinary")];
  return m;
}

QMap<QString, int> areaCounts(const QList<Account> &accounts) {
  QMap<QString, int> m;
  for (const Account &a : accounts)
    if (!a.areaName.isNull()) ++m[a.areaName];
  return m;
}

// Online here means signed in, whatever the status: a signed-in account with status "ban" still
// counts, though isNormalOnline() rejects it.
FooterStats footerStats(const QList<Account> &accounts) {
  FooterStats s;
  s.total = int(accounts.size());
  for (const Account &a : accounts)
    if (a.isLoggedIn) ++s.online;
  s.rate = account_display::onlineRate(s.online, s.total);
  return s;
}

QString copyInfoText(const Account &a) {
  auto orNA = [](const QString &s) { return s.isNull() ? QStringLiteral("N/A") : s; };
  QString out;
  out += Text::tr("账号名称: ") + a.displayName() + QLatin1Char('\n');
  out += QStringLiteral("TikTok ID: ") + a.tiktokId + QLatin1Char('\n');
  out += Text::tr("邮箱: ") + orNA(a.email) + QLatin1Char('\n');
  out += Text::tr("地区: ") + orNA(a.areaName) + QLatin1Char('\n');
  out += Text::tr("状态: ") + a.status + QLatin1Char('\n');
  return out;
}

QString blockedActionTip(const Account &a) {
  QString name = a.displayName().trimmed();
  if (name.isEmpty()) name = Text::tr("当前账号");
  return name + Text::tr(" 当前不可执行该操作：") + account_display::blockedActionReason(a.status);
}

// The options "tkId", "email", "autograph" and "proxy" are read by the card functions but are not
// in this set, so they show only when chosen explicitly.
QStringList defaultDisplayOptions() {
  return {QStringLiteral("name"),      QStringLiteral("alias"),        QStringLiteral("area"),
          QStringLiteral("labelName"), QStringLiteral("messageCount"), QStringLiteral("dmCount"),
          QStringLiteral("status")};
}

// An empty set means "nothing chosen yet" and is replaced by the defaults, so it cannot be used to
// hide everything.
CardDisplay::CardDisplay(const QSet<QString> &options) : _options(options) {
  if (_options.isEmpty()) {
    const QStringList d = defaultDisplayOptions();
    _options = QSet<QString>(d.begin(), d.end());
  }
}

// The first candidate that is both visible and non-empty wins: alias, username, "@" with the
// TikTok id, email, then a generic word, so the line is never blank. An alias equal to the
// username is passed over.
QString cardPrimaryLine(const Account &a, const CardDisplay &d) {
  const QString alias = a.alias.trimmed();
  const QString username = a.username.trimmed();
  if (d.isVisible(QStringLiteral("alias")) && !alias.isEmpty() && alias != username) return alias;
  if (d.isVisible(QStringLiteral("name")) && !username.isEmpty()) return username;
  if (d.isVisible(QStringLiteral("tkId")) && !a.tiktokId.isEmpty()) return QStringLiteral("@") + a.tiktokId;
  if (d.isVisible(QStringLiteral("email")) && !a.email.trimmed().isEmpty()) return a.email.trimmed();
  return Text::tr("账号");
}

// Non-empty only under conditions that make cardPrimaryLine return the alias, so the username is
// never shown twice. With alias "Shop" and username "shop01" the card reads "Shop", then "shop01".
// Change the two functions together.
QString cardSecondLine(const Account &a, const CardDisplay &d) {
  const QString alias = a.alias.trimmed();
  const QString username = a.username.trimmed();
  if (d.isVisible(QStringLiteral("name")) && d.isVisible(QStringLiteral("alias")) && !alias.isEmpty() &&
      !username.isEmpty() && alias != username)
    return username;
  return {};
}

QString cardDetailLine(const Account &a, const CardDisplay &d) {
  if (d.isVisible(QStringLiteral("autograph")) && !a.autograph.trimmed().isEmpty()) return a.autograph.trimmed();
  if (d.isVisible(QStringLiteral("tkId")) && !a.tiktokId.trimmed().isEmpty())
    return QStringLiteral("ID: ") + a.tiktokId.trimmed();
  if (d.isVisible(QStringLiteral("email")) && !a.email.trimmed().isEmpty())
    return Text::tr("邮箱") + QStringLiteral(": ") + a.email.trimmed();
  return {};
}

// Tags come out in the order of the blocks below. The deactivated, dm and chatBlocked tags ignore
// the display options and depend only on state.
QList<CardTag> cardTags(const Account &a, const CardDisplay &d, const CardDmInput &dm, bool peerDeactivated) {
  using namespace account_display;
  QList<CardTag> tags;
  if (d.isVisible(QStringLiteral("area")) && !a.areaName.isEmpty())
    tags.append({QStringLiteral("area"), localizedAreaName(a.areaName, a.areaCode), statusColor(a.status), QString(),
                 QString()});
  if (d.isVisible(QStringLiteral("labelName")) && !a.labelName.isEmpty())
    tags.append({QStringLiteral("label"), a.labelName, QStringLiteral("tertiary"), QStringLiteral("label"), QString()});
  if (d.isVisible(QStringLiteral("dmCount")) && a.sentMessageCount > 0)
    tags.append({QStringLiteral("dmCount"), QString::number(a.sentMessageCount), QStringLiteral("blue"),
                 QStringLiteral("send"), QString()});
  if (peerDeactivated)
    tags.append({QStringLiteral("deactivated"), Text::tr("当前用户已注销"), QStringLiteral("error"),
                 QStringLiteral("person_off"), QString()});
  if (hasDmTag(dm.status, dm.reason, dm.message, dm.refreshing)) {
    // The label, colour and icon come from the normalised status, while the tooltip is given the
    // status as received.
    const QString normalized = normalizedDmStatus(dm.status, dm.reason, dm.message);
    const DmTag t = dmTag(normalized, dm.reason, dm.line1RuntimeState, dm.refreshing);
    tags.append(
        {QStringLiteral("dm"), t.label, t.color, t.icon,
         dmStatusTooltip(dm.status, dm.reason, dm.message, dm.line1RuntimeState, dm.line1LastError, dm.refreshing)
             .value_or(QString())});
  }
  if (d.isVisible(QStringLiteral("status")))
    tags.append({QStringLiteral("status"), QString(), statusColor(a.status), QStringLiteral("status_") + a.status,
                 cardStatusLabel(a.status)});
  // Requires both sign-in and status "on", so an account with status "on" that is signed out gets
  // this tag too.
  if (!a.isNormalOnline())
    tags.append({QStringLiteral("chatBlocked"), Text::tr("不可聊天"), QStringLiteral("error"), QStringLiteral("block"),
                 Text::tr("当前账号不可打开聊天面板") + QLatin1Char('\n') + Text::tr("原因") + QStringLiteral(": ") +
                     chatBlockedDetail(a.status)});
  if (d.isVisible(QStringLiteral("proxy"))) {
    // Shown in a tooltip: the proxy's credentials never are.
    const QString proxyText = cardProxyText(a.proxyMode, maskProxyCredentials(a.proxy));
    if (proxyText != Text::tr("已禁用"))
      tags.append({QStringLiteral("proxy"), QString(), QStringLiteral("secondary"), QStringLiteral("vpn_lock"),
                   Text::tr("代理") + QStringLiteral(": ") + proxyText});
  }
  return tags;
}

// The values are positional and must follow the declared order of the form's fields; the record's
// alias becomes the nickname and its autograph the signature.
ProfileForm ProfileForm::fromAccount(const Account &a) {
  return {a.username, a.alias, a.autograph, a.bioUrl, a.bioEmail};
}

ProfileFieldErrors validateProfileForm(const ProfileForm &form) {
  static const QRegularExpression usernamePattern(QStringLiteral("^[a-zA-Z0-9._]+$"));
  static const QRegularExpression emailPattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
  ProfileFieldErrors e;
  const QString username = form.username.trimmed();
  if (username.isEmpty())
    e.username = Text::tr("请输入用户名");
  else if (username.size() > 30)
    e.username = Text::tr("用户名最多 30 个字符");
  else if (!usernamePattern.match(username).hasMatch())
    e.username = Text::tr("用户名只能包含字母、数字、下划线和点");
  const QString nickname = form.nickname.trimmed();
  if (nickname.isEmpty())
    e.nickname = Text::tr("请输入昵称");
  else if (nickname.size() > 30)
    e.nickname = Text::tr("昵称最多 30 个字符");
  const QString email = form.bioEmail.trimmed();
  if (!email.isEmpty() && !emailPattern.match(email).hasMatch()) e.bioEmail = Text::tr("请输入有效的邮箱地址");
  return e;
}

int usernameDaysLeft(const Account &a, qint64 nowMs) {
  return account_display::remainingLockDays(a.usernameUpdatedAt, nowMs, kUsernameLockDays);
}
int nicknameDaysLeft(const Account &a, qint64 nowMs) {
  return account_display::remainingLockDays(a.nicknameUpdatedAt, nowMs, kNicknameLockDays);
}
// For an account that is not pro the fields open at 1000 followers; 999 is not enough.
bool canEditBioFields(const Account &a) { return a.isProAccount || a.followerCount > 999; }

// Lists only fields whose trimmed form value differs from the record, so " shop " against a stored
// "shop" yields nothing. A username or nickname with lock days left is left out without an error,
// and so are bio fields the account may not edit.
QList<ProfileUpdate> buildProfileUpdates(const Account &a, const ProfileForm &form, qint64 nowMs) {
  QList<ProfileUpdate> list;
  const QString username = form.username.trimmed();
  const QString nickname = form.nickname.trimmed();
  const QString signature = form.signature.trimmed();
  const QString bioUrl = form.bioUrl.trimmed();
  const QString bioEmail = form.bioEmail.trimmed();
  if (usernameDaysLeft(a, nowMs) == 0 && !username.isEmpty() && username != a.username)
    list.append({QStringLiteral("username"), username});
  if (nicknameDaysLeft(a, nowMs) == 0 && !nickname.isEmpty() && nickname != QString(a.alias))
    list.append({QStringLiteral("nickname"), nickname});
  // The only field sent when empty, which lets the user clear the signature; an absent autograph
  // compares equal to an empty one, so leaving it blank sends nothing.
  if (signature != (a.autograph.isNull() ? QString() : a.autograph))
    list.append({QStringLiteral("signature"), signature});
  const bool bio = canEditBioFields(a);
  if (bio && !bioUrl.isEmpty() && bioUrl != a.bioUrl) list.append({QStringLiteral("bio_url"), bioUrl});
  if (bio && !bioEmail.isEmpty() && bioEmail != a.bioEmail) list.append({QStringLiteral("bio_email"), bioEmail});
  return list;
}

// One update gives {"updates":[{"field":"nickname","value":"Shop"}]}; an empty list gives an empty
// array, not a missing key.
json::object profileBatchBody(const QList<ProfileUpdate> &updates) {
  json::array arr;
  for (const ProfileUpdate &u : updates) {
    json::object item;
    item["field"] = json::str(u.field);
    item["value"] = json::str(u.value);
    arr.push_back(std::move(item));
  }
  json::object body;
  body["updates"] = std::move(arr);
  return body;
}

namespace {
// Reads the count as a number or as text, so 3 and "3" agree; a fraction is cut toward zero, and
// an absent or unreadable value is 0.
qint64 failedCount(const json::object &reply) {
  const json::value *v = json::find(reply, "failed_count");
  if (!v || v->is_null()) return 0;
  if (v->is_int64()) return v->get_int64();
  // Capped at 2^62 so the cast stays positive. Uncapped, 2^64 - 1 would become -1 and the caller's
  // test for <= 0 would take it for no failures.
  if (v->is_uint64()) return qint64(std::min<quint64>(v->get_uint64(), quint64(1) << 62));
  if (v->is_double()) return std::isfinite(v->get_double()) ? qint64(v->get_double()) : 0;
  if (v->is_string()) {
    bool ok = false;
    const qint64 n = json::toQString(v->get_string()).trimmed().toLongLong(&ok);
    return ok ? n : 0;
  }
  return 0;
}
// A result entry counts as applied only when its `success` is true (also 1 or "true").
bool entrySucceeded(const json::object &entry) {
  const json::value *s = json::find(entry, "success");
  if (!s || s->is_null()) return false;
  if (s->is_string()) {
    const QString t = json::toQString(s->get_string()).trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("1");
  }
  return json::toBool(s).value_or(false);
}
}  // namespace

// Returns nullopt when nothing failed, otherwise the most specific text available: the per-field
// errors, then the reply's own message, then the names of the failed fields, then a general
// sentence.
std::optional<QString> profileBatchFailure(const json::object &reply) {
  QStringList lines;
  QStringList failedFields;
  if (const json::array *results = json::asArray(json::find(reply, "results"))) {
    for (const json::value &item : *results) {
      const json::object *entry = item.if_object();
      // Elements that are not objects are skipped and do not count as failures.
      if (!entry || entrySucceeded(*entry)) continue;
      const QString field = json::text(json::find(*entry, "field"));
      const QString label = account_display::profileFieldLabel(field);
      failedFields << label;
      const json::value *err = json::find(*entry, "error");
      const QString error = err && !err->is_null() ? json::text(err) : QString();
      // A failed entry without error text adds no line, yet stays in failedFields and so still
      // marks the batch as failed. The two-argument arg() substitutes in one pass, so a "%1"
      // inside the label or error text is left as it is.
      if (!error.isEmpty()) lines << Text::tr("%1：%2").arg(label, error);
    }
  }
  // Either sign is enough: a positive count without any results, or a failed entry beside a count
  // of 0.
  if (failedCount(reply) <= 0 && failedFields.isEmpty()) return std::nullopt;
  if (!lines.isEmpty()) return lines.join(QLatin1Char('\n'));
  const json::value *msg = json::find(reply, "message");
  const QString message = msg && !msg->is_null() ? json::text(msg) : QString();
  if (!message.isEmpty()) return message;
  if (!failedFields.isEmpty()) {
    // The same label can be collected more than once when a field repeats in the results; the
    // sentence names it once.
    failedFields.removeDuplicates();
    return Text::tr("以下资料未更新成功：%1").arg(failedFields.join(Text::tr("、")));
  }
  return Text::tr("部分资料更新失败，请稍后重试");
}

}  // namespace account_rules
