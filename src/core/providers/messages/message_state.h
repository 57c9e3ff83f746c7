#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/json/json.h"

// The shared state of the chat core: one per window, owned by MessageProvider and handed to
// its parts by reference. Parts read and write it directly; none keeps a copy.
//
// Revision counters guard asynchronous work: a coroutine captures the ones it depends on
// before its first co_await and, after every co_await, stops without storing or notifying
// when one of them moved or `disposed` is set.
//   authRevision       only grows; every operator switch
//   listLoadRevision   only grows; every list load and every operator switch
//   selectionRevision  grows when another conversation becomes selected; an operator
//                      switch sets it back to 0
//
// Everything below "per operator" belongs to the signed-in operator and is emptied by the
// operator switch (clearForOperatorSwitch); nothing of one operator is readable once
// another has signed in. What survives a switch is listed with its reason.
struct MessageState {
  // ---- lifecycle --------------------------------------------------------------------
  bool disposed = false;
  QString authUserId;  // as given to syncAuthContext, untrimmed; "" when signed out
  quint64 authRevision = 0;
  quint64 listLoadRevision = 0;
  quint64 selectionRevision = 0;

  // ---- runtime configuration (reloaded after a switch) -------------------------------
  bool externalHistoryFallbackEnabled = false;
  bool runtimeConfigLoaded = false;
  std::optional<qint64> runtimeConfigLoadedAtMs;

  // ---- per operator -------------------------------------------------------------------
  bool isLoading = false;
  std::optional<QString> lastError;
  // Managed accounts the backend unbound from this operator.
  QSet<QString> unboundAccountIds;
  // Relationship panel caches by account id (summaries) and page key (member pages).
  QHash<QString, json::object> relationshipSummaries;
  QSet<QString> relationshipSummaryLoading;
  QHash<QString, QString> relationshipSummaryErrors;
  QHash<QString, json::object> relationshipPages;
  QSet<QString> relationshipPagesLoading;
  QHash<QString, QString> relationshipPageErrors;

};
