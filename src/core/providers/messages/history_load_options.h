#pragma once

#include <QString>
#include <optional>

// The options of one history load (HistoryLoader::loadMessages); an option not set keeps
// its default. A header of its own: the parts that ask for a load through the facade name
// the options without the loader.
struct HistoryLoadOptions {
  bool force = false;
  QString loadAccountId;
  std::optional<quint64> loadRevision;
  std::optional<quint64> selectionRevision;
  bool allowSiblingProbe = true;
  bool allowRemoteTikTokFallback = false;
  int autoRetryAttempt = 0;
  // False for the sibling probe's loads: they read the sibling's own history and leave
  // the account-level warm-ups to the load that probes.
  bool accountWarmups = true;
};
