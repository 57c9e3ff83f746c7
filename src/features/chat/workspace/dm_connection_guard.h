#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "core/json/json.h"

// The DM connection guard of the chat workspace: one decision, for one account, about
// whether the operator may send now, which banner explains the line's state, which repair
// actions it offers (refresh the DM authorization, retry the connection) and what the
// disabled composer says. A pure function of the account's DM line status map (as the DM
// line holder publishes it), whether an authorization refresh of that account runs, and,
// for the screens that care, the account's own state. Nothing is kept between calls; the
// texts come in the UI language.
//
// Keyword tests read free text from the backend. They are substring tests, except that
// "connected" (and the other English connected phrases) must stand as a word: a line that
// reports "disconnected" must never read as connected.
namespace dm_guard {

// The colour family of a banner; the QML side maps it onto the theme.
enum class Tone { info, success, warning, error };
QString toneName(Tone tone);

struct GuardState {
  QString status;  // the guard's status key ("connected", "pending", "line1_failed", ...)
  QString title;
  QString detail;
  QString icon;  // a symbolic icon name (Material naming)
  Tone tone = Tone::success;
  bool canSend = false;
  bool showBanner = false;
  bool showRefreshButton = false;
  bool showRetryButton = false;
  QString composerHint;

  bool operator==(const GuardState &) const = default;
  // For QML: every field by name, the tone as its name.
  QVariantMap toVariantMap() const;
};

// The account's own state, for the screens that pass it.
struct AccountState {
  QString status;  // "on", "off", "expired", "arrears", "ban", ...
  bool isLoggedIn = false;
};

GuardState connectedGuard();
GuardState managedGuard();

// The guard of an account. `statusMap` is absent when the window knows nothing of the line.
GuardState resolve(const json::object *statusMap, bool refreshing, const std::optional<AccountState> &account);
// The guard of a line run by the commercial provider ("Line 1").
GuardState resolveLine1(const json::object &statusMap);
// One status key from the map (possibly empty).
QString normalizeStatus(const json::object *statusMap);

QString friendlyDetailText(const QString &text);
QString mergeReasonAndMessage(const QString &reason, const QString &message);
// `second` leads; `first` follows in brackets; equal or empty parts are not repeated.
QString joinLocalized(const QString &first, const QString &second);
// Why an account in an abnormal state cannot use DM.
QString blockedDMHint(const AccountState &account);

// The keyword tests, each over the lower-cased text.
bool containsAnyKeyword(const QString &text, const QStringList &keywords);
bool looksLikeProxyIssueText(const QString &text);
bool looksLikeHeartbeatOnlyDirectText(const QString &text);
bool looksLikeFailedText(const QString &text);
bool looksLikeDisconnectedText(const QString &text);
bool looksLikePendingText(const QString &text);
bool looksLikeConnectingText(const QString &text);
bool looksLikeDirectFallbackText(const QString &text);
bool looksLikeConnectedText(const QString &text);


}  // namespace dm_guard
