#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <map>

#include "core/models/chat_mapping_context.h"
#include "core/utils/avatar_utils.h"
#include "core/utils/shared_texts.h"

// A ChatMappingContext over fixed values, for tests of the chat mappings: fill the public
// maps, then map rows against it.
class FixedChatContext final : public ChatMappingContext {
 public:
  FixedChatContext() {
    media.apiOrigin = QStringLiteral("http://127.0.0.1:8787");
    media.apiVersion = QStringLiteral("v1");
  }

  std::map<QString, boost::json::object> metas;  // conversation id → meta
  QList<ChatUserProfile> profiles;                // in cache order; add through addProfile
  QHash<QString, QString> accountTikTokUids;      // account id → TikTok uid
  QHash<QString, bool> pins;                      // "account|conversation" → pinned
  qint64 now = 1'765'000'000'000LL;
  MediaUrlContext media;
  SharedTexts *texts = nullptr;  // set: the mappings share their repeated texts through it

  void addProfile(ChatUserProfileFields fields) {
    profiles.append(ChatUserProfile(std::move(fields)));
    if (!_byUid.contains(profiles.last()->uid)) _byUid.insert(profiles.last()->uid, profiles.size() - 1);
  }

  const boost::json::object *conversationMeta(const QString &conversationId) const override {
    const auto it = metas.find(conversationId);
    return it == metas.end() ? nullptr : &it->second;
  }
  std::optional<ChatUserProfile> profileByUid(const QString &uid) const override {
    const auto it = _byUid.constFind(uid.trimmed());
    if (it == _byUid.cend()) return std::nullopt;
    return profiles.at(*it);
  }
  std::optional<ChatUserProfile> profileBySecUid(const QString &secUid) const override {
    for (const ChatUserProfile &p : profiles) {
      if (!secUid.trimmed().isEmpty() && p->secUid.trimmed() == secUid.trimmed()) return p;
    }
    return std::nullopt;
  }
  QString tiktokUidForAccount(const QString &accountId) const override {
    return accountTikTokUids.value(accountId.trimmed()).trimmed();
  }
  std::optional<bool> pinOverride(const QString &accountId, const QString &conversationId) const override {
    const QString key = accountId.trimmed() + QLatin1Char('|') + conversationId.trimmed();
    if (!pins.contains(key)) return std::nullopt;
    return pins.value(key);
  }
  qint64 nowMs() const override { return now; }
  const MediaUrlContext &mediaUrlContext() const override { return media; }
  SharedTexts *sharedTexts() const override { return texts; }

 private:
  QHash<QString, qsizetype> _byUid;  // first entry per uid
};
