#pragma once

#include <QPointer>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/l10n/translations.h"
#include "core/models/app_settings.h"
#include "core/models/translation_settings.h"
#include "core/services/translation_service.h"

// Translate-before-send, shared by every surface that sends an operator's text (the composer,
// the quick replies): whether the conversation's settings ask for a translation, the
// translation itself, the rule that keeps untranslated Chinese from going out, the provider
// labels and the wording of translation and send failures.
//
// prepareOutgoing() never throws: a translation failure is part of its answer. The caller
// checks its own liveness after awaiting it.
namespace outgoing {

// "google-fallback" → "Google (fallback)", "baidu" → "百度", ...; any other tag unchanged.
QString providerLabel(const QString &tag);
// The provider tag says another provider answered in place of the chosen one.
bool isFallbackProvider(const QString &tag);
// Holds a CJK unified ideograph (U+4E00 … U+9FFF).
bool containsChinese(const QString &text);

// The composer's translation failure text: the failure's text, trimmed; a blank one reads
// as the network or the service being unavailable.
QString translationErrorText(const QString &failureText);
// The quick replies' readable reason: the failure's text without its first
// "TranslationException: " and then its first "Exception: ", trimmed.
QString readableTranslationReason(const QString &failureText);
QString emptyResultText();

// The refusal says the TikTok account may not send or receive messages at all.
bool isAccountBanText(const QString &text);
// The refusal is about the content (community guidelines, risk control), not the account.
bool isContentRiskText(const QString &text);
// The failure of a send as the composer shows it: a leading "[code] " kept once (or made
// from `code` when it is above 0), digits-in-double-braces placeholders read as "Appeal",
// "Please try again later." for an empty text.
QString sendFailureText(const QString &failureText, int code);

// Translation is asked for: the send direction is on, outgoing messages are to be
// translated, and the operator may use translation.
bool wantsTranslation(const TranslationSettings &settings, bool canUseTranslation);

struct OutgoingRequest {
  TranslationSettings settings;
  TranslationRuntimeConfig config;
  bool canUseTranslation = false;
  QString text;  // trimmed by prepareOutgoing()
};

struct PreparedOutgoing {
  enum class Outcome {
    empty,       // nothing to send (blank text)
    unchanged,   // no translation asked for: the typed text goes out
    translated,  // the translation goes out
    fellBack,    // the translation failed: the typed text goes out
    blocked,     // the translation failed and the typed text holds Chinese: nothing goes out
  };
  Outcome outcome = Outcome::empty;
  QString text;                                // what is sent (trimmed); empty when blocked or empty
  std::optional<TranslationResult> translation;  // when translated
  QString failureText;                         // the failure's text form when fellBack or blocked

  bool sends() const { return outcome == Outcome::unchanged || outcome == Outcome::translated || outcome == Outcome::fellBack; }
};

// Translates the text with the send-direction languages and translator when the settings ask
// for it (or always with `force`, the composer's manual translation). An empty result counts
// as a failure. Without a service a requested translation fails.
QCoro::Task<PreparedOutgoing> prepareOutgoing(QPointer<TranslationService> service, OutgoingRequest request,
                                              bool force = false);

}  // namespace outgoing
