/*
 * Holds the application's settings in memory as one plain record, one global translation record
 * and per-conversation translation overrides, and keeps them in step with storage. Loading starts
 * in the constructor, falls back to a default for each missing value and ends with the loaded
 * signals. A setter changes memory and notifies first, then writes in a coroutine, so readers see
 * the new value before it is stored. Writes go through one routing step that sends credentials to
 * secure storage and the rest to scoped preferences, and a counter of running writes lets a caller
 * wait until they settle. Coroutines check that the provider still exists after a wait before
 * touching its members again.
 */
#include "core/providers/settings_provider.h"

#include <QPointer>
#include <QTimer>
#include <qcoro/qcorosignal.h>

#include "core/services/auto_start_service.h"
#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"
#if __has_include("core/services/desktop_resource_proxy_service.h")
#include "core/services/desktop_resource_proxy_service.h"
// Defined only when the proxy header exists, so step 6 of load compiles in builds with and without
// that service.
#define RAVOVOD_HAS_PROXY_SERVICE 1
#endif

// These two keys hold serialised records: the global one a query string, the session one a list of
// "conversation|query" entries. The other keys below hold single values, several of which repeat a
// part of the global record.
const QString SettingsProvider::kGlobalTranslationKey = QStringLiteral("settings_global_translation_settings");
const QString SettingsProvider::kSessionTranslationKey = QStringLiteral("settings_session_translation_settings");

namespace {
// The literals are the names under which values already sit in users' storage. Changing one makes
// load miss the saved value and fall back to the default.
const QString kAutoStart = QStringLiteral("settings_auto_start");
const QString kLocaleCode = QStringLiteral("settings_locale_code");
const QString kThemeMode = QStringLiteral("theme_mode");
const QString kCloseAction = QStringLiteral("settings_close_action");
const QString kSessionDisplay = QStringLiteral("settings_session_display");
const QString kNotificationEnabled = QStringLiteral("settings_notification_enabled");
const QString kNotificationSound = QStringLiteral("settings_notification_sound");
const QString kNotificationSoundFile = QStringLiteral("settings_notification_sound_file");
const QString kNotificationShowPreview = QStringLiteral("settings_notification_show_preview");
const QString kNotificationGroupMessages = QStringLiteral("settings_notification_group_messages");
const QString kTranslationEnabled = QStringLiteral("settings_translation_enabled");
const QString kDefaultReplyLanguage = QStringLiteral("settings_default_reply_language");
const QString kTranslatorType = QStringLiteral("settings_translator_type");
const QString kTranslatorApiKey = QStringLiteral("settings_translator_api_key");
const QString kBaiduAppId = QStringLiteral("settings_baidu_app_id");
const QString kBaiduSecretKey = QStringLiteral("settings_baidu_secret_key");
const QString kYoudaoAppKey = QStringLiteral("settings_youdao_app_key");
const QString kYoudaoAppSecret = QStringLiteral("settings_youdao_app_secret");
const QString kDeeplApiKey = QStringLiteral("settings_deepl_api_key");
const QString kFallbackToGoogle = QStringLiteral("settings_fallback_to_google_when_translator_unavailable");
const QString kReceiveSource = QStringLiteral("settings_receive_source_language");
const QString kReceiveTarget = QStringLiteral("settings_receive_target_language");
const QString kSendSource = QStringLiteral("settings_send_source_language");
const QString kSendTarget = QStringLiteral("settings_send_target_language");
const QString kTranslateOutgoing = QStringLiteral("settings_translate_outgoing_messages");
const QString kBlockChinese = QStringLiteral("settings_block_chinese_before_send");
const QString kSkipChinese = QStringLiteral("settings_skip_chinese_translation");
const QString kMessagePageSize = QStringLiteral("settings_message_page_size");

// Decides for writeKey and removeKey whether a key takes the secure route. A key that load reads
// with loadCredential has to be in this set, or the write would land where the secure read does
// not look.
bool isCredentialKey(const QString &key) { return ScopedPrefs::secureCredentialKeys().contains(key); }

// A cloud value as text (a present value of another kind is turned into text).
QString cloudText(const QVariant &v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return v.toString();
}

// Reads a cloud flag leniently. Numbers count as true when their whole part is not zero, so 2 is
// true and 0.5, cut to 0, is false. Text is trimmed and lower-cased first, so " Yes " is true; a
// word outside the two lists, such as "on", gives no value and the caller leaves its setting
// alone.
std::optional<bool> cloudBool(const QVariant &v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      return v.toLongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
      return qint64(v.toDouble()) != 0;
    default:
      break;
  }
  const QString t = cloudText(v).trimmed().toLower();
  if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes")) return true;
  if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no")) return false;
  return std::nullopt;
}

// Numbers are taken as they are, with fractions cut off (20.9 gives 20). Text must be a whole
// decimal number after trimming: " 50 " gives 50, while "50.5" and an empty text give no value
// rather than 0.
std::optional<qint64> cloudInt(const QVariant &v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
      return qint64(v.toDouble());
    default:
      break;
  }
  bool ok = false;
  const qint64 n = cloudText(v).trimmed().toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(n) : std::nullopt;
}
}  // namespace

// --- SessionTranslationMap -------------------------------------------------------------

std::optional<TranslationSettings> SessionTranslationMap::value(const QString &key) const {
  // One lookup answers both whether the key exists and what it holds, so a missing key yields
  // nullopt instead of a default record that would look like a real override.
  auto it = _values.constFind(key);
  if (it == _values.constEnd()) return std::nullopt;
  return *it;
}

// A key enters _order only the first time. Replacing its settings keeps its place, so the stored
// list does not reshuffle, and _order and _values keep holding the same keys.
void SessionTranslationMap::insert(const QString &key, const TranslationSettings &settings) {
  if (!_values.contains(key)) _order.append(key);
  _values.insert(key, settings);
}

// Returns false for an unknown key and leaves both containers alone. Otherwise the key must leave
// _order too, or toStoredList would write a default record for it.
bool SessionTranslationMap::remove(const QString &key) {
  if (!_values.remove(key)) return false;
  _order.removeOne(key);
  return true;
}

// Entries follow insertion order, not the order of the hash or map behind _values, so saving an
// unchanged map gives the same list again.
QStringList SessionTranslationMap::toStoredList() const {
  QStringList list;
  for (const QString &key : _order) list << key + QLatin1Char('|') + _values.value(key).toQueryString();
  return list;
}

// Rebuilds the map from what toStoredList wrote. When a key occurs twice the later settings win at
// the earlier position, because insert replaces in place.
SessionTranslationMap SessionTranslationMap::fromStoredList(const QStringList &entries) {
  SessionTranslationMap map;
  for (const QString &entry : entries) {
    // The last bar is the separator, so a conversation key may contain bars itself: "a|b|x=1"
    // splits into the key "a|b" and the query "x=1". This relies on the query text holding no bare
    // bar.
    const qsizetype bar = entry.lastIndexOf(QLatin1Char('|'));
    // Skips an entry with no bar (-1), with nothing before it (0) or with nothing after it. The
    // test after the split catches parts made only of spaces.
    if (bar <= 0 || bar == entry.size() - 1) continue;
    const QString key = entry.left(bar).trimmed();
    const QString query = entry.mid(bar + 1);
    if (key.isEmpty() || query.trimmed().isEmpty()) continue;
    try {
      map.insert(key, TranslationSettings::fromQueryString(query));
    } catch (const std::exception &) {
      // an unreadable entry is skipped; the others load
    }
  }
  return map;
}

// --- SettingsProvider ------------------------------------------------------------------

SettingsProvider::SettingsProvider(WindowRuntime &runtime) : QObject(nullptr), _runtime(runtime) {
  // A constructor cannot wait, so loading runs on its own and the members keep their initial
  // values until it is through. Code that needs stored values has to wait for settingsLoaded.
  runDetached(load(), QStringLiteral("SettingsProvider.load"));
}

// Adds the current namespace to the key, so the same credential is kept apart per namespace. The
// callers resolve it once before their first wait and use that result throughout, so a namespace
// switch in between cannot redirect a secure write.
QString SettingsProvider::secureKey(const QString &rawKey) const {
  return ScopedStorageKeyResolver::keyOf(rawKey, _runtime.service<ScopedPrefs>().currentNamespace());
}

// Counts a write while it is under way.
struct SettingsWriteInFlight {
  // Guarded because the write can outlast the provider: the destructor then finds null and leaves
  // the counter alone.
  QPointer<SettingsProvider> owner;
  explicit SettingsWriteInFlight(SettingsProvider *provider) : owner(provider) { ++provider->_writesInFlight; }
  // Runs when the coroutine holding it ends, whether by success, early return or exception, so the
  // count cannot stay raised after a failed write.
  ~SettingsWriteInFlight() {
    if (!owner || --owner->_writesInFlight > 0) return;
    // The next step of a sequence starts as this one ends: idle is decided a turn later.
    QTimer::singleShot(0, owner.data(), [p = owner.data()] {
      // The count is tested again because update may have begun its second write. For example, the
      // setting's write takes it from 1 to 0, writeGlobal raises it to 1 at once, and this
      // callback then stays silent; the end of the second write schedules the next check. The
      // provider is also the timer's context, so the callback is dropped if it is destroyed first.
      if (p->_writesInFlight == 0) emit p->writesIdle();
    });
  }
  // A copy would lower the counter a second time for one write.
  Q_DISABLE_COPY_MOVE(SettingsWriteInFlight)
};

// Completes at once when no write is running. The condition is checked again after each signal,
// since a new write may have started before this coroutine resumes.
QCoro::Task<void> SettingsProvider::writesSettled() {
  // Tested before the counter in the loop, so the counter is not read through a destroyed
  // provider.
  QPointer<SettingsProvider> self(this);
  while (self && _writesInFlight > 0) co_await qCoro(this, &SettingsProvider::writesIdle);
}

// The single way to store a setting by key. Ordinary failures are logged and not passed on, so the
// new value stays in memory and the caller's next step still runs. Key and value are taken by copy
// because the coroutine outlives the call that started it.
QCoro::Task<void> SettingsProvider::writeKey(QString key, QVariant value) {
  const SettingsWriteInFlight inFlight(this);
  // Must come before the preferences write: a credential falling through would be stored in plain
  // form. The credential call counts as part of this write, because inFlight lives until it
  // returns.
  if (isCredentialKey(key)) {
    co_await writeCredential(key, value.toString());
    co_return;
  }
  try {
    co_await _runtime.service<ScopedPrefs>().setValue(key, value);
  } catch (const std::exception &e) {
    qCWarning(lcPrefs).noquote() << "保存设置失败:" << key << exceptionText(e);
  }
}

// Mirrors writeKey for deletion. It touches storage only; the caller resets the value in memory.
QCoro::Task<void> SettingsProvider::removeKey(QString key) {
  const SettingsWriteInFlight inFlight(this);
  if (isCredentialKey(key)) {
    // An empty value is writeCredential's request to delete the secure entry.
    co_await writeCredential(key, QString());
    co_return;
  }
  try {
    co_await _runtime.service<ScopedPrefs>().remove(key);
  } catch (const std::exception &e) {
    qCWarning(lcPrefs).noquote() << "删除设置失败:" << key << exceptionText(e);
  }
}

// A credential goes to secure storage only. When that fails the value stays in memory for
// this session and is never written in plain form.
QCoro::Task<void> SettingsProvider::writeCredential(QString key, QString value) {
  try {
    const QString stored = secureKey(key);
    SecureStore &secure = _runtime.service<SecureStore>();
    SecureResult result;
    // Empty means delete, so clearing a credential field in the settings leaves no empty entry
    // behind. Both calls carry the same time limit.
    if (value.isEmpty())
      result = co_await secure.remove(stored, kSecureLimitMs);
    else
      result = co_await secure.write(stored, value, kSecureLimitMs);
    // Removal and writing have different success tests, and removed() is the one that fits a
    // delete. The warning is left out once the store reports saidUnusable(), and it names the key
    // and the status but not the value.
    const bool done = value.isEmpty() ? result.removed() : result.ok();
    if (!done && !secure.saidUnusable())
      qCWarning(lcPrefs).noquote() << "凭据未能写入安全存储，仅在本次会话内保留:" << key
                                   << secureStatusName(result.status);
  } catch (const std::exception &e) {
    qCWarning(lcPrefs).noquote() << "凭据未能写入安全存储:" << key << exceptionText(e);
  }
}

// Reads a credential from secure storage. A plain copy left by an older version is used and
// moved into secure storage; the plain copy is removed only after the secure write succeeded.
QCoro::Task<QString> SettingsProvider::loadCredential(QString key) {
  QPointer<SettingsProvider> self(this);
  ScopedPrefs &prefs = _runtime.service<ScopedPrefs>();
  SecureStore &secure = _runtime.service<SecureStore>();
  const QString stored = secureKey(key);
  const SecureResult read = co_await secure.read(stored, kSecureLimitMs);
  // The provider may have been destroyed during the secure read. The empty result is harmless
  // then, since load makes the same check before using it.
  if (!self) co_return QString();
  if (read.ok()) co_return read.value;

  std::optional<QString> plain = prefs.getString(key);
  bool fromUnscoped = false;
  // The value without a namespace is considered only for the primary namespace, and only when the
  // scoped one is missing or empty. Without the first condition another namespace would take over
  // a credential that is not its own.
  if ((!plain || plain->isEmpty()) && prefs.isPrimaryNamespace()) {
    plain = prefs.getUnscopedLegacyValue(key);
    fromUnscoped = plain.has_value();
  }
  if (!plain || plain->isEmpty()) co_return QString();
  if (!read.notFound()) co_return *plain;  // secure storage unreachable: keep the plain copy for now

  const SecureResult written = co_await secure.write(stored, *plain, kSecureLimitMs);
  if (!self) co_return *plain;
  // Only the copy that supplied the value is deleted, hence fromUnscoped. If the secure write
  // fails the plain copy stays, so the credential is not lost and a later load can try the move
  // again.
  if (written.ok()) {
    if (fromUnscoped)
      co_await prefs.removeUnscopedLegacyValue(key);
    else
      co_await prefs.remove(key);
  } else {
    qCWarning(lcPrefs).noquote() << "凭据迁移到安全存储失败，保留原值:" << key << secureStatusName(written.status);
  }
  co_return *plain;
}

// Gathers the values in a local record and assigns it in one step, so readers do not see a
// half-loaded mix while the coroutine waits. The order matters: the translation settings are
// derived from the new record, and the signals come last.
QCoro::Task<void> SettingsProvider::load() {
  QPointer<SettingsProvider> self(this);
  try {
    ScopedPrefs &prefs = _runtime.service<ScopedPrefs>();

    // 1. Start with the system: the host's answer, else the cached value.
    bool autoStart = prefs.getBool(kAutoStart).value_or(false);
    // Has its own handler so that a host that cannot answer costs only this one value and not the
    // whole load.
    try {
      const bool answer = co_await _runtime.service<AutoStartService>().isEnabled();
      if (!self) co_return;
      // Assigned before the cache write, so if that write throws, the host's answer is still the
      // one used.
      autoStart = answer;
      co_await prefs.setBool(kAutoStart, answer);
    } catch (const std::exception &e) {
      qCDebug(lcPrefs).noquote() << "读取系统开机启动状态失败，回退到本地缓存: " + exceptionText(e);
    }
    if (!self) co_return;

    // 2. Settings of earlier versions.
    for (const char *old : {"settings_api_base_url", "settings_proxy_mode", "settings_global_proxy_url",
                            "settings_desktop_resource_proxy_enabled"}) {
      const QString key = QString::fromLatin1(old);
      // Retired keys are deleted only when present, which spares a storage write on later starts.
      if (prefs.containsKey(key)) co_await prefs.remove(key);
      if (!self) co_return;
    }

    // 3. Every other value.
    AppSettings s;
    // From here each value_or gives the default for a first start. Values limited to a known set
    // also pass through a rule or name lookup, so an unknown stored close action, for instance,
    // becomes minimize.
    s.autoStart = autoStart;
    s.themeMode = settings_rules::themeModeFromStored(prefs.getString(kThemeMode).value_or(QString()));
    s.localeCode = settings_rules::normaliseLocaleCode(prefs.getString(kLocaleCode).value_or(QString()))
                       .value_or(QStringLiteral("zh-CN"));
    s.closeAction =
        closeActionFromName(prefs.getString(kCloseAction).value_or(QString())).value_or(CloseAction::minimize);
    s.sessionDisplay =
        settings_rules::filterSessionDisplay(prefs.getStringList(kSessionDisplay).value_or(QStringList()));
    s.notificationEnabled = prefs.getBool(kNotificationEnabled).value_or(true);
    s.notificationSound = prefs.getBool(kNotificationSound).value_or(true);
    s.notificationShowPreview = prefs.getBool(kNotificationShowPreview).value_or(true);
    s.notificationGroupMessages = prefs.getBool(kNotificationGroupMessages).value_or(true);
    s.notificationSoundFile = notificationSoundFromName(prefs.getString(kNotificationSoundFile).value_or(QString()))
                                  .value_or(NotificationSound::defaultSound);
    s.defaultReplyLanguage =
        settings_rules::normaliseReplyLanguage(prefs.getString(kDefaultReplyLanguage).value_or(QString()));
    s.translationEnabled = prefs.getBool(kTranslationEnabled).value_or(false);
    s.translatorType = prefs.getString(kTranslatorType).value_or(QStringLiteral("google"));
    s.baiduAppId = prefs.getString(kBaiduAppId).value_or(QString());
    s.youdaoAppKey = prefs.getString(kYoudaoAppKey).value_or(QString());
    s.fallbackToGoogleWhenTranslatorUnavailable = prefs.getBool(kFallbackToGoogle).value_or(true);
    s.receiveSourceLanguage = prefs.getString(kReceiveSource).value_or(QStringLiteral("auto"));
    s.receiveTargetLanguage = prefs.getString(kReceiveTarget).value_or(QStringLiteral("zh-CN"));
    s.sendSourceLanguage = prefs.getString(kSendSource).value_or(QStringLiteral("auto"));
    s.sendTargetLanguage = prefs.getString(kSendTarget).value_or(QStringLiteral("en"));
    s.translateOutgoingMessages = prefs.getBool(kTranslateOutgoing).value_or(false);
    s.blockChineseBeforeSend = prefs.getBool(kBlockChinese).value_or(false);
    s.skipChineseTranslation = prefs.getBool(kSkipChinese).value_or(true);
    (void)prefs.getInt(kMessagePageSize);  // read for completeness; the page size is fixed
    // Credentials are read one after another, each possibly moving a plain copy into secure
    // storage on the way. The provider is checked after each, before the next call uses it.
    s.translatorApiKey = co_await loadCredential(kTranslatorApiKey);
    if (!self) co_return;
    s.baiduSecretKey = co_await loadCredential(kBaiduSecretKey);
    if (!self) co_return;
    s.youdaoAppSecret = co_await loadCredential(kYoudaoAppSecret);
    if (!self) co_return;
    s.deeplApiKey = co_await loadCredential(kDeeplApiKey);
    if (!self) co_return;

    // 4. The loaded record replaces the whole record.
    _settings = s;
    // 5. Translation settings.
    loadTranslationSettings();
  } catch (const std::exception &e) {
    // A failure does not stop the steps below: the provider still reports itself loaded, so code
    // waiting for settingsLoaded is released. If the failure came before step 4, the record in
    // memory is the one from before the load.
    if (!self) co_return;
    qCWarning(lcPrefs).noquote() << "加载设置失败: " + exceptionText(e);
  }
  if (!self) co_return;
    // 6. The proxy service configures itself from the loaded settings.
#ifdef RAVOVOD_HAS_PROXY_SERVICE
  if (auto *proxy = _runtime.find<DesktopResourceProxyService>())
    runDetached(proxy->configure(), QStringLiteral("DesktopResourceProxyService.configure"));
#endif
  // Set before the signals, so a slot that checks the flag while handling one of them finds it
  // true.
  _loaded = true;
  emit settingsLoaded();
  emit loadedChanged();
  // 7.
  emit changed();
}

// Builds the global record from the single settings, for storage that has no global text yet. One
// switch and one translator serve both directions here: translationEnabled true turns on receiving
// and sending alike.
TranslationSettings SettingsProvider::globalFromLegacy() const {
  TranslationSettings t;
  t.receiveEnabled = _settings.translationEnabled;
  t.sendEnabled = _settings.translationEnabled;
  t.receiveTranslator = _settings.translatorType;
  t.sendTranslator = _settings.translatorType;
  t.receiveSourceLanguage = _settings.receiveSourceLanguage;
  t.receiveTargetLanguage = _settings.receiveTargetLanguage;
  t.sendSourceLanguage = _settings.sendSourceLanguage;
  t.sendTargetLanguage = _settings.sendTargetLanguage;
  // Has no counterpart among the single settings, so it starts switched on.
  t.groupAutoTranslate = true;
  t.blockChineseBeforeSend = _settings.blockChineseBeforeSend;
  t.skipChineseTranslation = _settings.skipChineseTranslation;
  t.translateOutgoingMessages = _settings.translateOutgoingMessages;
  return t;
}

// Needs _settings to be loaded already, because the fallback is built from it. That fallback is
// set first and replaced only by a stored text that is not blank and can be parsed, so _global is
// usable in every case.
void SettingsProvider::loadTranslationSettings() {
  ScopedPrefs &prefs = _runtime.service<ScopedPrefs>();
  const QString stored = prefs.getString(kGlobalTranslationKey).value_or(QString());
  _global = globalFromLegacy();
  if (!stored.trimmed().isEmpty()) {
    try {
      _global = TranslationSettings::fromQueryString(stored);
    } catch (const std::exception &) {
      _global = globalFromLegacy();
    }
  }
  _sessions =
      SessionTranslationMap::fromStoredList(prefs.getStringList(kSessionTranslationKey).value_or(QStringList()));
}

// The text is made when this runs, not when the change was requested. After several quick changes
// each write therefore carries the newest global record.
QCoro::Task<void> SettingsProvider::writeGlobal() { co_await writeKey(kGlobalTranslationKey, _global.toQueryString()); }

// Stores the complete list each time, so adding, changing and removing an override all end in this
// one write.
QCoro::Task<void> SettingsProvider::writeSessions() {
  co_await writeKey(kSessionTranslationKey, _sessions.toStoredList());
}

template <class Apply>
QCoro::Task<void> SettingsProvider::update(Apply apply, QString key, QVariant value, bool saveGlobal) {
  // Common path of the setters: change memory, notify, store the key, then store the global record
  // if it was changed too. A QCoro task starts running at once, so the change and the signal
  // happen before the setter returns, even if the caller does not wait for the task.
  QPointer<SettingsProvider> self(this);
  apply();
  emit changed();
  co_await writeKey(key, value);
  // The second write reads _global, so it is skipped when the provider went away during the first.
  if (!self || !saveGlobal) co_return;
  co_await writeGlobal();
}

// --- setters ---------------------------------------------------------------------------

QCoro::Task<void> SettingsProvider::setNotificationEnabled(bool v) {
  // The setters built like this are not coroutines themselves: they hand over the task from
  // update. Their lambda copies the argument and runs before the first wait. The final false means
  // the global translation record is not affected.
  return update([this, v] { _settings.notificationEnabled = v; }, kNotificationEnabled, v, false);
}
QCoro::Task<void> SettingsProvider::setNotificationSound(bool v) {
  return update([this, v] { _settings.notificationSound = v; }, kNotificationSound, v, false);
}
QCoro::Task<void> SettingsProvider::setNotificationSoundFile(NotificationSound v) {
  return update([this, v] { _settings.notificationSoundFile = v; }, kNotificationSoundFile, notificationSoundName(v),
                false);
}
QCoro::Task<void> SettingsProvider::setNotificationShowPreview(bool v) {
  return update([this, v] { _settings.notificationShowPreview = v; }, kNotificationShowPreview, v, false);
}
QCoro::Task<void> SettingsProvider::setNotificationGroupMessages(bool v) {
  return update([this, v] { _settings.notificationGroupMessages = v; }, kNotificationGroupMessages, v, false);
}
QCoro::Task<void> SettingsProvider::setCloseAction(CloseAction v) {
  // The leading :: selects the free function that names the enum value. The name is stored rather
  // than a number, and load turns it back with closeActionFromName.
  return update([this, v] { _settings.closeAction = v; }, kCloseAction, ::closeActionName(v), false);
}
QCoro::Task<void> SettingsProvider::setCloseActionByName(const QString &name) {
  // Any text other than exactly "exit" selects minimize, including an empty or misspelt one.
  return setCloseAction(name == QLatin1String("exit") ? CloseAction::exit : CloseAction::minimize);
}
QCoro::Task<void> SettingsProvider::setDefaultReplyLanguage(const QString &value) {
  // Normalised once, so memory and storage receive the same text.
  const QString v = settings_rules::normaliseReplyLanguage(value);
  return update([this, v] { _settings.defaultReplyLanguage = v; }, kDefaultReplyLanguage, v, false);
}
QCoro::Task<void> SettingsProvider::setTranslationEnabled(bool v) {
  // The setting exists twice, in the single settings and in the global record. Both change in one
  // step before the signal, and the final true stores the global record as well; otherwise the
  // next load would restore the old state from the global text, which takes precedence.
  return update(
      [this, v] {
        _settings.translationEnabled = v;
        _global = _global.copyWith({.receiveEnabled = v, .sendEnabled = v});
      },
      kTranslationEnabled, v, true);
}
QCoro::Task<void> SettingsProvider::setTranslatorType(const QString &v) {
  // One choice sets the translator of both directions, replacing a difference made earlier through
  // saveGlobalTranslationSettings.
  return update(
      [this, v] {
        _settings.translatorType = v;
        _global = _global.copyWith({.receiveTranslator = v, .sendTranslator = v});
      },
      kTranslatorType, v, true);
}
QCoro::Task<void> SettingsProvider::setReceiveSourceLanguage(const QString &v) {
  // copyWith receives only the named field and the rest of the global record stays. The other
  // language setters follow the same pattern, each for one side of one direction.
  return update(
      [this, v] {
        _settings.receiveSourceLanguage = v;
        _global = _global.copyWith({.receiveSourceLanguage = v});
      },
      kReceiveSource, v, true);
}
QCoro::Task<void> SettingsProvider::setReceiveTargetLanguage(const QString &v) {
  return update(
      [this, v] {
        _settings.receiveTargetLanguage = v;
        _global = _global.copyWith({.receiveTargetLanguage = v});
      },
      kReceiveTarget, v, true);
}
QCoro::Task<void> SettingsProvider::setSendSourceLanguage(const QString &v) {
  return update(
      [this, v] {
        _settings.sendSourceLanguage = v;
        _global = _global.copyWith({.sendSourceLanguage = v});
      },
      kSendSource, v, true);
}
QCoro::Task<void> SettingsProvider::setSendTargetLanguage(const QString &v) {
  return update(
      [this, v] {
        _settings.sendTargetLanguage = v;
        _global = _global.copyWith({.sendTargetLanguage = v});
      },
      kSendTarget, v, true);
}
QCoro::Task<void> SettingsProvider::setTranslateOutgoingMessages(bool v) {
  return update(
      [this, v] {
        _settings.translateOutgoingMessages = v;
        _global = _global.copyWith({.translateOutgoingMessages = v});
      },
      kTranslateOutgoing, v, true);
}
QCoro::Task<void> SettingsProvider::setBlockChineseBeforeSend(bool v) {
  // Changes the global record only. A conversation with its own override keeps the value stored
  // there, because overrides are complete records.
  return update(
      [this, v] {
        _settings.blockChineseBeforeSend = v;
        _global = _global.copyWith({.blockChineseBeforeSend = v});
      },
      kBlockChinese, v, true);
}
QCoro::Task<void> SettingsProvider::setSkipChineseTranslation(bool v) {
  return update(
      [this, v] {
        _settings.skipChineseTranslation = v;
        _global = _global.copyWith({.skipChineseTranslation = v});
      },
      kSkipChinese, v, true);
}
QCoro::Task<void> SettingsProvider::setFallbackToGoogleWhenTranslatorUnavailable(bool v) {
  // This choice is not copied into the global record, so one write is enough.
  return update([this, v] { _settings.fallbackToGoogleWhenTranslatorUnavailable = v; }, kFallbackToGoogle, v, false);
}
QCoro::Task<void> SettingsProvider::setTranslatorApiKey(const QString &v) {
  // Takes the same path as an ordinary setting; writeKey picks the secure store by the key.
  // Passing an empty text therefore deletes the stored credential.
  return update([this, v] { _settings.translatorApiKey = v; }, kTranslatorApiKey, v, false);
}
QCoro::Task<void> SettingsProvider::setBaiduAppId(const QString &v) {
  return update([this, v] { _settings.baiduAppId = v; }, kBaiduAppId, v, false);
}
QCoro::Task<void> SettingsProvider::setBaiduSecretKey(const QString &v) {
  return update([this, v] { _settings.baiduSecretKey = v; }, kBaiduSecretKey, v, false);
}
QCoro::Task<void> SettingsProvider::setYoudaoAppKey(const QString &v) {
  return update([this, v] { _settings.youdaoAppKey = v; }, kYoudaoAppKey, v, false);
}
QCoro::Task<void> SettingsProvider::setYoudaoAppSecret(const QString &v) {
  return update([this, v] { _settings.youdaoAppSecret = v; }, kYoudaoAppSecret, v, false);
}
QCoro::Task<void> SettingsProvider::setDeepLApiKey(const QString &v) {
  return update([this, v] { _settings.deeplApiKey = v; }, kDeeplApiKey, v, false);
}

QCoro::Task<void> SettingsProvider::setSessionDisplay(const QStringList &value) {
  // An empty list is ignored, so this setter cannot leave the session display without entries.
  if (value.isEmpty()) co_return;
  // The argument is a reference that may be gone once the coroutine waits, so the lambda and the
  // write use a copy.
  const QStringList copy = value;
  // An equal list, in the same order, causes neither a signal nor a write.
  if (copy == _settings.sessionDisplay) co_return;
  auto step = update([this, copy] { _settings.sessionDisplay = copy; }, kSessionDisplay, copy, false);
  co_await std::move(step);
}

QCoro::Task<void> SettingsProvider::resetSessionDisplayToDefault() {
  co_await setSessionDisplay(AppSettings::defaultSessionDisplay());
}

// Shows the requested state at once, then follows what the host reports. The result is the state
// in effect, which may differ from the request: asking for true and getting false leaves the
// setting false and returns false.
QCoro::Task<bool> SettingsProvider::setAutoStart(bool value) {
  QPointer<SettingsProvider> self(this);
  // Kept so that a failure can put the setting back.
  const bool previous = _settings.autoStart;
  _settings.autoStart = value;
  emit changed();
  std::exception_ptr failure;
  bool applied = false;
  try {
    applied = co_await _runtime.service<AutoStartService>().setEnabled(value);
    if (!self) co_return applied;
    _settings.autoStart = applied;
    co_await _runtime.service<ScopedPrefs>().setBool(kAutoStart, applied);
  } catch (...) {
    // The exception is only stored here, because the provider's existence has to be checked before
    // the setting is restored. If the provider is gone, the exception is dropped and applied is
    // returned.
    failure = std::current_exception();
  }
  if (!self) co_return applied;
  if (failure) {
    // Restored and announced before the exception goes on, so a switch bound to the setting is
    // already back when the caller handles the error.
    _settings.autoStart = previous;
    emit changed();
    std::rethrow_exception(failure);
  }
  emit changed();
  co_return applied;
}

// Memory is cleared before the first wait, so the credentials are out of use even while the store
// is still deleting. A failed deletion is logged inside removeKey and the loop goes on to the next
// key; changed follows once, after the last.
QCoro::Task<void> SettingsProvider::clearSensitiveLocalCredentials() {
  QPointer<SettingsProvider> self(this);
  _settings.translatorApiKey.clear();
  _settings.baiduSecretKey.clear();
  _settings.youdaoAppSecret.clear();
  _settings.deeplApiKey.clear();
  for (const QString &key : ScopedPrefs::secureCredentialKeys()) {
    co_await removeKey(key);
    if (!self) co_return;
  }
  emit changed();
}

// --- translation settings per scope ----------------------------------------------------

TranslationSettings SettingsProvider::getEffectiveTranslationSettings(const QString &conversationKey) const {
  // Trimmed here just as in the saving methods, so a key with stray spaces finds the same
  // override.
  const QString key = conversationKey.trimmed();
  if (key.isEmpty()) return _global;
  // An override replaces the global record as a whole and is not merged with it field by field.
  // Later global changes therefore do not reach a conversation that has one.
  return _sessions.value(key).value_or(_global);
}

bool SettingsProvider::hasSessionTranslationOverride(const QString &conversationKey) const {
  const QString key = conversationKey.trimmed();
  return !key.isEmpty() && _sessions.contains(key);
}

TranslationSettings SettingsProvider::getTranslationSettingsForScope(const QString &conversationKey,
                                                                     TranslationSettingsScope scope) const {
  // With the global scope the conversation key is ignored and may be empty.
  return scope == TranslationSettingsScope::global ? _global : getEffectiveTranslationSettings(conversationKey);
}

QCoro::Task<void> SettingsProvider::saveTranslationSettingsForScope(const QString &conversationKey,
                                                                    TranslationSettingsScope scope,
                                                                    const TranslationSettings &settings) {
  // The references are passed on at once, and both targets finish with them before their first
  // wait.
  if (scope == TranslationSettingsScope::global)
    co_await saveGlobalTranslationSettings(settings);
  else
    co_await saveSessionTranslationSettings(conversationKey, settings);
}

QCoro::Task<void> SettingsProvider::saveGlobalTranslationSettings(const TranslationSettings &settings) {
  QPointer<SettingsProvider> self(this);
  // The argument is copied before the first wait and not used afterwards, since it may not outlive
  // the call.
  _global = settings;
  // Two directions are folded into one switch: receiving off and sending on gives true. The single
  // translator below follows the receiving side, so a different sending translator survives only
  // in the global record.
  _settings.translationEnabled = settings.receiveEnabled || settings.sendEnabled;
  _settings.translatorType = settings.receiveTranslator;
  _settings.receiveSourceLanguage = settings.receiveSourceLanguage;
  _settings.receiveTargetLanguage = settings.receiveTargetLanguage;
  _settings.sendSourceLanguage = settings.sendSourceLanguage;
  _settings.sendTargetLanguage = settings.sendTargetLanguage;
  _settings.translateOutgoingMessages = settings.translateOutgoingMessages;
  _settings.blockChineseBeforeSend = settings.blockChineseBeforeSend;
  _settings.skipChineseTranslation = settings.skipChineseTranslation;
  emit changed();
  // Each key is written with its value at the time of its write: a later change made while
  // these writes run is not overwritten by this one's older copy. The translator keys are
  // not written here (their own setters keep them); writing them from a copy taken before a
  // key was saved removed that key from the keyring.
  using Field = QVariant (*)(const AppSettings &);
  // Pairs each storage key with a function that reads its current value. The lambdas capture
  // nothing, so they fit plain function pointers and the table can be static.
  static const std::pair<const QString *, Field> kFields[] = {
      {&kTranslationEnabled, [](const AppSettings &a) { return QVariant(a.translationEnabled); }},
      {&kTranslatorType, [](const AppSettings &a) { return QVariant(a.translatorType); }},
      {&kReceiveSource, [](const AppSettings &a) { return QVariant(a.receiveSourceLanguage); }},
      {&kReceiveTarget, [](const AppSettings &a) { return QVariant(a.receiveTargetLanguage); }},
      {&kSendSource, [](const AppSettings &a) { return QVariant(a.sendSourceLanguage); }},
      {&kSendTarget, [](const AppSettings &a) { return QVariant(a.sendTargetLanguage); }},
      {&kTranslateOutgoing, [](const AppSettings &a) { return QVariant(a.translateOutgoingMessages); }},
      {&kBlockChinese, [](const AppSettings &a) { return QVariant(a.blockChineseBeforeSend); }},
      {&kSkipChinese, [](const AppSettings &a) { return QVariant(a.skipChineseTranslation); }},
  };
  for (const auto &[key, field] : kFields) {
    // Read anew on each turn. If the sending target changes from "en" to "fr" while the first key
    // is being written, its turn writes "fr".
    const QVariant value = field(_settings);
    co_await writeKey(*key, value);
    if (!self) co_return;
  }
  co_await writeGlobal();
}

QCoro::Task<void> SettingsProvider::saveSessionTranslationSettings(const QString &conversationKey,
                                                                   const TranslationSettings &settings) {
  const QString key = conversationKey.trimmed();
  // A blank key is ignored, as it could not be found again: the lookup answers a blank key with
  // the global record.
  if (key.isEmpty()) co_return;
  _sessions.insert(key, settings);
  emit changed();
  co_await writeSessions();
}

QCoro::Task<int> SettingsProvider::applyTranslationSettingsToSessions(const QStringList &conversationKeys,
                                                                      const TranslationSettings &settings) {
  int count = 0;
  // The set removes exact repeats before the loop, so "a", "a" and "" count as 1. A set has no
  // fixed order, so new overrides may be stored in an order other than the given one.
  for (const QString &raw : QSet<QString>(conversationKeys.begin(), conversationKeys.end())) {
    const QString key = raw.trimmed();
    if (key.isEmpty()) continue;
    _sessions.insert(key, settings);
    ++count;
  }
  // One signal and one write cover the whole batch, instead of one of each per conversation.
  emit changed();
  co_await writeSessions();
  co_return count;
}

QCoro::Task<void> SettingsProvider::resetSessionTranslationSettings(const QString &conversationKey) {
  const QString key = conversationKey.trimmed();
  if (key.isEmpty()) co_return;
  // After this the conversation follows the global record again. The signal and the write happen
  // even if there was no override.
  _sessions.remove(key);
  emit changed();
  co_await writeSessions();
}

// --- cloud preferences -----------------------------------------------------------------

bool SettingsProvider::explicitLocalTheme() const {
  // Looks at the stored text and not at _settings, where a default cannot be told from a choice. A
  // missing entry, or any text but light or dark, lets the cloud decide, and so does a failed
  // read.
  try {
    const std::optional<QString> stored = _runtime.service<ScopedPrefs>().getString(kThemeMode);
    const QString mode = stored.value_or(QString()).trimmed().toLower();
    return mode == u"light" || mode == u"dark";
  } catch (const std::exception &) {
    return false;
  }
}

QCoro::Task<void> SettingsProvider::applyCloudPreferences(const QVariantMap &preferences) {
  // Works in two phases: memory is updated for every accepted value and announced once, then the
  // collected writes run in order. The map is read only in the first phase, before any wait, so
  // the reference need not live longer.
  if (preferences.isEmpty()) co_return;
  QPointer<SettingsProvider> self(this);
  auto has = [&](const char *key) { return preferences.contains(QLatin1String(key)); };
  auto get = [&](const char *key) { return preferences.value(QLatin1String(key)); };

  std::optional<QString> language;
  std::optional<ThemeMode> theme;
  std::optional<QString> replyLanguage;
  std::optional<qint64> pageSize;
  if (has("language")) language = settings_rules::normaliseLocaleCode(cloudText(get("language")));
  if (has("theme")) theme = settings_rules::themeModeFromCloud(cloudText(get("theme")));
  if (has("default_reply_language"))
    replyLanguage = settings_rules::cloudReplyLanguage(cloudText(get("default_reply_language")));
  if (has("message_page_size")) pageSize = cloudInt(get("message_page_size"));
  // True when at least one of these four gave a usable value. Sound and auto-translate are
  // considered only then, so a map holding nothing but notification_sound changes nothing. The
  // page size serves only this test and is not stored.
  const bool recognised = language || theme || replyLanguage || pageSize;

  QList<std::pair<QString, QVariant>> writes;
  // Values equal to the current ones are left out, so applying the same preferences again causes
  // no signal and no writes.
  if (language && *language != _settings.localeCode) {
    _settings.localeCode = *language;
    writes.append({kLocaleCode, *language});
  }
  // The window's stored theme is also the theme holder's: an explicit light or dark chosen
  // here is never overwritten by the cloud's (the sign-in reads it to decide).
  if (theme && *theme != _settings.themeMode && !explicitLocalTheme()) {
    _settings.themeMode = *theme;
    writes.append({kThemeMode, themeModeName(*theme)});
  }
  if (recognised && has("notification_sound")) {
    const auto sound = cloudBool(get("notification_sound"));
    if (sound && *sound != _settings.notificationSound) {
      _settings.notificationSound = *sound;
      writes.append({kNotificationSound, *sound});
    }
  }
  bool globalChanged = false;
  if (recognised && has("auto_translate")) {
    const auto translate = cloudBool(get("auto_translate"));
    if (translate && *translate != _settings.translationEnabled) {
      _settings.translationEnabled = *translate;
      // Both directions follow the cloud's single switch, as in setTranslationEnabled, and
      // globalChanged has the global text stored too.
      _global = _global.copyWith({.receiveEnabled = *translate, .sendEnabled = *translate});
      writes.append({kTranslationEnabled, *translate});
      globalChanged = true;
    }
  }
  if (replyLanguage && *replyLanguage != _settings.defaultReplyLanguage) {
    _settings.defaultReplyLanguage = *replyLanguage;
    // In step order: the global text follows the auto-translate write.
    writes.append({kDefaultReplyLanguage, *replyLanguage});
  }
  if (writes.isEmpty()) co_return;
  emit changed();
  for (const auto &[key, value] : writes) {
    co_await writeKey(key, value);
    if (!self) co_return;
    // The global record is written right after the switch it mirrors, and before a reply language
    // that may follow in the list.
    if (key == kTranslationEnabled && globalChanged) {
      co_await writeGlobal();
      if (!self) co_return;
    }
  }
}
