#pragma once

#include <QtQml/qqmlregistration.h>
#include <QJSEngine>
#include <QQmlEngine>
#include <QVariantList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/message.h"
#include "core/models/translation_settings.h"
#include "core/services/translation_service.h"

class SettingsProvider;
class WindowRuntime;

// The rules of a text bubble's translation, pure so they can be tested alone.
namespace message_translation {

// The conversation's receive-side choices that decide whether and how a bubble translates.
// Skipped when the target is exactly "zh-CN", the skip-Chinese policy is on and the text
// holds at least one CJK unified ideograph (U+4E00..U+9FFF).
bool isSkippedByPolicy(const TranslationSettings &settings, const QString &content);
// Received text of the text kind, not blank, receive translation and group auto-translate
// on, not skipped.
bool shouldAutoTranslate(const TranslationSettings &settings, const Message &message);
// The "no translation needed" chip: a received text that automatic translation would have
// translated had the skip-Chinese policy not skipped it. Own messages and texts nobody asked
// to translate show no chip.
bool showsSkippedChip(const TranslationSettings &settings, const Message &message);
// What an automatic translation was started for: the message id and content, the
// receive translator and languages and the three switches, joined with "|".
QString autoTranslationFingerprint(const TranslationSettings &settings, const Message &message);
// The display name of a provider tag (trimmed, case-insensitive); any other tag unchanged.
QString providerLabel(const QString &tag);
bool isFallbackProvider(const QString &tag);

}  // namespace message_translation

// The translation of one text row: when it is asked for (automatically once per
// fingerprint, or by the operator), the latest result and failure, and everything the
// translation card, the error card, the button and the "no translation needed" pill show.
// Owned by the row's MessageRowState, so it lives as long as the row; the settings are the
// conversation's effective translation settings in the window's SettingsProvider, and the
// translation goes through the window's TranslationService (which caches and de-duplicates).
class MessageTranslationState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("reached through MessageRowState.translation")
  Q_PROPERTY(bool enabled READ enabled NOTIFY changed FINAL)             // receive translation on
  Q_PROPERTY(bool mayTranslate READ mayTranslate NOTIFY changed FINAL)
  Q_PROPERTY(bool translating READ translating NOTIFY changed FINAL)
  Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed FINAL)
  Q_PROPERTY(bool resultShown READ resultShown NOTIFY changed FINAL)
  Q_PROPERTY(bool buttonShown READ buttonShown NOTIFY changed FINAL)
  Q_PROPERTY(bool skippedShown READ skippedShown NOTIFY changed FINAL)
  Q_PROPERTY(bool errorShown READ errorShown NOTIFY changed FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed FINAL)
  Q_PROPERTY(QString translatedText READ translatedText NOTIFY changed FINAL)
  Q_PROPERTY(QString providerLabel READ providerLabel NOTIFY changed FINAL)
  Q_PROPERTY(QString metaText READ metaText NOTIFY changed FINAL)  // "英语 → 简体中文 · 09:07:05"
  Q_PROPERTY(bool fallbackShown READ fallbackShown NOTIFY changed FINAL)
  Q_PROPERTY(bool hideChipShown READ hideChipShown NOTIFY changed FINAL)
  Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed FINAL)
  // "progress", "refresh", "translate" or "arrow_up"
  Q_PROPERTY(QString buttonIcon READ buttonIcon NOTIFY changed FINAL)
  Q_PROPERTY(QString hintText READ hintText NOTIFY changed FINAL)
  Q_PROPERTY(QString retryLabel READ retryLabel NOTIFY changed FINAL)
  Q_PROPERTY(bool own READ own NOTIFY changed FINAL)
  // How many requests this row has started (automatic or asked for).
  Q_PROPERTY(int requestCount READ requestCount NOTIFY changed FINAL)

 public:
  explicit MessageTranslationState(QObject *parent = nullptr);
  ~MessageTranslationState() override;

  // The row's message and conversation. Another message (id, content, type or side) or
  // another conversation starts afresh: everything is cleared and a running request's
  // answer is dropped; then the automatic rule is checked after the current event.
  void setContext(const Message &message, const QString &conversationId);
  // Settings given by the host instead of the conversation's effective ones (none: those).
  void setSettingsOverride(const std::optional<TranslationSettings> &settings);

  bool enabled() const { return _settings.receiveEnabled; }
  bool mayTranslate() const;
  bool translating() const { return _translating; }
  bool hasResult() const { return _result.has_value(); }
  bool unchanged() const;
  bool resultShown() const { return _showTranslation && _result && !unchanged(); }
  bool buttonShown() const;
  bool skippedShown() const {
    return buttonShown() && !mayTranslate() && message_translation::showsSkippedChip(_settings, _message);
  }
  // A failure of the text shows its card; an unreachable translator shows none here (the
  // chat pane says it once for every bubble) and leaves the bubble its retry button.
  bool errorShown() const { return _error.has_value() && !_errorUnreachable; }
  QString errorText() const { return _error.value_or(QString()); }
  QString translatedText() const { return _result ? _result->translatedText : QString(); }
  QString providerLabel() const;
  QString metaText() const;
  bool fallbackShown() const;
  bool hideChipShown() const { return mayTranslate(); }
  QString buttonLabel() const;
  QString buttonIcon() const;
  QString hintText() const;
  QString retryLabel() const;
  bool own() const { return _message->isMe; }
  int requestCount() const { return _requestCount; }
  const TranslationSettings &settings() const { return _settings; }

  // The button and the "收起" chip: show or hide a stored translation, or ask for one.
  Q_INVOKABLE void toggle() { toggleOrTranslate(false); }
  // The error card's Retry: asks again unless a request runs.
  Q_INVOKABLE void retry();
  // Copies the translated text, with a toast either way.
  Q_INVOKABLE void copyTranslatedContent();

  void toggleOrTranslate(bool force);
  // The language changed: the texts above are announced again in the new one.
  void retranslate();

  // Previews only: `message` under `settings` with a stored result or failure, asking
  // nothing.
  void showSample(const Message &message, const TranslationSettings &settings,
                  std::optional<TranslationResult> result, std::optional<QString> error, bool expanded,
                  bool translating = false);

 signals:
  void changed();

 private:
  WindowRuntime *runtime() const;
  // Everything the properties above read, as last announced: `changed` goes out only when
  // one of them differs (a row given another message that shows no translation, or the
  // same settings again, rebinds nothing).
  struct Shown {
    QString errorText, translatedText, providerLabel, metaText, buttonLabel, buttonIcon, hintText, retryLabel;
    int requestCount = 0;
    bool enabled = false, mayTranslate = false, translating = false, hasResult = false, resultShown = false,
         buttonShown = false, skippedShown = false, errorShown = false, fallbackShown = false,
         hideChipShown = false, own = false;
    bool operator==(const Shown &) const = default;
  };
  Shown shown() const;
  void announce();
  Shown _shown;
  void connectSettings();
  void refreshSettings();
  void scheduleAutoTranslation();
  void autoTranslateIfNeeded();
  QCoro::Task<void> runTranslation(int serial);

  Message _message;
  QString _conversationId;
  std::optional<TranslationSettings> _override;
  TranslationSettings _settings;
  QPointer<SettingsProvider> _settingsProvider;
  QMetaObject::Connection _settingsConnection;

  std::optional<TranslationResult> _result;
  bool _showTranslation = false;
  bool _translating = false;
  std::optional<QString> _error;
  bool _errorUnreachable = false;  // _error is an unreachable translator
  std::optional<QString> _lastAutoFingerprint;
  int _serial = 0;
  int _requestCount = 0;
  bool _autoScheduled = false;
};

// The translation states of the "home-translation" preview: one row each of a shown
// result, a fallback result, a collapsed result, a failure, a running request and a text
// that needs no translation. Never made outside a preview.
class TranslationCardsSample : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit TranslationCardsSample(QObject *parent = nullptr) : QObject(parent) {}
  static TranslationCardsSample *create(QQmlEngine *, QJSEngine *);

  // [{text, own, state}] in the preview's order, their texts in the current language.
  // `language` is not read: QML passes the language so that its binding is evaluated again
  // when it changes.
  Q_INVOKABLE QVariantList rows(const QVariant &language);
};
