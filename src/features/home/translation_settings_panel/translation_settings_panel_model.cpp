/*
 * Backs the translation settings panel: it turns the stored translation settings into values the
 * view can bind to, and turns the view's edits into asynchronous writes through SettingsProvider.
 * attach() supplies the provider and the timer; until then the getters fall back to default values
 * and the writing actions return early. An edit goes from an invokable through a detached
 * coroutine to the provider, then to showSaved(), and the view re-reads its properties on
 * `changed`. Scope and conversation id decide together which settings are read and written.
 * Coroutines can outlive the panel, so they hold a QPointer to it and test that after an await
 * before touching members.
 */
#include "features/home/translation_settings_panel/translation_settings_panel_model.h"

#include <QCoreApplication>
#include <QSet>
#include <QTextBoundaryFinder>

#include "core/providers/settings_provider.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/dialog_helper.h"
#include "core/window/window_runtime.h"
#include "features/home/home_language.h"

namespace translation_panel {

namespace {
// Gives the free functions below a tr(). The macro's argument is the translation context, so
// changing it detaches these strings from their existing translations.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(translation_panel)
};
}  // namespace

// Ids are compared after trimming: " a", "a", "", "b" gives "a", "b". The labels, the enabled
// state and the apply action share this function, so their counts agree.
QStringList distinctIds(const QStringList &ids) {
  QStringList out;
  QSet<QString> seen;
  for (const QString &raw : ids) {
    const QString id = raw.trimmed();
    if (id.isEmpty() || seen.contains(id)) continue;
    seen.insert(id);
    out << id;
  }
  return out;
}

// The three credential-based translators report whether their keys are present; "ai" gets a fixed
// text with no check. Other ids fall through to the Google text, matching the default in
// translatorChoice().
QString translatorStatus(const QString &id, const TranslationRuntimeConfig &config) {
  if (id == QLatin1String("baidu"))
    return config.hasBaiduCredentials() ? Text::tr("已配置") : Text::tr("需配置 AppID+密钥");
  if (id == QLatin1String("youdao"))
    return config.hasYoudaoCredentials() ? Text::tr("已配置") : Text::tr("需配置 AppKey+密钥");
  if (id == QLatin1String("deepl"))
    return config.hasDeepLCredentials() ? Text::tr("已配置") : Text::tr("需配置 API Key");
  if (id == QLatin1String("ai")) return Text::tr("服务端用户 AI");
  return Text::tr("需可访问 Google");
}

QString translatorChoice(const QString &id) {
  return TranslationProviderOption::isSupported(id) ? id : QStringLiteral("google");
}

// `allowAuto` picks the list: the source choosers pass true, the target choosers false. A code
// missing from the chosen list yields its first entry, so both lists must be non-empty for first()
// to be valid.
QString languageChoice(const QString &code, bool allowAuto) {
  const QList<TranslationLanguage> &list =
      allowAuto ? TranslationLanguage::supported() : TranslationLanguage::targetLanguages();
  for (const TranslationLanguage &language : list)
    if (language.code == code) return code;
  return list.first().code;
}

// A disabled direction shows the "off" text in place of its translator, while its target language
// is still listed. Labels come from the settings as passed in, without the fallbacks that shown()
// applies.
QStringList applySummary(const TranslationSettings &s) {
  const QString off = Text::tr("关闭");
  return {Text::tr("接收: %1").arg(s.receiveEnabled ? TranslationProviderOption::labelOf(s.receiveTranslator) : off),
          Text::tr("接收目标: %1").arg(TranslationLanguage::labelOf(s.receiveTargetLanguage)),
          Text::tr("发送: %1").arg(s.sendEnabled ? TranslationProviderOption::labelOf(s.sendTranslator) : off),
          Text::tr("发送目标: %1").arg(TranslationLanguage::labelOf(s.sendTargetLanguage)),
          Text::tr("中文保护: %1").arg(s.blockChineseBeforeSend ? Text::tr("开启") : off)};
}

QString avatarCharacter(const QString &name) {
  if (name.isEmpty()) return QStringLiteral("?");
  // A visible character can span several UTF-16 units, as an emoji does, so left(1) could cut it
  // in half. left(1) remains as the fallback when the finder reports no boundary (-1).
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
  const qsizetype end = finder.toNextBoundary();
  return end > 0 ? name.left(end) : name.left(1);
}

// The bullet run has a fixed length, so it doesn't reveal how long the key is. "abcdefgh" (8
// characters) gives bullets alone; "abcdefghi" (9) gives bullets plus "fghi".
QString maskSecret(const QString &secret) {
  const QString value = secret.trimmed();
  if (value.isEmpty()) return {};
  const QString bullets = QStringLiteral("••••••");
  return value.size() > 8 ? bullets + value.right(4) : bullets;
}

}  // namespace translation_panel

namespace tp = translation_panel;

TranslationSettingsPanelModel::TranslationSettingsPanelModel(QObject *parent) : QObject(parent) {}

TranslationSettingsPanelModel::~TranslationSettingsPanelModel() = default;

void TranslationSettingsPanelModel::componentComplete() {
  // Runs once QML has set the initial properties. If no runtime is found, the model stays
  // unattached.
  if (WindowRuntime *runtime = WindowRuntime::fromObject(this)) attach(*runtime);
}

void TranslationSettingsPanelModel::attach(WindowRuntime &runtime) {
  // A second call is ignored, so an explicit attach() before componentComplete() keeps its runtime
  // and the signals aren't connected twice.
  if (_runtime) return;
  _runtime = &runtime;
  _settings = &runtime.service<SettingsProvider>();
  connect(_settings, &SettingsProvider::changed, this, &TranslationSettingsPanelModel::changed);
  // Labels and descriptions are built as translated strings here, so a language switch needs
  // `changed` to make the view read them again.
  followWindowLanguage(&runtime, this, [this] { emit changed(); });
  _savedTimer = runtime.clock().createTimer();
  _savedTimer->setSingleShot(true);
  _savedTimer->setInterval(kSavedVisibleMs);
  // Hides the pill but keeps `_savedMessage`.
  connect(_savedTimer.get(), &Timer::timeout, this, [this] {
    _savedVisible = false;
    emit changed();
  });
  // Bindings evaluated before this point saw default values; this makes them read the real
  // settings.
  emit changed();
}

void TranslationSettingsPanelModel::setConversation(const QVariant &conversation) {
  const QVariantMap map = conversation.toMap();
  // A null value, a non-map value and an empty map all count as no conversation.
  const bool has = conversation.isValid() && !conversation.isNull() && !map.isEmpty();
  _conversation = conversation;
  _hasConversation = has;
  _conversationId = has ? map.value(QStringLiteral("id")).toString() : QString();
  _conversationName = has ? map.value(QStringLiteral("userName")).toString() : QString();
  // Inputs without a conversation move the panel to the global scope for good (until the
  // operator chooses again).
  if (!has && _scope == TranslationSettingsScope::session) _scope = TranslationSettingsScope::global;
  // The properties are split between the two notify signals: `hasConversation` follows
  // inputsChanged, while the name, scope and shown settings follow `changed`. Both are needed.
  emit inputsChanged();
  emit changed();
}

void TranslationSettingsPanelModel::setConversationIds(const QStringList &ids) {
  if (_conversationIds == ids) return;
  // The list is kept as given; readers pass it through distinctIds().
  _conversationIds = ids;
  emit inputsChanged();
  emit changed();
}

// Reports scopeValue() rather than `_scope`, which starts as session and may still be that when
// there is no conversation; the view then gets "global".
QString TranslationSettingsPanelModel::effectiveScope() const {
  return scopeValue() == TranslationSettingsScope::global ? QStringLiteral("global") : QStringLiteral("session");
}

bool TranslationSettingsPanelModel::hasOverride() const {
  return _settings && _hasConversation && _settings->hasSessionTranslationOverride(_conversationId);
}

// The settings that edits and the apply action start from. Without a conversation the id is empty
// and scopeValue() is global.
TranslationSettings TranslationSettingsPanelModel::shownSettings() const {
  if (!_settings) return {};
  return _settings->getTranslationSettingsForScope(_hasConversation ? _conversationId : QString(), scopeValue());
}

// Translator and language values are mapped to entries the choosers offer, since a stored value
// may match none of them. The mapping affects this map alone; shownSettings() still returns what
// the provider gave.
QVariantMap TranslationSettingsPanelModel::shown() const {
  const TranslationSettings s = shownSettings();
  return {{QStringLiteral("receiveEnabled"), s.receiveEnabled},
          {QStringLiteral("receiveTranslator"), tp::translatorChoice(s.receiveTranslator)},
          {QStringLiteral("receiveSourceLanguage"), tp::languageChoice(s.receiveSourceLanguage, true)},
          {QStringLiteral("receiveTargetLanguage"), tp::languageChoice(s.receiveTargetLanguage, false)},
          {QStringLiteral("sendEnabled"), s.sendEnabled},
          {QStringLiteral("sendTranslator"), tp::translatorChoice(s.sendTranslator)},
          {QStringLiteral("sendSourceLanguage"), tp::languageChoice(s.sendSourceLanguage, true)},
          {QStringLiteral("sendTargetLanguage"), tp::languageChoice(s.sendTargetLanguage, false)},
          {QStringLiteral("skipChineseTranslation"), s.skipChineseTranslation},
          {QStringLiteral("blockChineseBeforeSend"), s.blockChineseBeforeSend},
          {QStringLiteral("translateOutgoingMessages"), s.translateOutgoingMessages}};
}

QString TranslationSettingsPanelModel::scopeDescription() const {
  if (scopeValue() == TranslationSettingsScope::global) return tr("作为所有会话的默认翻译配置，新会话会自动继承。");
  return hasOverride() ? tr("仅对当前会话生效，修改后会覆盖全局默认。")
                       : tr("当前会话正在继承全局默认，首次修改后会自动创建独立配置。");
}

QString TranslationSettingsPanelModel::overrideSummary() const {
  return hasOverride() ? tr("已启用会话独立配置") : tr("当前继承全局默认配置");
}

QString TranslationSettingsPanelModel::applyLabel() const {
  const int n = int(tp::distinctIds(_conversationIds).size());
  if (n <= 0) return tr("暂无会话");
  return tr("应用到 %1 个会话").arg(n);
}

// The status is part of the label, so the list is rebuilt from the current credentials when the
// view re-reads it after `changed`.
QVariantList TranslationSettingsPanelModel::translatorOptions() const {
  const TranslationRuntimeConfig config =
      _settings ? _settings->translationRuntimeConfig() : TranslationRuntimeConfig{};
  QVariantList list;
  for (const TranslationProviderOption &option : TranslationProviderOption::all())
    list << QVariantMap{{QStringLiteral("value"), option.id},
                        {QStringLiteral("label"),
                         option.localizedLabel() + QStringLiteral(" · ") + tp::translatorStatus(option.id, config)}};
  return list;
}

namespace {
QVariantList languageItems(const QList<TranslationLanguage> &list) {
  QVariantList items;
  for (const TranslationLanguage &language : list)
    items << QVariantMap{{QStringLiteral("value"), language.code},
                         {QStringLiteral("label"), language.localizedLabel()}};
  return items;
}
}  // namespace

QVariantList TranslationSettingsPanelModel::sourceLanguages() const {
  return languageItems(TranslationLanguage::supported());
}
QVariantList TranslationSettingsPanelModel::targetLanguages() const {
  return languageItems(TranslationLanguage::targetLanguages());
}

QVariantMap TranslationSettingsPanelModel::maskedKeys() const {
  const TranslationRuntimeConfig c = _settings ? _settings->translationRuntimeConfig() : TranslationRuntimeConfig{};
  return {{QStringLiteral("baiduAppId"), tp::maskSecret(c.baiduAppId)},
          {QStringLiteral("baiduSecretKey"), tp::maskSecret(c.baiduSecretKey)},
          {QStringLiteral("youdaoAppKey"), tp::maskSecret(c.youdaoAppKey)},
          {QStringLiteral("youdaoAppSecret"), tp::maskSecret(c.youdaoAppSecret)},
          {QStringLiteral("deeplApiKey"), tp::maskSecret(c.deeplApiKey)}};
}

// ---- actions ------------------------------------------------------------------------------

void TranslationSettingsPanelModel::showSaved(const QString &text) {
  _savedMessage = text;
  _savedVisible = true;
  if (_savedTimer) {
    // Restarting gives a new message its full time: with 1600 ms, a second message at 1000 ms
    // stays until 2600 ms. The null check matters because setScope() can get here before attach()
    // has created the timer.
    _savedTimer->stop();
    _savedTimer->start();
  }
  emit changed();
}

void TranslationSettingsPanelModel::showMessageBar(const QString &text) {
  emit messageBar(text);
}

void TranslationSettingsPanelModel::setScope(const QString &scope) {
  // Text other than "session" selects the global scope.
  const TranslationSettingsScope wanted =
      scope == QLatin1String("session") ? TranslationSettingsScope::session : TranslationSettingsScope::global;
  if (wanted == TranslationSettingsScope::session && !_hasConversation) {
    showMessageBar(tr("当前没有打开会话，仅可配置全局默认"));
    return;
  }
  if (wanted == _scope) return;
  _scope = wanted;
  showSaved(wanted == TranslationSettingsScope::global ? tr("已切换到全局默认") : tr("已切换到当前会话"));
}

void TranslationSettingsPanelModel::setField(const QString &field, const QVariant &value) {
  if (!_settings) return;
  // Holds just the edited field; copyWith() lays it over the shown settings below, so the provider
  // receives a complete settings object.
  TranslationSettings::Changes c;
  // Left empty for the language fields and the last three switches; save() then shows its general
  // message.
  QString confirmation;
  const bool on = value.toBool();
  const QString text = value.toString();
  if (field == QLatin1String("receiveEnabled")) {
    c.receiveEnabled = on;
    confirmation = on ? tr("接收翻译已启用") : tr("接收翻译已关闭");
  } else if (field == QLatin1String("sendEnabled")) {
    c.sendEnabled = on;
    confirmation = on ? tr("发送翻译已启用") : tr("发送翻译已关闭");
  } else if (field == QLatin1String("receiveTranslator") || field == QLatin1String("sendTranslator")) {
    if (text.isEmpty()) return;  // a cleared choice
    const bool receive = field.startsWith(QLatin1String("receive"));
    (receive ? c.receiveTranslator : c.sendTranslator) = text;
    confirmation = receive ? tr("接收翻译线路已更新") : tr("发送翻译线路已更新");
  } else if (field == QLatin1String("receiveSourceLanguage")) {
    if (text.isEmpty()) return;
    c.receiveSourceLanguage = text;
  } else if (field == QLatin1String("receiveTargetLanguage")) {
    if (text.isEmpty()) return;
    c.receiveTargetLanguage = text;
  } else if (field == QLatin1String("sendSourceLanguage")) {
    if (text.isEmpty()) return;
    c.sendSourceLanguage = text;
  } else if (field == QLatin1String("sendTargetLanguage")) {
    if (text.isEmpty()) return;
    c.sendTargetLanguage = text;
  } else if (field == QLatin1String("skipChineseTranslation")) {
    c.skipChineseTranslation = on;
  } else if (field == QLatin1String("blockChineseBeforeSend")) {
    c.blockChineseBeforeSend = on;
  } else if (field == QLatin1String("translateOutgoingMessages")) {
    c.translateOutgoingMessages = on;
  } else {
    // An unknown field name saves nothing and shows no message.
    return;
  }
  runDetached(save(shownSettings().copyWith(c), confirmation), QStringLiteral("translationPanel.save"));
}

// Parameters are taken by value because the coroutine resumes after the caller's temporaries are
// gone.
QCoro::Task<void> TranslationSettingsPanelModel::save(TranslationSettings settings, QString confirmation) {
  QPointer<TranslationSettingsPanelModel> self(this);
  QPointer<SettingsProvider> provider(_settings);
  // Scope and id are fixed before the await, so switching conversation during the write doesn't
  // redirect it.
  const TranslationSettingsScope scope = scopeValue();
  const QString key = _hasConversation ? _conversationId : QString();
  co_await provider->saveTranslationSettingsForScope(key, scope, settings);
  if (!self) co_return;
  if (!_hasConversation || _scope == TranslationSettingsScope::global)
    showSaved(tr("全局设置已保存"));
  else
    showSaved(confirmation.isEmpty() ? tr("设置已保存") : confirmation);
}

void TranslationSettingsPanelModel::resetConversation() {
  // Without an override there is nothing to remove, so no write starts and no confirmation
  // appears.
  if (!_settings || !_hasConversation || !hasOverride()) return;
  runDetached(runReset(_conversationId), QStringLiteral("translationPanel.reset"));
}

QCoro::Task<void> TranslationSettingsPanelModel::runReset(QString id) {
  QPointer<TranslationSettingsPanelModel> self(this);
  QPointer<SettingsProvider> provider(_settings);
  co_await provider->resetSessionTranslationSettings(id);
  if (self) showSaved(tr("已恢复全局默认"));
}

void TranslationSettingsPanelModel::applyToAll() {
  if (!_settings || _applying) return;
  const QStringList ids = tp::distinctIds(_conversationIds);
  if (ids.isEmpty()) {
    showMessageBar(tr("当前没有可应用的会话"));
    return;
  }
  // Ids and settings are copied now, so what the dialog describes is what gets written, even if
  // the panel changes while it is open.
  runDetached(runApply(ids, shownSettings()), QStringLiteral("translationPanel.apply"));
}

QCoro::Task<void> TranslationSettingsPanelModel::runApply(QStringList ids, TranslationSettings settings) {
  QPointer<TranslationSettingsPanelModel> self(this);
  QPointer<WindowRuntime> runtime(_runtime);
  const int n = int(ids.size());
  const QString body = tr("将当前配置同步到 %1 个已加载会话，并覆盖它们已有的独立设置。").arg(n) +
                       QStringLiteral("\n\n") + tp::applySummary(settings).join(QLatin1Char('\n'));
  const std::optional<bool> answer =
      co_await AppDialog::showConfirm(runtime.data(), tr("应用到所有会话"), body, tr("确认应用"), tr("取消"));
  // A dialog closed without an answer gives an empty optional, which counts as a refusal like
  // false does. The panel or the provider may also have gone while it was open.
  if (!self || answer != std::optional<bool>(true) || !_settings) co_return;
  // Set after confirmation, so cancelling leaves no state to undo. While set, applyEnabled() is
  // false and applyToAll() returns at once.
  _applying = true;
  emit changed();
  QPointer<SettingsProvider> provider(_settings);
  int applied = 0;
  try {
    applied = co_await provider->applyTranslationSettingsToSessions(ids, settings);
  } catch (...) {
    // The flag must be cleared on failure too, or the apply action would stay disabled. The
    // exception is then rethrown to the detached task.
    if (self) {
      _applying = false;
      emit changed();
    }
    throw;
  }
  if (!self) co_return;
  // Shows the count returned by the provider, not the number of ids requested.
  showSaved(tr("已应用到 %1 个会话").arg(applied));
  _applying = false;
  emit changed();
}

namespace {
// Separates secrets from application ids: setKey() ignores a blank value for these names, and
// clearKey() accepts no others.
bool isSecretKey(const QString &name) {
  return name == u"baiduSecretKey" || name == u"youdaoAppSecret" || name == u"deeplApiKey";
}
}  // namespace

void TranslationSettingsPanelModel::setKey(const QString &name, const QString &value) {
  if (!_settings) return;
  const QString key = value.trimmed();
  if (key.isEmpty() && isSecretKey(name)) return;
  runDetached(runSetKey(name, key, tr("密钥已保存")), QStringLiteral("translationPanel.key"));
}

void TranslationSettingsPanelModel::clearKey(const QString &name) {
  if (!_settings || !isSecretKey(name)) return;
  runDetached(runSetKey(name, QString(), tr("密钥已清除")), QStringLiteral("translationPanel.key"));
}

// Serves both storing and clearing; clearKey() passes an empty value. An unknown name ends without
// a confirmation, and so does a setter that throws, since the last line isn't reached.
QCoro::Task<void> TranslationSettingsPanelModel::runSetKey(QString name, QString value, QString confirmation) {
  QPointer<TranslationSettingsPanelModel> self(this);
  QPointer<SettingsProvider> provider(_settings);
  if (name == QLatin1String("baiduAppId")) co_await provider->setBaiduAppId(value);
  else if (name == QLatin1String("baiduSecretKey")) co_await provider->setBaiduSecretKey(value);
  else if (name == QLatin1String("youdaoAppKey")) co_await provider->setYoudaoAppKey(value);
  else if (name == QLatin1String("youdaoAppSecret")) co_await provider->setYoudaoAppSecret(value);
  else if (name == QLatin1String("deeplApiKey")) co_await provider->setDeepLApiKey(value);
  else co_return;
  if (self) showSaved(confirmation);
}
