/*
 * Backs a QML settings tab with the window's SettingsProvider. Reads go through settingsOf, so a
 * property read before attach, or after the runtime is gone, yields default settings. Writes are
 * provider tasks handed to store and run detached; two setters also pass their value to
 * settings_cloud. The setters do not emit changed themselves: the tab refreshes when the provider
 * emits its own changed, which attach forwards. Until a runtime is attached, every setter does
 * nothing.
 */
#include "features/settings/settings_translation_tab_model.h"

#include <QVariantMap>

#include "core/models/app_settings.h"
#include "core/models/translation_settings.h"
#include "core/providers/settings_provider.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"
#include "features/home/translation_settings_panel/translation_settings_panel_model.h"
#include "features/settings/settings_cloud.h"

namespace {

// QML reads the entries by the names "value" and "label", so these two keys are part of the
// interface of every option list.
QVariantMap item(const QString &value, const QString &label) {
  return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

// Keeps the order of the given list. The items are built anew on each read, so a label is whatever
// localizedLabel returns at that moment.
QVariantList languageItems(const QList<TranslationLanguage> &list) {
  QVariantList items;
  for (const TranslationLanguage &language : list) items << item(language.code, language.localizedLabel());
  return items;
}

}  // namespace

SettingsTranslationTabModel::SettingsTranslationTabModel(QObject *parent) : QObject(parent) {}

// QML calls this after the object's initial properties are set. If no runtime is found, the model
// stays detached: it shows defaults and ignores edits until attach is called directly.
void SettingsTranslationTabModel::componentComplete() {
  if (WindowRuntime *runtime = WindowRuntime::fromObject(this)) attach(*runtime);
}

void SettingsTranslationTabModel::attach(WindowRuntime &runtime) {
  // Later calls are ignored, even with another runtime, so the provider's signal is connected only
  // once.
  if (_attached) return;
  _attached = true;
  _runtime = &runtime;
  connect(&runtime.service<SettingsProvider>(), &SettingsProvider::changed, this, &SettingsTranslationTabModel::changed);
  // Bindings evaluated before this point hold default values; this makes them read again, which is
  // why _runtime has to be set first.
  emit changed();
}

namespace {
// The defaults object is static because the function returns a reference, which must outlive the
// call. The QPointer reads as null once the runtime is destroyed, so late reads end up at the
// defaults too.
const AppSettings &settingsOf(const QPointer<WindowRuntime> &runtime) {
  static const AppSettings defaults;
  return runtime ? runtime->service<SettingsProvider>().settings() : defaults;
}
}  // namespace

// The getters keep no copy in the model: each one asks settingsOf again, so emitting changed is
// enough to bring all of them up to date.
bool SettingsTranslationTabModel::translationEnabled() const { return settingsOf(_runtime).translationEnabled; }
QString SettingsTranslationTabModel::translatorType() const { return settingsOf(_runtime).translatorType; }
bool SettingsTranslationTabModel::fallbackToGoogle() const {
  return settingsOf(_runtime).fallbackToGoogleWhenTranslatorUnavailable;
}
QString SettingsTranslationTabModel::receiveSourceLanguage() const { return settingsOf(_runtime).receiveSourceLanguage; }
QString SettingsTranslationTabModel::receiveTargetLanguage() const { return settingsOf(_runtime).receiveTargetLanguage; }
bool SettingsTranslationTabModel::skipChineseTranslation() const { return settingsOf(_runtime).skipChineseTranslation; }
bool SettingsTranslationTabModel::translateOutgoingMessages() const {
  return settingsOf(_runtime).translateOutgoingMessages;
}
QString SettingsTranslationTabModel::sendSourceLanguage() const { return settingsOf(_runtime).sendSourceLanguage; }
QString SettingsTranslationTabModel::sendTargetLanguage() const { return settingsOf(_runtime).sendTargetLanguage; }
bool SettingsTranslationTabModel::blockChineseBeforeSend() const { return settingsOf(_runtime).blockChineseBeforeSend; }
QString SettingsTranslationTabModel::defaultReplyLanguage() const { return settingsOf(_runtime).defaultReplyLanguage; }
QString SettingsTranslationTabModel::baiduAppId() const { return settingsOf(_runtime).baiduAppId; }
QString SettingsTranslationTabModel::youdaoAppKey() const { return settingsOf(_runtime).youdaoAppKey; }

// The values are identifiers: engineNote compares against them and setTranslatorType passes them
// on. Only the labels may change with the interface language.
QVariantList SettingsTranslationTabModel::translatorOptions() const {
  return {item(QStringLiteral("ai"), tr("AI 翻译（服务端用户配置）")),
          item(QStringLiteral("google"), tr("Google 翻译（无需密钥）")),
          item(QStringLiteral("baidu"), tr("百度翻译")), item(QStringLiteral("youdao"), tr("有道翻译")),
          item(QStringLiteral("deepl"), tr("DeepL 翻译"))};
}

QVariantList SettingsTranslationTabModel::sourceLanguages() const {
  return languageItems(TranslationLanguage::supported());
}
QVariantList SettingsTranslationTabModel::targetLanguages() const {
  return languageItems(TranslationLanguage::targetLanguages());
}

// A fixed list, unlike the two above, which come from TranslationLanguage. "English" skips tr and
// so reads the same in every interface language.
QVariantList SettingsTranslationTabModel::replyLanguages() const {
  return {item(QStringLiteral("zh"), tr("简体中文")), item(QStringLiteral("en"), QStringLiteral("English")),
          item(QStringLiteral("ja"), tr("日语")),     item(QStringLiteral("ko"), tr("韩语")),
          item(QStringLiteral("es"), tr("西班牙语")), item(QStringLiteral("fr"), tr("法语"))};
}

// AI is ready in every case, as its configuration lives on the server and there is no local
// credential to check. The other three ask a runtime config built from the current settings, so a
// chip follows the next changed signal.
QVariantList SettingsTranslationTabModel::credentialChips() const {
  const TranslationRuntimeConfig s = settingsOf(_runtime).translationRuntimeConfig();
  // tr is a static member, so the lambda can call it without capturing this.
  auto chip = [](const QString &key, const QString &label, bool ready) {
    return QVariantMap{{QStringLiteral("key"), key},
                       {QStringLiteral("text"), label + QLatin1Char(' ') + (ready ? tr("已配置") : tr("未配置"))},
                       {QStringLiteral("ready"), ready}};
  };
  return {chip(QStringLiteral("ai"), QStringLiteral("AI"), true),
          chip(QStringLiteral("baidu"), tr("百度"), s.hasBaiduCredentials()),
          chip(QStringLiteral("youdao"), tr("有道"), s.hasYoudaoCredentials()),
          chip(QStringLiteral("deepl"), QStringLiteral("DeepL"), s.hasDeepLCredentials())};
}

QString SettingsTranslationTabModel::engineNote() const {
  const QString type = translatorType();
  if (type == u"ai")
    return tr("AI 翻译使用服务端“用户 AI 配置”执行，客服端不会保存或暴露 API Key；请先在用户端个人设置中配置默认 AI 接口。");
  if (type == u"google")
    return tr("Google 翻译无需本地密钥，但前提是 Google 网络可达；当“资源访问兼容”探测到本机代理后，Google 翻译与 Google 兜底都会自动复用这条出口。");
  // Reached by the remaining engines and also by an empty or unknown type.
  return tr("已支持百度/有道/DeepL 本地直连；AI 翻译走服务端用户配置。第三方线路失败时仍可按策略自动回退 Google，且 Google 兜底会复用“资源访问兼容”探测到的出口。");
}

QString SettingsTranslationTabModel::secretMask(const QString &key) const {
  // Kept as a reference because value below points into this object until the mask has been made.
  const AppSettings &s = settingsOf(_runtime);
  // A null pointer marks an unknown key, as distinct from a known secret that is empty; both end
  // in an empty mask.
  const QString *value = key == u"translatorApiKey"  ? &s.translatorApiKey
                         : key == u"baiduSecretKey"  ? &s.baiduSecretKey
                         : key == u"youdaoAppSecret" ? &s.youdaoAppSecret
                         : key == u"deeplApiKey"     ? &s.deeplApiKey
                                                     : nullptr;
  // A stored text of blanks alone counts as no secret. Otherwise the mask is made from the text as
  // stored, not from a trimmed copy.
  if (!value || value->trimmed().isEmpty()) return {};
  return translation_panel::maskSecret(*value);
}

// The map holds all four keys in every case, so QML finds an empty string, not undefined, for a
// secret that is not stored. A key added here needs its branch in secretMask, or its mask stays
// empty.
QVariantMap SettingsTranslationTabModel::secretMasks() const {
  QVariantMap masks;
  for (const char *key : {"translatorApiKey", "baiduSecretKey", "youdaoAppSecret", "deeplApiKey"})
    masks.insert(QLatin1String(key), secretMask(QLatin1String(key)));
  return masks;
}

namespace {
// Hands the task over to run on its own, labelled with the given name. Callers get no result back,
// so a setter cannot tell QML whether the write succeeded.
void store(QCoro::Task<void> &&task, const char *what) { runDetached(std::move(task), QLatin1String(what)); }
}  // namespace

// The local write runs detached and the cloud save does not look at its outcome; both get the same
// value.
void SettingsTranslationTabModel::setTranslationEnabled(bool on) {
  if (!_runtime) return;
  store(_runtime->service<SettingsProvider>().setTranslationEnabled(on), "settings.translation.enabled");
  settings_cloud::save(*_runtime, json::object{{"auto_translate", on}});
}
// Blank text is ignored and the engine stays as it was; " google " is passed on as "google".
void SettingsTranslationTabModel::setTranslatorType(const QString &type) {
  if (_runtime && !type.trimmed().isEmpty())
    store(_runtime->service<SettingsProvider>().setTranslatorType(type.trimmed()), "settings.translation.type");
}
void SettingsTranslationTabModel::setFallbackToGoogle(bool on) {
  if (_runtime)
    store(_runtime->service<SettingsProvider>().setFallbackToGoogleWhenTranslatorUnavailable(on),
          "settings.translation.fallback");
}
// An empty code is ignored, so the setting keeps its last language. The other receive and send
// language setters follow the same rule.
void SettingsTranslationTabModel::setReceiveSourceLanguage(const QString &code) {
  if (_runtime && !code.isEmpty())
    store(_runtime->service<SettingsProvider>().setReceiveSourceLanguage(code), "settings.translation.receiveSource");
}
void SettingsTranslationTabModel::setReceiveTargetLanguage(const QString &code) {
  if (_runtime && !code.isEmpty())
    store(_runtime->service<SettingsProvider>().setReceiveTargetLanguage(code), "settings.translation.receiveTarget");
}
void SettingsTranslationTabModel::setSkipChineseTranslation(bool on) {
  if (_runtime) store(_runtime->service<SettingsProvider>().setSkipChineseTranslation(on), "settings.translation.skip");
}
void SettingsTranslationTabModel::setTranslateOutgoingMessages(bool on) {
  if (_runtime)
    store(_runtime->service<SettingsProvider>().setTranslateOutgoingMessages(on), "settings.translation.outgoing");
}
void SettingsTranslationTabModel::setSendSourceLanguage(const QString &code) {
  if (_runtime && !code.isEmpty())
    store(_runtime->service<SettingsProvider>().setSendSourceLanguage(code), "settings.translation.sendSource");
}
void SettingsTranslationTabModel::setSendTargetLanguage(const QString &code) {
  if (_runtime && !code.isEmpty())
    store(_runtime->service<SettingsProvider>().setSendTargetLanguage(code), "settings.translation.sendTarget");
}
void SettingsTranslationTabModel::setBlockChineseBeforeSend(bool on) {
  if (_runtime) store(_runtime->service<SettingsProvider>().setBlockChineseBeforeSend(on), "settings.translation.block");
}
void SettingsTranslationTabModel::setDefaultReplyLanguage(const QString &code) {
  if (!_runtime || code.trimmed().isEmpty()) return;
  SettingsProvider &settings = _runtime->service<SettingsProvider>();
  // The setter has to be called before the cloud save, because the save reads the language back
  // from the provider instead of using code.
  store(settings.setDefaultReplyLanguage(code), "settings.translation.reply");
  // The setter's own reading of the code (anything unknown is "zh") goes to the cloud.
  settings_cloud::save(*_runtime, json::object{{"default_reply_language", json::str(settings.settings().defaultReplyLanguage)}});
}

namespace {
// Separates the keys whose blank text setCredential ignores, and which clearCredential may erase,
// from the plain identifiers. It has to name the same keys as storeSecret: one listed only here
// would be accepted and then stored nowhere.
bool isSecretKey(const QString &key) {
  return key == u"translatorApiKey" || key == u"baiduSecretKey" || key == u"youdaoAppSecret" || key == u"deeplApiKey";
}

// Passes an empty value on like any other, which is how clearCredential erases a secret. Callers
// that must not erase have to filter blanks first, as setCredential does.
void storeSecret(SettingsProvider &s, const QString &key, const QString &value) {
  if (key == u"translatorApiKey") store(s.setTranslatorApiKey(value), "settings.translation.key");
  else if (key == u"baiduSecretKey") store(s.setBaiduSecretKey(value), "settings.translation.baiduKey");
  else if (key == u"youdaoAppSecret") store(s.setYoudaoAppSecret(value), "settings.translation.youdaoKey");
  else if (key == u"deeplApiKey") store(s.setDeepLApiKey(value), "settings.translation.deeplKey");
}
}  // namespace

void SettingsTranslationTabModel::setCredential(const QString &key, const QString &text) {
  if (!_runtime) return;
  SettingsProvider &s = _runtime->service<SettingsProvider>();
  // Trimming comes first so that blanks pasted around a key are not stored, and so that a text of
  // blanks alone is empty in the test below.
  const QString value = text.trimmed();
  if (isSecretKey(key)) {
    // The field of a stored secret starts empty, so confirming it untouched must leave the stored
    // value alone.
    if (!value.isEmpty()) storeSecret(s, key, value);
  } else if (key == u"baiduAppId") {
    // Identifiers can be read in full through their properties, so an emptied field is a real edit
    // and is stored as such.
    store(s.setBaiduAppId(value), "settings.translation.baiduId");
  } else if (key == u"youdaoAppKey") {
    store(s.setYoudaoAppKey(value), "settings.translation.youdaoId");
  }
}

// Other keys are ignored. An identifier is emptied through setCredential with blank text instead.
void SettingsTranslationTabModel::clearCredential(const QString &key) {
  if (_runtime && isSecretKey(key)) storeSecret(_runtime->service<SettingsProvider>(), key, QString());
}
