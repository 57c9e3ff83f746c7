#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>

#include "core/models/conversation_contact_card.h"

// How the card editor holds, writes back and compares custom field values.
//
// Held values (one JSON value per custom field key, whatever the field is visible or not):
//   text, textarea, number -> the text, trimmed
//   single_select          -> the chosen value, trimmed
//   multi_select           -> a list of texts, trimmed, blanks dropped
//   datetime               -> the moment as a UTC ISO 8601 text with "Z", or null
//   boolean                -> a flag, read tolerantly ("true", 1, "yes" are on)
//   any other type         -> the value exactly as the backend sent it
// Writing back covers the visible and enabled custom fields only, in layout order; a value
// of a type this client does not know goes back unchanged (absent stays absent).
namespace contact_card_draft {

// The held values of a card's custom fields (the custom definitions, in order).
boost::json::object heldCustomValues(const boost::json::object &cardValues,
                                     const QList<ConversationContactCardFieldDefinition> &definitions);
// The draft's custom values from the held ones.
boost::json::object customDraft(const boost::json::object &held,
                                const QList<ConversationContactCardFieldDefinition> &definitions);
// Whether two custom value maps say the same for the visible and enabled custom fields:
// lists element by element, moments as instants, flags by the tolerant reader, anything else
// by its trimmed text form (so the number 42 equals the text "42").
bool customValuesEqual(const boost::json::object &a, const boost::json::object &b,
                       const QList<ConversationContactCardFieldDefinition> &definitions);
// Whether two drafts hold the same card (texts exactly, moments as instants, custom values as
// above).
bool draftsEqual(const ConversationContactCardDraft &a, const ConversationContactCardDraft &b,
                 const QList<ConversationContactCardFieldDefinition> &definitions);

// The age as typed: trimmed; empty or not a decimal integer ("28.5", "2a") gives none.
std::optional<qint64> parseAge(const QString &text);
// Trimmed texts, blanks dropped, order kept.
QStringList normalizeTexts(const QStringList &values);
QStringList normalizeTexts(const boost::json::value *list);

}  // namespace contact_card_draft
