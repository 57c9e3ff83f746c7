#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/json/json.h"
#include "core/l10n/translations.h"
#include "core/models/account.h"

// Rules of the account screens over Account records, as pure functions: the sidebar's
// filters and counts, the card's lines and tags, and the profile editor's form rules.
namespace account_rules {

// ---- sidebar filters ----------------------------------------------------------------
struct AccountFilter {
  QString loginStatus = QStringLiteral("all");  // all, logged, unlogged
  QString status;                               // "" = any; else on, off, expired, arrears, ban
  QString accountType = QStringLiteral("all");  // all, ordinary, business
  QString area = QStringLiteral("all");         // all or one area name
  QString searchQuery;                          // applied search text (not trimmed)

  bool hasActiveFilter() const;
  int activeFilterCount() const;  // 0..5, the search included
};

// "ordinary" for an absent type and for "personal"; any other type unchanged.
QString normalizedType(const Account &account);
// The accounts passing every filter, in the given (display) order.
QList<Account> filterAccounts(const QList<Account> &accounts, const AccountFilter &filter);

// Distinct non-empty area names, sorted by code unit.
QStringList availableAreas(const QList<Account> &accounts);
// Keys on, off, expired, arrears, ban (other statuses not counted).
QMap<QString, int> statusCounts(const QList<Account> &accounts);
// Keys ordinary and business; every account that is not business counts as ordinary.
QMap<QString, int> typeCounts(const QList<Account> &accounts);
// Area name to count; accounts without an area are not counted.
QMap<QString, int> areaCounts(const QList<Account> &accounts);

struct FooterStats {
  int online = 0;
  int total = 0;
  QString rate;  // "0" without accounts
};
FooterStats footerStats(const QList<Account> &accounts);

// The five-line copy text (each line ended by "\n").
QString copyInfoText(const Account &account);
// The sidebar's warning for an action on an account that is not normal-online.
QString blockedActionTip(const Account &account);

// ---- account card -------------------------------------------------------------------
// The default display-field keys, used whenever the chosen set is empty.
QStringList defaultDisplayOptions();
struct CardDisplay {
  explicit CardDisplay(const QSet<QString> &options);
  bool isVisible(const QString &key) const { return _options.contains(key); }

 private:
  QSet<QString> _options;
};

QString cardPrimaryLine(const Account &account, const CardDisplay &display);
// The second line ("" when none).
QString cardSecondLine(const Account &account, const CardDisplay &display);
// The detail line ("" when none).
QString cardDetailLine(const Account &account, const CardDisplay &display);

struct CardTag {
  QString key;    // area, label, dmCount, deactivated, dm, status, chatBlocked, proxy
  QString text;   // shown text ("" for icon-only tags)
  QString color;  // colour key
  QString icon;   // icon key ("" for none)
  QString tooltip;
};
struct CardDmInput {
  QString status, reason, message, line1RuntimeState, line1LastError;
  bool refreshing = false;
  bool operator==(const CardDmInput &) const = default;
};
// The card's tag row, in order.
QList<CardTag> cardTags(const Account &account, const CardDisplay &display, const CardDmInput &dm,
                        bool peerDeactivated);

// ---- profile editor -----------------------------------------------------------------
struct ProfileForm {
  QString username, nickname, signature, bioUrl, bioEmail;
  // The form as the dialog fills it when it opens.
  static ProfileForm fromAccount(const Account &account);
};
struct ProfileFieldErrors {
  QString username, nickname, bioEmail;
  bool isEmpty() const { return username.isEmpty() && nickname.isEmpty() && bioEmail.isEmpty(); }
};
ProfileFieldErrors validateProfileForm(const ProfileForm &form);

constexpr int kUsernameLockDays = 30;
constexpr int kNicknameLockDays = 7;
int usernameDaysLeft(const Account &account, qint64 nowMs);
int nicknameDaysLeft(const Account &account, qint64 nowMs);
// The website link and contact e-mail may be edited: a pro account or 1000+ followers.
bool canEditBioFields(const Account &account);

struct ProfileUpdate {
  QString field;  // username, nickname, signature, bio_url, bio_email
  QString value;  // trimmed
};
QList<ProfileUpdate> buildProfileUpdates(const Account &account, const ProfileForm &form, qint64 nowMs);
json::object profileBatchBody(const QList<ProfileUpdate> &updates);

// The failure text of a profile batch reply, or nullopt when every field was applied.
// A reply fails when `failed_count` is above 0 or when any `results` entry is not marked
// successful.
std::optional<QString> profileBatchFailure(const json::object &reply);

}  // namespace account_rules
