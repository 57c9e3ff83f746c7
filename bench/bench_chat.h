#pragma once

// Chat set-ups the benchmarks share.
#include <QList>
#include <QString>
#include <utility>

#include "core/models/conversation_mapping.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_list_model.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/message_list_model.h"
#include "devbackend/demo_data.h"

namespace bench {

// Every conversation the stand-in holds for the account made known to the window, as after
// scrolling its whole list, and the list and open-conversation models brought up to date.
// Returns how many conversations the window knows for the account.
inline qsizetype knowEveryConversation(MessageProvider &messages, devbackend::DemoData &demo, qint64 accountNumber) {
  const QString account = QString::number(accountNumber);
  MessageState &state = messages.mutableState();
  QList<Conversation> all;
  for (const devbackend::DemoConversation &c : demo.conversations(accountNumber)) {
    auto [row, meta] = conversation_mapping::mapConversationRow(c.toJson(), account, messages.mappingContext());
    state.records.record(row->id).keepMeta(ConversationStore::keptMetaKeys(meta));
    all.append(row);
  }
  ConversationStore::sortConversationsInPlace(all);
  state.accountConversations.insert(account, all);
  messages.store().refreshVisibleConversationSnapshotForAccount(account);
  messages.notifyListeners();
  messages.conversationModel()->flush();
  messages.messageModel()->flush();
  return all.size();
}

}  // namespace bench
