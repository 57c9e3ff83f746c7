/*
 * Decides whether a chat text gets translated, runs the request and derives from its state what
 * the row displays. A new message or changed settings refresh the effective settings and queue one
 * deferred check, which may start a request through toggleOrTranslate(); the operator's actions
 * reach the same method. The request runs as a coroutine that carries the value _serial had at its
 * start, and its answer counts only while that value is still current. State changes end in
 * announce(), which compares a snapshot of the displayed values and signals only a real
 * difference.
 */
#include "features/chat/message_rows/message_translation.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include "core/providers/settings_provider.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

namespace message_translation {

namespace {
QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// One ideograph is enough, so a mixed text such as "OK 好的" counts, and so does Japanese written
// with kanji, while kana alone does not. The test looks at single UTF-16 units, so ideographs
// stored as surrogate pairs do not match.
bool hasCjkIdeograph(const QString &text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
  return false;
}
}  // namespace

bool isSkippedByPolicy(const TranslationSettings &settings, const QString &content) {
  return settings.skipChineseTranslation && settings.receiveTargetLanguage == QLatin1String("zh-CN") &&
         hasCjkIdeograph(content);
}

bool shouldAutoTranslate(const TranslationSettings &settings, const Message &message) {
  return settings.receiveEnabled && settings.groupAutoTranslate && !message->isMe &&
         message.semanticDisplayType() == MessageType::text && !message->content.trimmed().isEmpty() &&
         !isSkippedByPolicy(settings, message->content);
}

// The conditions are those of shouldAutoTranslate() with only the last one reversed, so the two
// are never true for the same text and settings. Change them together, or a text could be
// translated and marked as skipped at once.
bool showsSkippedChip(const TranslationSettings &settings, const Message &message) {
  return settings.receiveEnabled && settings.groupAutoTranslate && !message->isMe &&
         message.semanticDisplayType() == MessageType::text && !message->content.trimmed().isEmpty() &&
         isSkippedByPolicy(settings, message->content);
}

// Only ever compared for equality, never taken apart. A setting that should make an automatic
// translation run again has to be in this list. The switch for outgoing messages is not needed, as
// automatic translation leaves own messages alone.
QString autoTranslationFingerprint(const TranslationSettings &settings, const Message &message) {
  return QStringList{message->id,
                     message->content,
                     settings.receiveTranslator,
                     settings.receiveSourceLanguage,
                     settings.receiveTargetLanguage,
                     flag(settings.receiveEnabled),
                     flag(settings.groupAutoTranslate),
                     flag(settings.skipChineseTranslation)}
      .join(QLatin1Char('|'));
}

QString providerLabel(const QString &tag) {
  const QString key = tag.trimmed().toLower();
  struct Label {
    const char *tag;
    const char *text;
  };
  // Tags are compared whole, so the order of the entries does not matter. QT_TRANSLATE_NOOP only
  // marks a text for the translation tools, because the translate() call below gets a variable
  // they cannot read; the unmarked brand names come back from translate() as they are.
  static constexpr Label labels[] = {{"ai-fallback", QT_TRANSLATE_NOOP("MessageTranslation", "AI（已兜底）")},
                                     {"ai", "AI"},
                                     {"google-fallback", QT_TRANSLATE_NOOP("MessageTranslation", "Google（兜底）")},
                                     {"google", "Google"},
                                     {"baidu", QT_TRANSLATE_NOOP("MessageTranslation", "百度")},
                                     {"youdao", QT_TRANSLATE_NOOP("MessageTranslation", "有道")},
                                     {"deepl", "DeepL"}};
  for (const Label &label : labels)
    if (key == QLatin1String(label.tag)) return QCoreApplication::translate("MessageTranslation", label.text);
  return tag;
}

// Looks for the word anywhere in the tag, so a fallback tag absent from the table above is still
// recognised, although its label is then the raw tag.
bool isFallbackProvider(const QString &tag) { return tag.toLower().contains(QLatin1String("fallback")); }

}  // namespace message_translation

namespace mt = message_translation;

MessageTranslationState::MessageTranslationState(QObject *parent) : QObject(parent) {
  // Nothing is translated until a settings holder says so.
  _settings.receiveEnabled = false;
}

MessageTranslationState::~MessageTranslationState() = default;

// Starts with this object and climbs through its parents until one yields a runtime. The answer is
// looked up anew on each call and may be null, for instance for a state without such an ancestor,
// so callers have to check it.
WindowRuntime *MessageTranslationState::runtime() const {
  for (const QObject *o = this; o; o = o->parent())
    if (WindowRuntime *r = WindowRuntime::fromObject(o)) return r;
  return nullptr;
}

// A property that notifies through changed() has to be copied here as well: announce() compares
// only this snapshot, and a value left out could change without QML hearing of it.
MessageTranslationState::Shown MessageTranslationState::shown() const {
  Shown s;
  s.errorText = errorText();
  s.translatedText = translatedText();
  s.providerLabel = providerLabel();
  s.metaText = metaText();
  s.buttonLabel = buttonLabel();
  s.buttonIcon = buttonIcon();
  s.hintText = hintText();
  s.retryLabel = retryLabel();
  s.requestCount = _requestCount;
  s.enabled = enabled();
  s.mayTranslate = mayTranslate();
  s.translating = _translating;
  s.hasResult = hasResult();
  s.resultShown = resultShown();
  s.buttonShown = buttonShown();
  s.skippedShown = skippedShown();
  s.errorShown = errorShown();
  s.fallbackShown = fallbackShown();
  s.hideChipShown = hideChipShown();
  s.own = own();
  return s;
}

void MessageTranslationState::announce() {
  Shown now = shown();
  if (now == _shown) return;
  // Stored before the signal goes out, so a handler that leads back into announce() compares with
  // the current values and does not signal the same change again.
  _shown = std::move(now);
  emit changed();
}

void MessageTranslationState::setContext(const Message &message, const QString &conversationId) {
  const bool other = _message->id != message->id || _message->content != message->content ||
                     _message->type != message->type || _message->isMe != message->isMe ||
                     _conversationId != conversationId;
  // Taken over even when the comparison finds no difference, since other fields may have changed.
  // A text that only gets a new status therefore keeps its translation.
  _message = message;
  if (other) {
    _conversationId = conversationId;
    _result.reset();
    _showTranslation = false;
    _translating = false;
    _error.reset();
    _errorUnreachable = false;
    _lastAutoFingerprint.reset();
    // Makes a request that is still running fail its serial check, so the old text's translation
    // cannot land on the new message. All of this clearing comes before refreshSettings(), which
    // looks settings up by _conversationId and announces: QML then sees the new message and its
    // empty state in one step.
    ++_serial;
  }
  connectSettings();
  refreshSettings();
  if (other) scheduleAutoTranslation();
}

void MessageTranslationState::retranslate() { announce(); }

void MessageTranslationState::setSettingsOverride(const std::optional<TranslationSettings> &settings) {
  _override = settings;
  refreshSettings();
  scheduleAutoTranslation();
}

// Called with each context, because an earlier call may have found no runtime or provider. Once a
// provider is held the method returns at once, which keeps the connection single; if the provider
// is destroyed the QPointer turns null and the next context connects again.
void MessageTranslationState::connectSettings() {
  if (_settingsProvider) return;
  WindowRuntime *rt = runtime();
  SettingsProvider *provider = rt ? rt->find<SettingsProvider>() : nullptr;
  if (!provider) return;
  _settingsProvider = provider;
  _settingsConnection = connect(provider, &SettingsProvider::changed, this, [this] {
    refreshSettings();
    scheduleAutoTranslation();
  });
}

// The host's override wins over the provider's settings for this conversation; with neither,
// translation is off. That last branch starts from fresh settings so that nothing stays behind
// from a provider that has gone.
void MessageTranslationState::refreshSettings() {
  if (_override) {
    _settings = *_override;
  } else if (_settingsProvider) {
    _settings = _settingsProvider->getEffectiveTranslationSettings(_conversationId);
  } else {
    _settings = TranslationSettings();
    _settings.receiveEnabled = false;
  }
  announce();
}

void MessageTranslationState::scheduleAutoTranslation() {
  // Several changes within one event lead to a single check, which reads the message and settings
  // as they are when the timer fires. A row reused for three messages in a row thus asks for the
  // last one only.
  if (_autoScheduled) return;
  _autoScheduled = true;
  // After the current event, and only while the row still exists (the timer dies with it).
  QTimer::singleShot(0, this, [this] {
    _autoScheduled = false;
    autoTranslateIfNeeded();
  });
}

void MessageTranslationState::autoTranslateIfNeeded() {
  if (!mt::shouldAutoTranslate(_settings, _message)) return;
  const QString fingerprint = mt::autoTranslationFingerprint(_settings, _message);
  // Holds across switching as well: turn automatic translation off and on again, and the off state
  // returns at the first test without touching the stored fingerprint, so the on state finds it
  // equal and sends nothing.
  if (_lastAutoFingerprint == fingerprint) return;
  // Kept before the outcome is known: a failed automatic translation is not repeated by
  // itself; the operator retries.
  _lastAutoFingerprint = fingerprint;
  toggleOrTranslate(true);
}

bool MessageTranslationState::mayTranslate() const {
  return _settings.receiveEnabled && (!_message->isMe || _settings.translateOutgoingMessages) &&
         !_message->content.trimmed().isEmpty() && !mt::isSkippedByPolicy(_settings, _message->content);
}

// True when the translation merely repeats the text, such as "OK" for " OK ". Such a result shows
// neither card nor button. A blank translation does not count as a repeat.
bool MessageTranslationState::unchanged() const {
  if (!_result) return false;
  const QString translated = _result->translatedText.trimmed();
  return !translated.isEmpty() && translated == _message->content.trimmed();
}

// The button gives way to an expanded translation. It stays for a text not yet translated, for a
// collapsed result and after a failure, where it serves as the retry.
bool MessageTranslationState::buttonShown() const {
  return _settings.receiveEnabled && !unchanged() && !(resultShown() && !_error);
}

void MessageTranslationState::retry() {
  if (_translating) return;
  toggleOrTranslate(true);
}

// Without force, a stored result is only shown or hidden, unless the last attempt failed; then
// this asks again. With force it always asks. There is no guard against a running request here: a
// second one raises _serial and the first answer is dropped.
void MessageTranslationState::toggleOrTranslate(bool force) {
  if (_result && !force && !_error) {
    _showTranslation = !_showTranslation;
    announce();
    return;
  }
  if (_message->content.trimmed().isEmpty()) return;
  const int serial = ++_serial;
  ++_requestCount;
  _translating = true;
  _error.reset();
  _errorUnreachable = false;
  // A forced request hides the old translation but keeps it in _result, so it is still there if
  // the new attempt fails.
  if (force) _showTranslation = false;
  announce();
  runDetached(runTranslation(serial), QStringLiteral("message translation"));
}

QCoro::Task<void> MessageTranslationState::runTranslation(int serial) {
  QPointer<MessageTranslationState> self(this);
  WindowRuntime *rt = runtime();
  // Without a window there is no service to ask. The state leaves "translating" with no error
  // recorded, so the button offers the translation again.
  if (!rt) {
    _translating = false;
    announce();
    co_return;
  }
  TranslationService &service = rt->service<TranslationService>();
  const TranslationRuntimeConfig config =
      _settingsProvider ? _settingsProvider->translationRuntimeConfig() : TranslationRuntimeConfig{};
  // The settings and text are copied before the wait, so a change made meanwhile cannot alter the
  // running request.
  const TranslationSettings settings = _settings;
  const QString text = _message->content;
  std::optional<TranslationResult> result;
  QString failure;
  bool unreachable = false;
  try {
    result = co_await service.translate(config, settings.receiveSourceLanguage, settings.receiveTargetLanguage, text,
                                        settings.receiveTranslator);
  } catch (const TranslationException &e) {
    failure = e.toString();
    unreachable = e.isUnreachable();
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  // A row that went, or a newer request or another message, owns the state now.
  if (!self || serial != _serial) co_return;
  if (result) {
    _result = std::move(result);
    _showTranslation = true;
  } else {
    _error = failure.trimmed().isEmpty() ? tr("翻译失败") : failure;
    _errorUnreachable = unreachable;
  }
  _translating = false;
  announce();
}

QString MessageTranslationState::providerLabel() const {
  return _result ? mt::providerLabel(_result->provider) : QString();
}

QString MessageTranslationState::metaText() const {
  if (!_result) return {};
  return TranslationLanguage::labelOf(_result->sourceLanguage) + QStringLiteral(" → ") +
         TranslationLanguage::labelOf(_result->targetLanguage) + QStringLiteral(" · ") +
         _result->createdAt.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

bool MessageTranslationState::fallbackShown() const { return _result && mt::isFallbackProvider(_result->provider); }

// A failed retry leaves both _result and _error set, so the error has to be tested before the
// result; otherwise the button would offer the old translation instead of a retry. buttonIcon()
// and hintText() rely on the same order.
QString MessageTranslationState::buttonLabel() const {
  if (_translating) return tr("翻译中");
  if (_error) return tr("重试翻译");
  if (!_result) return tr("翻译");
  if (_showTranslation) return tr("收起译文");
  return tr("查看译文");
}

QString MessageTranslationState::buttonIcon() const {
  if (_translating) return QStringLiteral("progress");
  if (_error) return QStringLiteral("refresh");
  if (_result && _showTranslation) return QStringLiteral("arrow_up");
  return QStringLiteral("translate");
}

QString MessageTranslationState::hintText() const {
  // The hint follows the state below a running request.
  if (_error) return tr("可重试");
  if (!_result) return tr("译为%1").arg(TranslationLanguage::labelOf(_settings.receiveTargetLanguage));
  if (_showTranslation) return tr("已展开");
  return tr("点击查看");
}

QString MessageTranslationState::retryLabel() const {
  return _translating ? tr("重试中") : tr("重试");
}

void MessageTranslationState::copyTranslatedContent() {
  // Reads the stored result whether or not it is expanded. With nothing to copy the clipboard is
  // left alone, and without a window the copy still happens, only without a toast.
  const QString text = translatedText().trimmed();
  WindowRuntime *rt = runtime();
  ToastHelper *toasts = rt ? &ToastHelper::of(*rt) : nullptr;
  if (text.isEmpty()) {
    if (toasts) toasts->warning(tr("当前暂无可复制译文"));
    return;
  }
  QGuiApplication::clipboard()->setText(text);
  if (toasts) toasts->success(tr("已复制译文"));
}

void MessageTranslationState::showSample(const Message &message, const TranslationSettings &settings,
                                         std::optional<TranslationResult> result, std::optional<QString> error,
                                         bool expanded, bool translating) {
  _message = message;
  // Kept as the override too, so a later refresh gives the same settings back. _settings is set
  // directly because refreshSettings() would announce a half-filled state.
  _override = settings;
  _settings = settings;
  _result = std::move(result);
  _error = std::move(error);
  _errorUnreachable = false;
  _showTranslation = expanded;
  _translating = translating;
  // Cuts off the answer of a request started earlier, which would otherwise overwrite the sample.
  ++_serial;
  announce();
}

TranslationCardsSample *TranslationCardsSample::create(QQmlEngine *, QJSEngine *) {
  auto *sample = new TranslationCardsSample;
  QJSEngine::setObjectOwnership(sample, QJSEngine::JavaScriptOwnership);
  return sample;
}

QVariantList TranslationCardsSample::rows(const QVariant &) {
  const QDateTime at(QDate(2026, 12, 15), QTime(9, 41, 27));
  auto message = [](const QString &id, const QString &text, bool own) {
    MessageFields f;
    f.id = id;
    f.type = MessageType::text;
    f.content = text;
    f.isMe = own;
    return Message(std::move(f));
  };
  auto result = [&](const QString &text, const QString &source, const QString &provider) {
    return TranslationResult{text, source, QStringLiteral("zh-CN"), provider, at};
  };
  // Default settings for each row. The last row shows its "no translation needed" pill only as
  // long as these defaults have receiving, group auto-translation and the skip policy on, with
  // zh-CN as the target.
  TranslationSettings settings;
  struct Row {
    QString text;
    bool own;
    std::optional<TranslationResult> result;
    std::optional<QString> error;
    bool expanded;
    bool translating;
  };
  const QList<Row> rows = {
      {QStringLiteral("Hi! Is the blue jacket still available in size M?"), false,
       result(QStringLiteral("你好！蓝色夹克还有 M 码吗？"), QStringLiteral("en"), QStringLiteral("google")), {}, true,
       false},
      {QStringLiteral("¿Cuándo llega mi pedido?"), false,
       result(QStringLiteral("我的订单什么时候到？"), QStringLiteral("es"), QStringLiteral("google-fallback")), {}, true,
       false},
      {QStringLiteral("Danke, alles angekommen!"), false,
       result(QStringLiteral("谢谢，全部收到了！"), QStringLiteral("de"), QStringLiteral("deepl")), {}, false, false},
      {QStringLiteral("Can I pay with PayPal?"), false, {},
       TranslationException(QStringLiteral("youdao"), TranslationService::youdaoErrorMessage(QStringLiteral("202")),
                           QStringLiteral("202"))
           .toString(), false, false},
      {QStringLiteral("Thank you so much"), false, {}, {}, false, true},
      {QStringLiteral("你好，请问今天能发货吗？"), false, {}, {}, false, false},
  };
  QVariantList out;
  int n = 0;
  for (const Row &row : rows) {
    // Having a parent keeps the state out of reach of QML's garbage collector while the returned
    // list is in use.
    auto *state = new MessageTranslationState(this);
    state->showSample(message(QString::number(++n), row.text, row.own), settings, row.result, row.error,
                      row.expanded, row.translating);
    out << QVariantMap{{QStringLiteral("text"), row.text},
                       {QStringLiteral("own"), row.own},
                       {QStringLiteral("state"), QVariant::fromValue<QObject *>(state)}};
  }
  return out;
}
