// The settings record and store: loading with its normalisation rules, setters, start with
// the system, translator credentials in secure storage only, translation settings per scope
// and the operator's cloud preferences.
#include <QSignalSpy>
#include <QTest>

#include "core/providers/settings_provider.h"
#include "core_state_fixture.h"
#include "test_language.h"

using namespace core_state_test;

namespace {
// Serialised form of a default-built `TranslationSettings`. Order and spelling both count, because
// `defaultsQueryIsByteExact` compares the whole text. The rows of
// `translationSettingsFromMap_data` swap single pairs in it, and a swap whose old text no longer
// occurs changes nothing, so a changed default has to be carried into those rows too.
const QString kDefaultsQuery = QStringLiteral(
    "receive_enabled=true&receive_translator=google&receive_source_language=auto&receive_target_language=zh-CN&"
    "send_enabled=true&send_translator=google&send_source_language=auto&send_target_language=en&"
    "group_auto_translate=true&block_chinese_before_send=false&skip_chinese_translation=true&"
    "translate_outgoing_messages=false");

// Full key as the stores hold it for a `Window` with the primary scope. `seed` and `stored`
// resolve the prefix themselves; this is for calls that address a store directly, such as
// `stores.secure->value`.
QString ns1(const QString &key) { return "window_scope.workspace_1." + key; }

// One application window over in-memory stores and a hand-driven clock. A test first seeds values
// and sets up the fakes, then calls `load`, then drives setters through `run` and checks both the
// provider and the stores. `clock` stands before `rt` because the runtime is given its address:
// members are destroyed in reverse order, so the clock outlives the runtime.
struct Window {
  TestClock clock;
  std::unique_ptr<WindowRuntime> rt;
  Stores stores;
  explicit Window(const AppWindowScope &scope = AppWindowScope::primary()) {
    rt = std::make_unique<WindowRuntime>(scope, &clock);
    // The fakes go in before any helper asks the runtime for a service.
    stores.install(*rt);
  }
  // Writes straight to the backend under the window's own namespace, past `ScopedPrefs`. Call it
  // before `load` to stand for a value left by an earlier run.
  void seed(const QString &key, const QVariant &value) {
    stores.backend->seed(ScopedStorageKeyResolver::keyOf(key, rt->scope().storageNamespace), value);
  }
  // Reads the backend and not the provider, so a check sees what was really written. An absent key
  // gives an invalid `QVariant`, which lets tests tell "nothing stored" from a stored false or
  // empty text.
  QVariant stored(const QString &key) const {
    return stores.backend->value(ScopedStorageKeyResolver::keyOf(key, rt->scope().storageNamespace))
        .value_or(QVariant());
  }
  // Can be called again: once the preferences are ready it returns at once, so a test may call it,
  // attach a spy and then call `load`. False means they were not ready within five seconds.
  bool initPrefs() {
    if (rt->service<ScopedPrefs>().isInitialized()) return true;
    auto init = startVoid(rt->service<ScopedPrefs>().initialize(rt->scope()));
    return QTest::qWaitFor([&] { return *init; }, 5000);
  }
  // Initialises the window's preferences and loads the settings.
  SettingsProvider *load() {
    // Preferences come first, as the provider reads through them. No load method is called
    // afterwards: fetching the provider is enough, and the wait ends when it reports itself
    // loaded. Null stands for a failed or late start, hence the QVERIFY on the pointer in the
    // tests.
    if (!initPrefs()) return nullptr;
    auto &settings = rt->service<SettingsProvider>();
    if (!QTest::qWaitFor([&] { return settings.isLoaded(); }, 5000)) return nullptr;
    return &settings;
  }
  // Runs a task to its end from plain test code. The wait spins the event loop, so answers that
  // are posted to it can arrive while the test stands still.
  template <class T>
  T run(QCoro::Task<T> &&task) {
    auto r = start(std::move(task));
    (void)QTest::qWaitFor([&] { return r->has_value(); }, 5000);
    // The first star goes through the handle, the second takes the value out of the optional.
    return **r;
  }
  // A void task has no value to wait for, so a finished flag takes the optional's place.
  void run(QCoro::Task<void> &&task) {
    auto d = startVoid(std::move(task));
    (void)QTest::qWaitFor([&] { return *d; }, 5000);
  }
};
}  // namespace

// Each slot that needs a window builds its own, so stored values, failures and clock time do not
// leak from one slot to the next. Slots ending in `_data` fill the table for the slot of the same
// name.
class SettingsTest : public QObject {
  Q_OBJECT
 private slots:
  void recordDefaultsAndCopies() {
    AppSettings s;
    QCOMPARE(s.sessionDisplay, AppSettings::defaultSessionDisplay());
    QCOMPARE(s.messagePageSize(), 20);
    // The record must hold its own list: after the assignment "alias" is added to the source, and
    // the record still has just "name".
    QStringList list{"name"};
    AppSettings t;
    t.sessionDisplay = list;
    list.append("alias");
    QCOMPARE(t.sessionDisplay, QStringList{"name"});
    // Only the fields named in the call change; the translator and the page size checked below
    // come from the source record.
    const AppSettings c = s.copyWith({.notificationEnabled = false, .notificationSoundFile = NotificationSound::level});
    QCOMPARE(c.notificationEnabled, false);
    QCOMPARE(c.notificationSoundFile, NotificationSound::level);
    QCOMPARE(c.translatorType, s.translatorType);
    QCOMPARE(c.messagePageSize(), 20);
    QCOMPARE(closeActionText(CloseAction::exit), QStringLiteral("CloseAction.exit"));
    QCOMPARE(notificationSoundText(NotificationSound::defaultSound), QStringLiteral("NotificationSound.defaultSound"));
    QCOMPARE(notificationSoundLabel(NotificationSound::level), QStringLiteral("升级提示音"));
    {
      // English applies while this object lives. The block ends it here, since other slots expect
      // the Chinese labels.
      const UiLanguage english(true);
      QCOMPARE(notificationSoundLabel(NotificationSound::level), QStringLiteral("Level-up tone"));
      QCOMPARE(notificationSoundDescription(NotificationSound::crisp), QStringLiteral("Short and clear"));
    }
  }

  // `appId` and `secret` are used for both Baidu and Youdao, so the `baidu` column is the expected
  // answer for the two of them.
  void runtimeConfigCredentials_data() {
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("deepl");
    QTest::addColumn<bool>("baidu");
    QTest::addColumn<bool>("hasDeepl");
    QTest::newRow("all") << "id"
                         << "s"
                         << "k" << true << true;
    // Blank text counts as missing: the secret "s" is there, but an id of two spaces leaves the
    // pair incomplete.
    QTest::newRow("spaces") << "  "
                            << "s"
                            << "   " << false << false;
    // Baidu and Youdao need both halves, DeepL just its one key.
    QTest::newRow("half") << "id"
                          << ""
                          << "k" << false << true;
  }
  void runtimeConfigCredentials() {
    QFETCH(QString, appId);
    QFETCH(QString, secret);
    QFETCH(QString, deepl);
    QFETCH(bool, baidu);
    QFETCH(bool, hasDeepl);
    AppSettings s;
    s.baiduAppId = appId;
    s.baiduSecretKey = secret;
    s.youdaoAppKey = appId;
    s.youdaoAppSecret = secret;
    s.deeplApiKey = deepl;
    QCOMPARE(s.translationRuntimeConfig().hasBaiduCredentials(), baidu);
    QCOMPARE(s.translationRuntimeConfig().hasYoudaoCredentials(), baidu);
    QCOMPARE(s.translationRuntimeConfig().hasDeepLCredentials(), hasDeepl);
  }

  // The `rule` column picks the function under test. An empty `expected` means the rule gave no
  // value, since the test turns an empty optional into an empty string.
  void normalisers_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("locale en-US") << "locale"
                                  << "en-US"
                                  << "en";
    QTest::newRow("locale zh_CN") << "locale"
                                  << "zh_CN"
                                  << "zh-CN";
    // Space around the code and letter case are ignored, and a bare "zh" becomes the full "zh-CN".
    QTest::newRow("locale zh") << "locale"
                               << " ZH "
                               << "zh-CN";
    QTest::newRow("locale fr") << "locale"
                               << "fr"
                               << "";
    QTest::newRow("theme DARK") << "theme"
                                << "  DARK "
                                << "dark";
    QTest::newRow("theme auto") << "theme"
                                << "auto"
                                << "system";
    QTest::newRow("reply JA") << "reply"
                              << "  JA "
                              << "ja";
    // A stored reply language outside the list falls back to "zh". The cloud rule further down
    // gives no value for the same "de", so that an unknown cloud value can be left out instead of
    // replacing the current one.
    QTest::newRow("reply de") << "reply"
                              << "de"
                              << "zh";
    QTest::newRow("reply pt") << "reply"
                              << "pt"
                              << "zh";
    QTest::newRow("cloud reply ja-JP") << "cloudReply"
                                       << "ja-JP"
                                       << "ja";
    QTest::newRow("cloud reply zh_cn") << "cloudReply"
                                       << "zh_cn"
                                       << "zh";
    QTest::newRow("cloud reply de") << "cloudReply"
                                    << "de"
                                    << "";
    QTest::newRow("cloud theme AUTO") << "cloudTheme"
                                      << "AUTO"
                                      << "system";
    QTest::newRow("cloud theme blue") << "cloudTheme"
                                      << "blue"
                                      << "";
  }
  void normalisers() {
    QFETCH(QString, rule);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QString got;
    if (rule == "locale") got = settings_rules::normaliseLocaleCode(input).value_or(QString());
    if (rule == "theme") got = themeModeName(settings_rules::themeModeFromStored(input));
    if (rule == "reply") got = settings_rules::normaliseReplyLanguage(input);
    if (rule == "cloudReply") got = settings_rules::cloudReplyLanguage(input).value_or(QString());
    // The cloud rule returns an optional, unlike `themeModeFromStored`, which has a fallback. It
    // has to be checked before the name is taken.
    if (rule == "cloudTheme") {
      auto t = settings_rules::themeModeFromCloud(input);
      got = t ? themeModeName(*t) : QString();
    }
    QCOMPARE(got, expected);
  }

  void freshWindowLoadsDefaults() {
    Window w;
    // Differs from the false seen when the host cannot be read, so a true after the load can only
    // have come from the host.
    w.stores.autoStart->state = true;
    w.stores.backend->setImmediate(false);  // the load waits for the stores, as with real ones
    w.stores.secure->setImmediate(false);
    QVERIFY(w.initPrefs());
    // The spy has to be in place before the load ends, or its one signal would be missed. That is
    // why the preferences are initialised separately and the stores answer late.
    QSignalSpy changed(&w.rt->service<SettingsProvider>(), &SettingsProvider::changed);
    SettingsProvider *p = w.load();
    QVERIFY(p);
    AppSettings expected;
    expected.autoStart = true;
    // Single fields are compared before the whole record, so that a failure shows which field is
    // off.
    QCOMPARE(p->settings().autoStart, expected.autoStart);
    QCOMPARE(p->settings().sessionDisplay, expected.sessionDisplay);
    QCOMPARE(p->settings().themeMode, expected.themeMode);
    QCOMPARE(p->settings().localeCode, expected.localeCode);
    QCOMPARE(p->settings(), expected);
    // The state read from the host is also written to the preferences.
    QCOMPARE(w.stored("settings_auto_start"), QVariant(true));
    // no stored global text: built from the legacy fields (translation off)
    QCOMPARE(p->globalTranslationSettings(),
             TranslationSettings().copyWith({.receiveEnabled = false, .sendEnabled = false}));
    // The whole load is announced once, not once per value.
    QCOMPARE(changed.count(), 1);
  }

  void childWindowKeepsCachedAutoStart() {
    Window w(AppWindowScope::child(2, "w2"));
    // The host cannot answer here. The setting stays false and, as the last check shows, that
    // false is not written as if the host had reported it.
    w.stores.autoStart->readError = "no handler";
    SettingsProvider *p = w.load();
    QVERIFY(p);
    QCOMPARE(p->settings().autoStart, false);
    QVERIFY(!w.stored("settings_auto_start").isValid());
  }

  // Each seeded value meets one loading rule. Theme, locale and reply language are normalised
  // first, while the close action is matched by exact case: "Exit" is not "exit", so it falls back
  // to minimize.
  void loadAppliesStoredValues() {
    Window w;
    w.seed("theme_mode", "  DARK ");
    w.seed("settings_locale_code", "en-US");
    w.seed("settings_close_action", "Exit");
    // Unknown names and repeats are dropped and the first place is kept: status, name, status,
    // bogus becomes status, name.
    w.seed("settings_session_display", QStringList{"status", "name", "status", "bogus"});
    w.seed("settings_default_reply_language", " JA ");
    w.seed("settings_notification_enabled", "false");  // wrong kind counts as absent
    w.seed("settings_notification_sound_file", "chime");
    w.seed("settings_proxy_mode", "global");
    SettingsProvider *p = w.load();
    QVERIFY(p);
    QCOMPARE(p->settings().themeMode, ThemeMode::dark);
    QCOMPARE(p->settings().localeCode, QStringLiteral("en"));
    QCOMPARE(p->settings().closeAction, CloseAction::minimize);
    QCOMPARE(p->settings().sessionDisplay, (QStringList{"status", "name"}));
    QCOMPARE(p->settings().defaultReplyLanguage, QStringLiteral("ja"));
    QCOMPARE(p->settings().notificationEnabled, true);
    QCOMPARE(p->settings().notificationSoundFile, NotificationSound::chime);
    // Loading also deletes this key from the preferences.
    QVERIFY(!w.stored("settings_proxy_mode").isValid());
  }

  // An empty list and a list with nothing usable end the same way, so the filter does not leave a
  // session without display fields.
  void onlyUnknownSessionDisplayGivesDefault() {
    QCOMPARE(settings_rules::filterSessionDisplay({"x", "y"}), AppSettings::defaultSessionDisplay());
    QCOMPARE(settings_rules::filterSessionDisplay({}), AppSettings::defaultSessionDisplay());
  }

  void settersNotifyThenWrite() {
    Window w;
    SettingsProvider *p = w.load();
    QVERIFY(p);
    QSignalSpy changed(p, &SettingsProvider::changed);
    // The value is normalised before it is kept and written: "pt" is not a reply language, so both
    // memory and store hold "zh".
    w.run(p->setDefaultReplyLanguage("pt"));
    QCOMPARE(p->settings().defaultReplyLanguage, QStringLiteral("zh"));
    QCOMPARE(w.stored("settings_default_reply_language"), QVariant("zh"));
    // One translator type feeds both directions of the global translation settings, and their
    // stored query is rewritten with it.
    w.run(p->setTranslatorType("deepl"));
    QCOMPARE(p->globalTranslationSettings().receiveTranslator, QStringLiteral("deepl"));
    QCOMPARE(p->globalTranslationSettings().sendTranslator, QStringLiteral("deepl"));
    QVERIFY(w.stored(SettingsProvider::kGlobalTranslationKey).toString().contains("send_translator=deepl"));
    w.run(p->setCloseActionByName("exit"));
    QCOMPARE(w.stored("settings_close_action"), QVariant("exit"));
    w.run(p->setNotificationSoundFile(NotificationSound::gentle));
    QCOMPARE(w.stored("settings_notification_sound_file"), QVariant("gentle"));
    // Four setter calls, four signals: the translator change touches several values but notifies
    // once.
    QCOMPARE(changed.count(), 4);
    // unchanged session display: nothing happens
    const int writes = w.stores.backend->count(MemoryPreferenceBackend::Op::Write);
    w.run(p->setSessionDisplay(p->settings().sessionDisplay));
    // An empty list counts as no change too, as the display is still the default here.
    w.run(p->setSessionDisplay({}));
    QCOMPARE(w.stores.backend->count(MemoryPreferenceBackend::Op::Write), writes);
    QCOMPARE(changed.count(), 4);
    // The setter stores the list as given, "bogus" included; unknown names are filtered out when
    // the settings are loaded.
    w.run(p->setSessionDisplay({"email", "bogus"}));
    QCOMPARE(w.stored("settings_session_display"), QVariant(QStringList{"email", "bogus"}));
  }

  // The host has the last word. It is asked for true but reports false, and that false is
  // returned, kept in the record and stored.
  void autoStartFollowsTheHost() {
    Window w;
    SettingsProvider *p = w.load();
    QVERIFY(p);
    w.stores.autoStart->appliedOverride = false;
    QCOMPARE(w.run(p->setAutoStart(true)), false);
    QCOMPARE(p->settings().autoStart, false);
    QCOMPARE(w.stored("settings_auto_start"), QVariant(false));

    // The override is lifted so that the write error alone decides the second half.
    w.stores.autoStart->appliedOverride.reset();
    w.stores.autoStart->writeError = "registry_write_failed";
    bool threw = false;
    // The exception surfaces at the co_await, so it is caught inside the coroutine and passed out
    // as a flag. The lambda is a named variable because its captures live in the lambda object,
    // which must outlast the suspended coroutine.
    auto failing = [&]() -> QCoro::Task<void> {
      try {
        co_await p->setAutoStart(true);
      } catch (const AppException &e) {
        threw = e.message() == "registry_write_failed";
      }
    };
    w.run(failing());
    QVERIFY(threw);
    // A failed write leaves the earlier value in place.
    QCOMPARE(p->settings().autoStart, false);
  }

  // Secrets go to secure storage and the preferences hold no copy. The Baidu app id is not treated
  // as a secret and is stored as a normal preference.
  void credentialsLiveInSecureStorageOnly() {
    Window w;
    SettingsProvider *p = w.load();
    QVERIFY(p);
    w.run(p->setDeepLApiKey("dk"));
    w.run(p->setBaiduAppId("bid"));
    w.run(p->setBaiduSecretKey("bs"));
    QCOMPARE(w.stores.secure->value(ns1("settings_deepl_api_key")), QStringLiteral("dk"));
    QVERIFY(!w.stored("settings_deepl_api_key").isValid());
    QCOMPARE(w.stored("settings_baidu_app_id"), QVariant("bid"));
    // saving the global settings rewrites the credentials, still only into secure storage
    w.run(p->saveGlobalTranslationSettings(TranslationSettings()));
    QVERIFY(!w.stored("settings_deepl_api_key").isValid());
    QVERIFY(!w.stored("settings_baidu_secret_key").isValid());
    QCOMPARE(w.stores.secure->value(ns1("settings_baidu_secret_key")), QStringLiteral("bs"));

    // Clearing removes the secrets from memory and secure storage but keeps the app id. Baidu then
    // counts as not configured, because it needs both halves.
    w.run(p->clearSensitiveLocalCredentials());
    QCOMPARE(p->settings().baiduAppId, QStringLiteral("bid"));
    QVERIFY(!p->translationRuntimeConfig().hasBaiduCredentials());
    QVERIFY(!p->translationRuntimeConfig().hasDeepLCredentials());
    QVERIFY(!w.stores.secure->contains(ns1("settings_deepl_api_key")));
  }

  // Without a backend the secret still works for the running session. It must not fall back to the
  // plain preferences, so the key stays absent there.
  void failedSecureWriteKeepsValueInMemoryOnly() {
    Window w;
    SettingsProvider *p = w.load();
    QVERIFY(p);
    w.stores.secure->setFailure(MemorySecureStore::Op::Write, SecureStatus::NoBackend);
    w.run(p->setYoudaoAppSecret("ys"));
    QCOMPARE(p->settings().youdaoAppSecret, QStringLiteral("ys"));
    QVERIFY(!w.stored("settings_youdao_app_secret").isValid());
  }

  // A key found in the plain preferences is used at once, copied to secure storage and then
  // removed from the preferences.
  void plainCredentialMigratesAfterConfirmedSecureWrite() {
    Window w;
    w.seed("settings_deepl_api_key", "old-key");
    SettingsProvider *p = w.load();
    QVERIFY(p);
    QCOMPARE(p->settings().deeplApiKey, QStringLiteral("old-key"));
    QCOMPARE(w.stores.secure->value(ns1("settings_deepl_api_key")), QStringLiteral("old-key"));
    QVERIFY(!w.stored("settings_deepl_api_key").isValid());
  }

  // Counterpart of the migration above: the plain copy goes only after the secure write succeeded.
  // With the write denied it is the one stored copy left, and deleting it would lose the key at
  // the next start.
  void plainCredentialKeptWhenSecureWriteFails() {
    Window w;
    w.seed("settings_deepl_api_key", "old-key");
    w.stores.secure->setFailure(MemorySecureStore::Op::Write, SecureStatus::AccessDenied);
    SettingsProvider *p = w.load();
    QVERIFY(p);
    QCOMPARE(p->settings().deeplApiKey, QStringLiteral("old-key"));
    QCOMPARE(w.stored("settings_deepl_api_key"), QVariant("old-key"));  // not lost
  }

  // `load` is not used here because it only waits on the event loop, while the time limit of a
  // hanging read runs on the test clock and needs that clock moved by hand.
  void hangingSecureReadDoesNotBlockTheLoad() {
    Window w;
    w.stores.secure->setHang(MemorySecureStore::Op::Read, true);
    auto init = startVoid(w.rt->service<ScopedPrefs>().initialize(w.rt->scope()));
    QTRY_VERIFY(*init);
    auto &p = w.rt->service<SettingsProvider>();
    // Each round gives the event loop a moment to reach the next pending read, then moves the
    // clock by one full limit to end it. Several rounds allow for reads that start one after
    // another.
    for (int i = 0; i < 4 && !p.isLoaded(); ++i) {
      QTest::qWait(5);
      w.clock.advance(SettingsProvider::kSecureLimitMs);
    }
    QTRY_VERIFY(p.isLoaded());
    // A read that timed out leaves the credential empty.
    QCOMPARE(p.settings().deeplApiKey, QString());
  }

  // --- translation settings ------------------------------------------------------------

  void translationSettingsFromMap_data() {
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("query");
    // Texts such as "no" and "YES" count as booleans whatever their case. `chopped(0)` makes a
    // copy, because `replace` edits in place and the constant cannot be edited.
    QTest::newRow("texts") << QVariantMap{{"receive_enabled", "no"}, {"block_chinese_before_send", "YES"}}
                           << kDefaultsQuery.chopped(0)
                                  .replace("receive_enabled=true", "receive_enabled=false")
                                  .replace("block_chinese_before_send=false", "block_chinese_before_send=true");
    // Zero is false and any other number true: the 2 gives true, which is already the default, so
    // only `send_enabled` differs in the query.
    QTest::newRow("numbers") << QVariantMap{{"send_enabled", 0}, {"skip_chinese_translation", 2}}
                             << QString(kDefaultsQuery).replace("send_enabled=true", "send_enabled=false");
    // Values that cannot be used keep the default. " DeepL " is trimmed and lowered, but "bing" is
    // unknown, "zh-cn" fails the exact match for languages, "auto" is no target and "maybe" is no
    // boolean. So just the receive translator and the send target change.
    QTest::newRow("odd values") << QVariantMap{{"receive_translator", " DeepL "},
                                               {"send_translator", "bing"},
                                               {"receive_source_language", "zh-cn"},
                                               {"receive_target_language", "auto"},
                                               {"send_target_language", "ja"},
                                               {"group_auto_translate", "maybe"}}
                                << QString(kDefaultsQuery)
                                       .replace("receive_translator=google", "receive_translator=deepl")
                                       .replace("send_target_language=en", "send_target_language=ja");
  }
  void translationSettingsFromMap() {
    QFETCH(QVariantMap, map);
    QFETCH(QString, query);
    // Comparing the query covers every field at once, including those the map did not name.
    QCOMPARE(TranslationSettings::fromMap(map).toQueryString(), query);
  }

  // `source` is the answer with "auto" allowed, `target` the answer without it. Codes must match
  // exactly, with no trimming or case folding, and a code outside the list is its own label in
  // both languages.
  void translationLanguages_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("source");
    QTest::addColumn<bool>("target");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("auto: a source only") << "auto" << true << false << "自动检测"
                                         << "Auto detect";
    QTest::newRow("zh-CN") << "zh-CN" << true << true << "中文"
                           << "Chinese";
    QTest::newRow("last entry") << "ru" << true << true << "俄语"
                                << "Russian";
    QTest::newRow("leading space") << " en" << false << false << " en"
                                   << " en";
    QTest::newRow("other letter case") << "ZH-cn" << false << false << "ZH-cn"
                                       << "ZH-cn";
    QTest::newRow("outside the list") << "xx" << false << false << "xx"
                                      << "xx";
  }
  void translationLanguages() {
    QFETCH(QString, code);
    QFETCH(bool, source);
    QFETCH(bool, target);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    QCOMPARE(TranslationLanguage::isSupported(code), source);
    QCOMPARE(TranslationLanguage::isSupported(code, false), target);
    QCOMPARE(TranslationLanguage::labelOf(code), zh);
    const UiLanguage english(true);
    QCOMPARE(TranslationLanguage::labelOf(code), en);
  }

  void translationVocabularyLists() {
    // The 14 entries are the 13 targets plus "auto", which can only be a source.
    QCOMPARE(TranslationLanguage::supported().size(), 14);
    const auto &targets = TranslationLanguage::targetLanguages();
    QCOMPARE(targets.size(), 13);
    QCOMPARE(targets.first().code, QStringLiteral("zh-CN"));
    QCOMPARE(targets.last().code, QStringLiteral("ru"));
    QCOMPARE(TranslationSettings::supportedLanguages().first(), QStringLiteral("auto"));
    QCOMPARE(TranslationSettings::supportedTranslators(), (QStringList{"ai", "google", "baidu", "youdao", "deepl"}));
    QCOMPARE(TranslationProviderOption::labelOf("youdao"), QStringLiteral("有道翻译"));
    QCOMPARE(TranslationProviderOption::hintOf("deepl"), QStringLiteral("需要配置 API Key"));
    QCOMPARE(TranslationProviderOption::hintOf("custom-engine"), QStringLiteral("自定义翻译引擎"));
    {
      const UiLanguage english(true);
      QCOMPARE(TranslationProviderOption::all().at(1).localizedHint(),
               QStringLiteral("No local key required; Google must be reachable"));
      QCOMPARE(TranslationProviderOption::labelOf("deepl"), QStringLiteral("DeepL Translate"));
      // An unknown engine shows its own code as label, while its hint is a general text.
      QCOMPARE(TranslationProviderOption::labelOf("custom-engine"), QStringLiteral("custom-engine"));
      QCOMPARE(TranslationProviderOption::hintOf("custom-engine"), QStringLiteral("Custom translation engine"));
    }
    // The check is exact. Trimming and lowering are done in `fromMap`, so a caller holding raw
    // text must normalise it first.
    QVERIFY(!TranslationProviderOption::isSupported(" google"));
    QVERIFY(!TranslationProviderOption::isSupported("Google"));
    QVERIFY(TranslationProviderOption::isSupported("ai"));
  }

  void defaultsQueryIsByteExact() {
    QCOMPARE(TranslationSettings().toQueryString(), kDefaultsQuery);
    QCOMPARE(TranslationSettings::fromQueryString(kDefaultsQuery), TranslationSettings());
    // A space becomes "+", so a real plus has to be written as %2B or it would read back as a
    // space. Text outside ASCII is escaped byte by byte in UTF-8: é gives %C3%A9.
    QCOMPARE(translation_query::encodeComponent("a b|c+é"), QStringLiteral("a+b%7Cc%2B%C3%A9"));
    QCOMPARE(translation_query::decodeComponent("a+b%7Cc%2B%C3%A9"), QStringLiteral("a b|c+é"));
    // Broken escapes throw instead of passing through. For stored overrides this costs just the
    // one entry, as the "broken escape skipped" row shows.
    QVERIFY_THROWS_EXCEPTION(AppException, translation_query::decodeComponent("%zz"));
  }

  // A stored entry is the conversation key, a bar and a query. Entries without a bar, with a blank
  // key or with a blank query are skipped and the rest of the list is still read.
  void overrideEntries_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("malformed skipped") << QStringList{"|receive_enabled=false",    "c2|",    "nobar",
                                                      "   |receive_enabled=false", "c3|   ", "c1|receive_enabled=false"}
                                       << QStringList{"c1"};
    // The last bar is the separator, so a key may contain bars itself. This works because a bar
    // inside a query value is written as %7C.
    QTest::newRow("key with bar") << QStringList{"a|b|receive_enabled=false"} << QStringList{"a|b"};
    QTest::newRow("later wins, place kept")
        << QStringList{"x|send_enabled=false", "y|send_enabled=false", "x|receive_enabled=false"}
        << QStringList{"x", "y"};
    // An unknown name in the query is harmless: "c4" is kept although "a=b" sets nothing.
    QTest::newRow("broken escape skipped") << QStringList{"z|receive_enabled=%zz", "c4|a=b"} << QStringList{"c4"};
  }
  void overrideEntries() {
    QFETCH(QStringList, entries);
    QFETCH(QStringList, keys);
    const SessionTranslationMap map = SessionTranslationMap::fromStoredList(entries);
    QCOMPARE(map.keys(), keys);
    if (keys.contains("c1")) QCOMPARE(map.value("c1")->receiveEnabled, false);
    // The later entry replaces the earlier one as a whole and is not merged with it: sending is on
    // again, because the second entry for "x" does not mention it.
    if (keys.contains("x")) {
      QCOMPARE(map.value("x")->receiveEnabled, false);
      QCOMPARE(map.value("x")->sendEnabled, true);
    }
  }

  void overrideWithBarRoundTrips() {
    Window w;
    SettingsProvider *p = w.load();
    QVERIFY(p);
    TranslationSettings off = TranslationSettings().copyWith({.receiveEnabled = false});
    w.run(p->saveSessionTranslationSettings(" conv|7 ", off));
    // A blank conversation id is not saved, so the stored list has one entry after two calls.
    w.run(p->saveSessionTranslationSettings("   ", off));
    QCOMPARE(w.stored(SettingsProvider::kSessionTranslationKey).toStringList().size(), 1);
    // a new window over the same store reads it back under the same key
    Window again;
    // Copying the stored list into a fresh window acts as a restart: only what was written can
    // come back.
    again.stores.backend->seed(ns1(SettingsProvider::kSessionTranslationKey),
                               w.stored(SettingsProvider::kSessionTranslationKey));
    SettingsProvider *q = again.load();
    QVERIFY(q);
    QVERIFY(q->hasSessionTranslationOverride("conv|7"));
    // Lookups trim the id just as saving does, so both spellings reach the same override.
    QCOMPARE(q->getEffectiveTranslationSettings(" conv|7 ").receiveEnabled, false);
  }

  void scopesAndBulkApply() {
    Window w;
    SettingsProvider *p = w.load();
    QVERIFY(p);
    const TranslationSettings off = TranslationSettings().copyWith({.sendEnabled = false});
    // The result counts the usable ids given, not the overrides made: "a" and " a" count as two
    // and the blank one is skipped, yet both land on the single key "a".
    QCOMPARE(w.run(p->applyTranslationSettingsToSessions({"a", " a", ""}, off)), 2);
    QCOMPARE(p->sessionTranslationSettings().keys(), QStringList{"a"});
    QCOMPARE(p->getTranslationSettingsForScope("a", TranslationSettingsScope::session), off);
    QCOMPARE(p->getTranslationSettingsForScope("a", TranslationSettingsScope::global), p->globalTranslationSettings());
    // Without a conversation the global settings are the effective ones.
    QCOMPARE(p->getEffectiveTranslationSettings(""), p->globalTranslationSettings());
    w.run(p->resetSessionTranslationSettings(" a "));
    QVERIFY(!p->hasSessionTranslationOverride("a"));
    // Removing the last override writes an empty list; the key itself stays in the store.
    QCOMPARE(w.stored(SettingsProvider::kSessionTranslationKey), QVariant(QStringList{}));
  }

  // With no global query stored, the settings are built from the two older fields: the flag
  // switches on both directions and the translator type serves both.
  void globalFromLegacyFields() {
    Window w;
    w.seed("settings_translation_enabled", true);
    w.seed("settings_translator_type", "deepl");
    SettingsProvider *p = w.load();
    QVERIFY(p);
    const TranslationSettings &g = p->globalTranslationSettings();
    QVERIFY(g.receiveEnabled && g.sendEnabled && g.groupAutoTranslate);
    QCOMPARE(g.receiveTranslator, QStringLiteral("deepl"));
    QCOMPARE(g.sendTranslator, QStringLiteral("deepl"));
  }

  // A stored query, however short, outranks the older fields. Pairs it lacks take the built-in
  // defaults, so the translator stays google although "deepl" is seeded.
  void globalQueryWithOneValue() {
    Window w;
    w.seed(SettingsProvider::kGlobalTranslationKey, "receive_enabled=false");
    w.seed("settings_translator_type", "deepl");
    SettingsProvider *p = w.load();
    QVERIFY(p);
    QCOMPARE(p->globalTranslationSettings(), TranslationSettings().copyWith({.receiveEnabled = false}));
  }

  void saveGlobalMirrorsLegacyFields() {
    Window w;
    SettingsProvider *p = w.load();
    QVERIFY(p);
    // Shows how two directions fold into the single older fields: the flag is true as soon as one
    // direction is on, here sending, and the translator is the receiving one, baidu, although
    // sending still uses google.
    const TranslationSettings s =
        TranslationSettings().copyWith({.receiveEnabled = false, .receiveTranslator = "baidu", .sendEnabled = true});
    w.run(p->saveGlobalTranslationSettings(s));
    QCOMPARE(p->settings().translationEnabled, true);
    QCOMPARE(p->settings().translatorType, QStringLiteral("baidu"));
    QCOMPARE(w.stored("settings_translator_type"), QVariant("baidu"));
    QCOMPARE(w.stored(SettingsProvider::kGlobalTranslationKey), QVariant(s.toQueryString()));
  }

  // --- cloud preferences ---------------------------------------------------------------

  void cloudPreferences() {
    Window w;
    SettingsProvider *p = w.load();
    QVERIFY(p);
    QSignalSpy changed(p, &SettingsProvider::changed);
    // neither of the four recognised: the two flags do not apply
    w.run(p->applyCloudPreferences({{"notification_sound", false}, {"auto_translate", true}}));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(p->settings().translationEnabled, false);
    // a page size makes them apply; the page size itself stays 20
    w.run(p->applyCloudPreferences({{"notification_sound", "no"}, {"auto_translate", 1}, {"message_page_size", "50"}}));
    // All values of one call are applied together and announced by a single signal.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(p->settings().notificationSound, false);
    QCOMPARE(p->settings().translationEnabled, true);
    // The single cloud flag switches on both directions of the global settings.
    QVERIFY(p->globalTranslationSettings().receiveEnabled && p->globalTranslationSettings().sendEnabled);
    QCOMPARE(w.stored("settings_translation_enabled"), QVariant(true));
    QCOMPARE(w.stored("settings_notification_sound"), QVariant(false));
    QCOMPARE(p->settings().messagePageSize(), 20);

    w.run(p->applyCloudPreferences({{"language", "en-GB"}, {"default_reply_language", "ja-JP"}, {"theme", "AUTO"}}));
    // Cloud codes are stored in normalised form: "en-GB" as "en" and "ja-JP" as "ja".
    QCOMPARE(w.stored("settings_locale_code"), QVariant("en"));
    QCOMPARE(w.stored("settings_default_reply_language"), QVariant("ja"));
    QCOMPARE(p->settings().themeMode, ThemeMode::system);
    w.run(p->applyCloudPreferences({{"theme", "Dark"}}));
    QCOMPARE(w.stored("theme_mode"), QVariant("dark"));
    // An unknown theme is ignored, so the dark theme set just before stays.
    w.run(p->applyCloudPreferences({{"theme", "purple"}}));
    QCOMPARE(p->settings().themeMode, ThemeMode::dark);

    // the same preferences again: nothing changes, nothing is written, nobody is notified
    const int notified = changed.count();
    // Both counts are taken right before the repeated call, so only that call can move them.
    // "en-GB" is normalised to "en" before it is compared with the current value; comparing the
    // raw text would see a change each time.
    const int writes = w.stores.backend->count(MemoryPreferenceBackend::Op::Write);
    w.run(p->applyCloudPreferences({{"language", "en-GB"}, {"default_reply_language", "ja-JP"}, {"theme", "dark"}}));
    QCOMPARE(changed.count(), notified);
    QCOMPARE(w.stores.backend->count(MemoryPreferenceBackend::Op::Write), writes);
  }
};

// Creates the application object whose event loop the waits above rely on. The moc include that
// follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
