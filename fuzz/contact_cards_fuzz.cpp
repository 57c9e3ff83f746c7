// Fuzz entry for the contact cards: one input is any byte string, taken as an answer of the
// card endpoint (the GET or PUT reply, or a conflict's `latest`), read as the panel reads it;
// the card read is turned into its draft and the save body made from it. Nothing may crash,
// hang or read out of bounds.
#include <QByteArray>
#include <QString>
#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/json/json.h"
#include "core/models/conversation_contact_card.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  try {
    const std::optional<json::value> parsed = json::tryParse(bytes);
    if (!parsed) return 0;
    const ConversationContactCard card = ConversationContactCard::fromJson(&*parsed);
    (void)contact_card::saveBody(QStringLiteral("1001"), card.version, card.toDraft());
    if (const json::object *reply = json::asObject(&*parsed)) {
      for (const json::object *o : {reply, json::asObject(json::find(*reply, "data")),
                                    json::asObject(json::find(*reply, "latest"))}) {
        if (!o) continue;
        const ConversationContactCardResponse r = ConversationContactCardResponse::fromJson(*o);
        (void)contact_card::saveBody(QStringLiteral("1001"), r.card.version, r.card.toDraft());
      }
    }
  } catch (const std::exception &) {
    // A reader may refuse an input; it must not crash on it.
  }
  return 0;
}
