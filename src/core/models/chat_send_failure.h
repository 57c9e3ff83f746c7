#pragma once

#include <QString>
#include <exception>
#include <optional>

class CSChatSendException;
class Message;

// How a failed chat send is shown and what the operator may do next. Pure rules: no state,
// the texts in the UI language.
//
// One text per failure (humanize): recipient-side refusals and cooldowns show the server's
// own words; content-risk texts get their "{{n}}" placeholders turned into the appeal
// action; known TikTok codes get a localised text; everything else shows the server's
// message and action, or the failure's own text cut to 180 UTF-16 units. Every text of a
// failure that carries a code starts with "[code] ".
namespace chat_send {

// The outcome of the send is open (no answer came, or the backend said unknown/pending):
// the row must not be sent again until someone checks.
bool isAmbiguous(const std::exception &failure);

// The ready-to-show text of any send failure.
QString humanize(const std::exception &failure);

// The localised text for a failure's code (or its filter/inbox reason); "" when none.
QString localizedError(const CSChatSendException &failure);

// "[code] " in front of `text` when the code is above 0 and the text does not start with it.
QString prefixCode(const QString &text, std::optional<qint64> code);

// At most `n` UTF-16 units; a longer text is cut (never between the halves of a surrogate
// pair) and "..." appended.
QString truncateForDisplay(const QString &text, int n);

// The chat pane may offer "check delivery" for this row: an own pending or unknown row, or
// an own failed row sent under a client UUID whose failure is not a recipient-side or
// content refusal that a check cannot change.
bool canReconcile(const Message &message);

// The picture's MIME type from its file name (png, webp, gif; anything else jpeg).
QString imageMimeType(const QString &fileName);

}  // namespace chat_send
