#pragma once

#include <QString>

// What became of a text the composer sent. The composer decides from it what the field and
// the feedback card show; nothing on the way compares status names.
enum class SendOutcome {
  Sent,         // the backend took it
  Pending,      // submitted; TikTok has not confirmed it yet
  Unconfirmed,  // the outcome is not known; the row stays open in the conversation
  Failed,       // failed after its row joined the conversation: the failed row keeps the text
  NotSent,      // failed before any row was made: the text goes back to the field
  Refused,      // the send guard stopped it and already said why: the text goes back
};

struct SendResult {
  SendOutcome outcome = SendOutcome::Refused;
  // Why it failed, ready to show (Failed, NotSent); "" otherwise.
  QString reason;

  // The text is no longer anywhere but in the field: it goes back there.
  bool textReturned() const { return outcome == SendOutcome::NotSent || outcome == SendOutcome::Refused; }
};
