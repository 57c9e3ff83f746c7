// The operator session against the stand-in: restore at start, sign-in through a real
// slide captcha with both reply shapes and every refusal, profile refresh, sign-out in its
// order with every key it removes, the re-entry guard, the permission getters, and two
// windows signed in as different operators staying independent.
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

#include "core/models/login_error_handler.h"
#include "core/providers/messages/write_queue.h"
#include "core/services/api_service.h"
#include "core/services/global_prefs.h"
#include "core/services/token_store.h"
#include "session_fixture.h"

using namespace authtest;
using devbackend::Reply;

namespace {
// The number at the end follows the window: a child opened with id 2 keeps its token under the
// same name ending in 2.
const QString kPrimaryTokenKey = QStringLiteral("cs_workstation_token_v1_workspace_1");
}

// Qt Test calls init() and cleanup() around each test function and each data row, so every row
// starts with a new server, clock and window and nothing stored by an earlier one.
class AuthSessionTest : public QObject {
  Q_OBJECT

  std::unique_ptr<StandIn> standIn;
  std::unique_ptr<TestClock> clock;
  std::unique_ptr<SessionWindow> window;

  // The returned reference dies with the next open(). The new window is built before the
  // assignment destroys the old one, so a test that opens twice calls window.reset() first.
  SessionWindow &open(const AppWindowScope &scope = AppWindowScope::primary()) {
    window = std::make_unique<SessionWindow>(*clock, scope, *standIn);
    return *window;
  }

 private slots:
  void init() {
    standIn = std::make_unique<StandIn>();
    QVERIFY(standIn->server->isListening());
    clock = std::make_unique<TestClock>(QDateTime::currentMSecsSinceEpoch());
    // The server judges time by the window's clock, so both sides agree on a token's age and a
    // test can move time for both at once.
    standIn->server->setClock([c = clock.get()] { return c->nowMs(); });
  }
  void cleanup() {
    // The window goes before the clock because its runtime and stores were built with that clock.
    window.reset();
    clock.reset();
    standIn.reset();
  }

  // --- pure rules ------------------------------------------------------------------------

  void tokenExpiry_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("expired");
    // The same instant as the millisecond value passed in tokenExpiry(): 1'800'000'000 s is
    // 1'800'000'000'000 ms.
    const qint64 now = 1'800'000'000;  // seconds
    // A token counts as expired some time before its exp. The rows place that margin between 29
    // and 40 seconds: 20 s left is already too little, 40 s is enough.
    QTest::newRow("20 s left") << tokenWithPayload(QByteArray("{\"exp\":") + QByteArray::number(now + 20) + "}")
                               << true;
    QTest::newRow("40 s left") << tokenWithPayload(QByteArray("{\"exp\":") + QByteArray::number(now + 40) + "}")
                               << false;
    // An exp given as text is still read as a number; this one passed a second ago.
    QTest::newRow("exp as text") << tokenWithPayload(QByteArray("{\"exp\":\"") + QByteArray::number(now - 1) + "\"}")
                                 << true;
    // The pieces join to 1800000029.9. Were the fraction to make exp unreadable, the answer would
    // be false, as in the rows below; true shows it was read.
    QTest::newRow("exp fraction") << tokenWithPayload(QByteArray("{\"exp\":") + QByteArray::number(now + 29) + ".9}")
                                  << true;
    // From here on no usable exp can be found, and the answer is "not expired": a token that
    // cannot be read is not discarded on grounds of age.
    QTest::newRow("two parts") << "abc.def" << false;
    QTest::newRow("middle not json") << "a.bm90IGpzb24.c" << false;
    QTest::newRow("no exp") << tokenWithPayload(R"({"sub":"1"})") << false;
    QTest::newRow("exp unparsable") << tokenWithPayload(R"({"exp":"soon"})") << false;
    // 1e300 is a valid JSON number but fits no 64-bit integer, and converting it unchecked would
    // be undefined behaviour, so it has to be treated like a missing exp.
    QTest::newRow("exp out of range") << tokenWithPayload(R"({"exp":1e300})") << false;
  }
  void tokenExpiry() {
    QFETCH(QString, token);
    QFETCH(bool, expired);
    QCOMPARE(AuthProvider::isTokenExpired(token, 1'800'000'000'000LL), expired);
  }

  void cloudPreferenceWords() {
    auto lang = [](const char *v) {
      // The function takes a pointer to the JSON value; j lives until the lambda returns, and the
      // result is a QString of its own.
      json::value j = json::str(v);
      return AuthProvider::cloudLocaleCode(&j);
    };
    QCOMPARE(lang("en-US"), std::optional<QString>("en"));
    // Case and surrounding spaces do not matter, and a region is dropped for English: " EN " and
    // "en-US" both give "en".
    QCOMPARE(lang(" EN "), std::optional<QString>("en"));
    QCOMPARE(lang("zh_CN"), std::optional<QString>("zh-CN"));
    // Each Chinese variant tried here maps to the one Chinese locale, whether written with a
    // hyphen or an underscore.
    QCOMPARE(lang("zh-TW"), std::optional<QString>("zh-CN"));
    // An unknown or empty word gives nullopt rather than a default, so the caller can leave the
    // current language alone.
    QCOMPARE(lang("fr"), std::nullopt);
    QCOMPARE(lang(""), std::nullopt);
    auto theme = [](const char *v) {
      json::value j = json::str(v);
      return AuthProvider::cloudThemeMode(&j);
    };
    QCOMPARE(theme("Dark"), std::optional<QString>("dark"));
    QCOMPARE(theme("auto"), std::optional<QString>("system"));
    QCOMPARE(theme("sepia"), std::nullopt);
  }

  // --- sign-in ----------------------------------------------------------------------------

  void loginThroughTheCaptchaSignsInAndStoresTheSession() {
    auto &w = open();
    w.start();
    w.restore();
    QVERIFY(!w.auth->isSignedIn());
    QVERIFY(!w.auth->canUseAutoReply());  // the all-false set before sign-in
    // Created after restore(), so signals sent while restoring are not counted.
    QSignalSpy changed(w.auth.get(), &AuthProvider::changed);

    QVERIFY(w.signInAsAgent(*standIn));
    QCOMPARE(w.auth->userId(), 10001);
    QCOMPARE(w.auth->username(), QStringLiteral("agent01"));
    QVERIFY(w.auth->canSendMessages());
    QVERIFY(!w.auth->canEditAccountInfo());
    QVERIFY(!w.auth->isSupervisor());
    QVERIFY(changed.count() >= 2);  // at the start and at the end

    // The request: four texts in order, the fingerprint of the installation.
    const auto body =
        standIn->server->requestsTo(standIn->server->api("/auth/cs-workstation/login")).last().jsonObject();
    // Compared as a list and not as a set, because boost::json keeps members in the order they
    // were received and that order is part of the check.
    QStringList keys;
    for (const auto &kv : body) keys << json::toQString(kv.key());
    QCOMPARE(keys, (QStringList{"username", "password", "captcha_token", "device_fingerprint"}));
    QVERIFY(json::toQString(body.at("device_fingerprint").as_string()).startsWith("qt_windows_"));

    // Stored: token in the secure store, profile in the window's preferences.
    QCOMPARE(w.secure->value(kPrimaryTokenKey), *w.auth->token());
    const auto cached = w.prefs().getString("user_info");
    QVERIFY(cached);
    // Both sides are compared as UserInfo, so the order of keys in the stored text is irrelevant.
    QCOMPARE(UserInfo::fromJson(json::parse(cached->toUtf8()).as_object()), *w.auth->user());
    // Cloud preferences applied; the theme only because no local choice was made.
    QCOMPARE(w.cloud.size(), 1);
    QVERIFY(w.log.contains("locale zh-CN"));
    QVERIFY(w.log.contains("theme system"));
    // The message store knows the operator; the realtime channel connects with the token.
    QCOMPARE(w.messages->authUserId(), std::optional<qint64>(10001));
    // The channel connects on its own after the sign-in has settled, hence the polling; first()
    // below relies on a client being there.
    QTRY_COMPARE(standIn->server->clientCount(), 1);
    QCOMPARE(QString::fromLatin1(standIn->server->clients().first().upgrade.header("Authorization")),
             "Bearer " + *w.auth->token());
    // The token never reaches QML.
    for (const QString &value : w.auth->userMap().keys()) QVERIFY(!value.contains("token"));
  }

  void localThemeChoiceIsNotOverridden() {
    auto &w = open();
    w.start();
    // Written after start(), which binds the store, and before the sign-in, which has to find the
    // choice already made.
    auto set = run(w.prefs().setString("theme_mode", "dark"));
    QTRY_VERIFY(set->settled);
    w.restore();
    QVERIFY(w.signInAsAgent(*standIn));
    QVERIFY(w.log.contains("locale zh-CN"));
    // The entries are joined so that a theme entry with whatever mode would be caught, not just
    // the one the cloud holds.
    QVERIFY(!w.log.join(',').contains("theme"));
  }

  // The language chosen on this machine holds through a sign-in until the operator picks
  // another one, here or in the cloud (a cloud language unlike the one seen last time).
  void cloudLanguageAndTheLocalChoice_data() {
    QTest::addColumn<QString>("chosenHere");  // app_locale, "" when never chosen
    QTest::addColumn<QString>("seenLastTime");  // the cloud language at the last sign-in, "" none
    QTest::addColumn<QString>("cloud");
    QTest::addColumn<bool>("applied");
    QTest::newRow("nothing chosen here") << "" << "" << "zh-CN" << true;
    // With no earlier cloud language to compare against, the local choice wins even though the
    // cloud says something else.
    QTest::newRow("English chosen before the first sign-in") << "en" << "" << "zh-CN" << false;
    QTest::newRow("cloud unchanged since the last sign-in") << "en" << "zh-CN" << "zh-CN" << false;
    // Seen "en", now "zh-CN": the difference means the operator changed it elsewhere since, so it
    // replaces the local "en". In the row above, seen and cloud are both "zh-CN", so the local
    // choice stays.
    QTest::newRow("cloud changed elsewhere since") << "en" << "en" << "zh-CN" << true;
    QTest::newRow("cloud changed to English") << "zh-CN" << "zh-CN" << "en" << true;
  }
  void cloudLanguageAndTheLocalChoice() {
    QFETCH(QString, chosenHere);
    QFETCH(QString, seenLastTime);
    QFETCH(QString, cloud);
    QFETCH(bool, applied);
    // Changed before the sign-in, so the profile that the session receives already carries this
    // language.
    for (auto &op : standIn->demo->operators()) op.settings["language"] = cloud.toStdString();
    auto &w = open();
    w.start();
    auto &global = w.runtime->service<GlobalPrefs>();
    auto opened = run(global.initialize());
    QTRY_VERIFY(opened->settled);
    for (const auto &[key, value] : {std::pair{QStringLiteral("app_locale"), chosenHere},
                                     std::pair{QStringLiteral("cloud_locale_seen"), seenLastTime}}) {
      // An empty column stands for a key that does not exist, so nothing is written; storing ""
      // would be a different case.
      if (value.isEmpty()) continue;
      auto set = run(global.setString(key, value));
      QTRY_VERIFY(set->settled);
    }
    w.restore();
    QVERIFY(w.signInAsAgent(*standIn));
    QCOMPARE(w.log.contains("locale " + cloud), applied);
    // The cloud language is remembered even when it was not applied. After the row with "en"
    // chosen and nothing seen, "zh-CN" is stored, and the next sign-in becomes the "cloud
    // unchanged" case.
    QCOMPARE(global.getString(QStringLiteral("cloud_locale_seen")), std::optional<QString>(cloud));
  }

  // The rows vary three things: code as a number, as a word or absent; the token inside data or at
  // the top; the profile under account or user. A token alone is not enough to sign in.
  void loginReplyShapes_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("error");
    QTest::newRow("code 200 with data and account")
        << QByteArray(R"({"code":200,"data":{"token":"t-1","account":{"id":5,"username":"five"}}})") << "";
    QTest::newRow("top-level token and user, no code")
        << QByteArray(R"({"token":"t-2","user":{"id":6,"username":"six"}})") << "";
    QTest::newRow("token without a profile")
        << QByteArray(R"({"code":"success","data":{"token":"t-3"}})") << "Exception: 登录响应中缺少用户信息";
  }
  void loginReplyShapes() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, error);
    auto &w = open();
    w.start();
    w.restore();
    // The scripted reply replaces the normal route for one request, so the made-up user, password
    // and captcha are never judged.
    standIn->server->script("POST", standIn->server->api("/auth/cs-workstation/login"),
                            Reply::raw(200, reply, "application/json"), 1);
    auto done = run(w.auth->login("someone", "password1", "captcha"));
    QTRY_VERIFY(done->settled);
    QCOMPARE(done->error, error);
    QCOMPARE(w.auth->isSignedIn(), error.isEmpty());
    // A sign-in that fails after a token has arrived must leave nothing half done: no token or
    // profile in memory, none in the stores, and no operator known to the message store.
    if (!error.isEmpty()) {
      QVERIFY(!w.auth->token() && !w.auth->user());
      QTRY_VERIFY(!w.secure->contains(kPrimaryTokenKey));
      QVERIFY(!w.prefs().getString("user_info"));
      QCOMPARE(w.messages->authUserId(), std::nullopt);
    }
  }

  void refusalsCarryTheirBody_data() {
    QTest::addColumn<QString>("type");
    for (const char *t : {"captcha_required", "captcha_invalid", "account_locked", "ip_blocked", "account_inactive",
                          "invalid_credentials", "system_error"})
      QTest::newRow(t) << QString::fromLatin1(t);
  }
  void refusalsCarryTheirBody() {
    QFETCH(QString, type);
    auto &w = open();
    w.start();
    w.restore();
    // The refusal is queued for one sign-in and decides its outcome, so the captcha text passed
    // next need not be a real token.
    QMetaObject::invokeMethod(standIn->family(), "queueLoginRefusal", Q_ARG(QString, type), Q_ARG(int, 1));
    auto done = run(w.auth->login("agent01", kAgentPassword, "whatever"));
    QTRY_VERIFY(done->settled);
    QVERIFY(!done->error.isEmpty());
    // The session reports a refusal only through its error text, so that text must still contain
    // the server's reply for the parser to find the type in it.
    const auto parsed = LoginErrorHandling::parseErrorResponse(done->error);
    QVERIFY2(parsed, qPrintable(done->error));
    QCOMPARE(parsed->errorType, type);
    QVERIFY(!w.auth->isSignedIn());
    QVERIFY(!w.secure->contains(kPrimaryTokenKey));
  }

  void wrongPasswordsCountDownToALock() {
    auto &w = open();
    w.start();
    w.restore();
    // Five attempts give four entries: the first four report 4, 3, 2 and 1 attempts left, and the
    // fifth is answered with account_locked, which adds none.
    QList<std::optional<qint64>> remaining;
    QString last;
    for (int i = 0; i < 5; ++i) {
      auto done = w.login(*standIn, "agent01", "wrong-password");
      QTRY_VERIFY(done->settled);
      const auto parsed = LoginErrorHandling::parseErrorResponse(done->error);
      QVERIFY(parsed);
      last = parsed->errorType;
      if (parsed->errorType == "invalid_credentials") remaining << parsed->remainingAttempts;
    }
    QCOMPARE(remaining, (QList<std::optional<qint64>>{4, 3, 2, 1}));
    QCOMPARE(last, QStringLiteral("account_locked"));
    // Even the right password is refused while locked.
    auto locked = w.login(*standIn, "agent01", kAgentPassword);
    QTRY_VERIFY(locked->settled);
    QCOMPARE(LoginErrorHandling::parseErrorResponse(locked->error)->errorType, QStringLiteral("account_locked"));
    // A captcha token serves one attempt only.
    auto reused = run(w.auth->login("agent01", kAgentPassword, "ct_unknown"));
    QTRY_VERIFY(reused->settled);
    // The account is still locked here, yet the answer names the captcha: the server checks the
    // captcha token before it looks at the account.
    QCOMPARE(LoginErrorHandling::parseErrorResponse(reused->error)->errorType, QStringLiteral("captcha_invalid"));
  }

  // --- restore ------------------------------------------------------------------------------

  void restoreKeepsAValidSession_data() {
    QTest::addColumn<int>("secondsLeft");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("40 s left") << 40 << true;
    QTest::newRow("20 s left") << 20 << false;
  }
  void restoreKeepsAValidSession() {
    QFETCH(int, secondsLeft);
    QFETCH(bool, signedIn);
    auto &w = open();
    // Built from the test clock, so the time left is exact however slowly the test runs; 40 and 20
    // seconds lie on either side of the expiry margin.
    const QString token =
        tokenWithPayload(QByteArray("{\"exp\":") + QByteArray::number(clock->nowMs() / 1000 + secondsLeft) + "}");
    w.secure->put(kPrimaryTokenKey, token);
    // Seeding writes straight to the backend, beneath ScopedPrefs, so the key must already carry
    // the window's namespace. It happens before start() so that the stored profile is there when
    // the preferences are bound.
    w.prefsBackend->seed(
        w.scopedKey("user_info"),
        R"({"id":10001,"username":"agent01","settings":{"language":"en","theme":"dark"},"permissions":{"can_view_messages":true}})");
    w.start();
    w.restore();
    QCOMPARE(w.auth->isSignedIn(), signedIn);
    if (signedIn) {
      QCOMPARE(w.messages->authUserId(), std::optional<qint64>(10001));
      QVERIFY(w.auth->canViewMessages());
      // No profile is fetched first: language and theme come from the settings in the cached
      // profile.
      QVERIFY(w.log.contains("locale en"));
      QVERIFY(w.log.contains("theme dark"));
      // The server never issued this token, so the test checks that the channel was given it and
      // not that a connection succeeds.
      QCOMPARE(w.ws().hasToken(), true);
    } else {
      // A token too close to its expiry takes the cached profile with it; keeping either one would
      // leave half a session for the next start.
      QTRY_VERIFY(!w.secure->contains(kPrimaryTokenKey));
      QVERIFY(!w.prefs().getString("user_info"));
      QVERIFY(!w.auth->user());
    }
  }

  void unreadableSecureStoreKeepsTheCachedProfile() {
    auto &w = open();
    // A failed read does not prove that no token exists. The profile is therefore kept, unlike in
    // profileWithoutTokenIsRemoved, where the store answers and holds nothing.
    w.secure->setFailure(MemorySecureStore::Op::Read, SecureStatus::AccessDenied);
    w.prefsBackend->seed(w.scopedKey("user_info"), R"({"id":10001,"username":"agent01"})");
    w.start();
    w.restore();
    QVERIFY(!w.auth->token());
    QVERIFY(w.auth->user());
    QVERIFY(w.prefs().getString("user_info"));
    // The kept profile alone does not count as being signed in.
    QVERIFY(!w.auth->isSignedIn());
    QVERIFY(!w.log.contains("credentials"));
  }

  // Without a usable keyring the store says so once, and the start says nothing more of it.
  void aKeyringThatCannotServeIsSaidOnce() {
    auto &w = open();
    w.secure->setFailure(MemorySecureStore::Op::Read, SecureStatus::NoBackend);
    w.secure->setFailure(MemorySecureStore::Op::Write, SecureStatus::NoBackend);
    w.secure->setFailure(MemorySecureStore::Op::Remove, SecureStatus::NoBackend);
    w.prefsBackend->seed(w.scopedKey("user_info"), R"({"id":10001,"username":"agent01"})");
    // ignoreMessage() absorbs one matching warning and fails the test if none comes;
    // failOnWarning() then fails it on a second. Together they demand exactly one.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^安全存储: 没有可用的密钥环"));
    QTest::failOnWarning(QRegularExpression("安全存储"));
    w.start();
    w.restore();
    QVERIFY(!w.auth->token());
  }

  void tokenWithoutProfileIsCleared() {
    auto &w = open();
    // This text has no readable exp, so it is not taken for expired; it is removed because no
    // profile belongs to it.
    w.secure->put(kPrimaryTokenKey, "opaque-token");
    w.start();
    w.restore();
    QVERIFY(!w.auth->token());
    QTRY_VERIFY(!w.secure->contains(kPrimaryTokenKey));
  }

  void profileWithoutTokenIsRemoved() {
    auto &w = open();
    w.prefsBackend->seed(w.scopedKey("user_info"), R"({"id":10001,"username":"agent01"})");
    w.start();
    w.restore();
    QVERIFY(!w.auth->user());
    QVERIFY(!w.prefs().getString("user_info"));
  }

  void childWithoutTokenForgetsRememberedLogin() {
    for (const bool child : {false, true}) {
      // Destroys the previous window first, so that the two rounds never overlap.
      window.reset();
      auto &w = open(child ? AppWindowScope::child(2, "w2") : AppWindowScope::primary());
      w.start();
      auto set = run(w.prefs().setString("cs_login_remembered_username", "agent01"));
      QTRY_VERIFY(set->settled);
      w.restore();
      // Passes when the name is gone in the child and still there in the primary window, where it
      // serves the next sign-in.
      QCOMPARE(!w.prefs().getString("cs_login_remembered_username").has_value(), child);
      QCOMPARE(w.log.contains("credentials"), child);
    }
  }

  // --- refresh ------------------------------------------------------------------------------

  void refreshReplacesProfileAndFlags() {
    auto &w = open();
    w.start();
    w.restore();
    QVERIFY(w.signInAsAgent(*standIn));
    QVERIFY(w.auth->canSendMessages());
    // Changed on the server after the sign-in, so the window can learn of it only through the
    // refresh.
    for (auto &flag : standIn->demo->operatorById(10001)->permissions)
      if (flag.first == "can_send_messages") flag.second = false;
    QSignalSpy changed(w.auth.get(), &AuthProvider::changed);
    auto done = run(w.auth->refreshUserInfo());
    QTRY_VERIFY(done->settled);
    QVERIFY(done->error.isEmpty());
    QVERIFY(!w.auth->canSendMessages());
    // Profile and permissions change together under one signal, so a listener does not see the new
    // profile with the old flags.
    QCOMPARE(changed.count(), 1);
    QVERIFY(w.prefs().getString("user_info")->contains("\"can_send_messages\":false"));

    // A failed refresh must report the server's message and leave the session as it was, instead
    // of signing the operator out.
    standIn->server->script("GET", standIn->server->api("/cs-workstation/profile"), Reply::error(500, "数据库繁忙"), 1);
    auto failed = run(w.auth->refreshUserInfo());
    QTRY_VERIFY(failed->settled);
    QVERIFY(failed->error.contains("数据库繁忙"));
    QCOMPARE(w.auth->userId(), 10001);  // the previous profile stays
  }

  void lateProfileAfterSignOutIsDropped() {
    auto &w = open();
    w.start();
    w.restore();
    QVERIFY(w.signInAsAgent(*standIn));
    standIn->server->script("GET", standIn->server->api("/cs-workstation/profile"),
                            Reply::envelope(standIn->demo->operatorById(10001)->toJson()).withDelay(300), 1);
    auto refresh = run(w.auth->refreshUserInfo());
    // Waits until the request has reached the server, so the sign-out certainly starts while the
    // profile is on its way.
    QTRY_COMPARE(standIn->profileCount(), 1);
    auto out = run(w.auth->logout());
    QTRY_VERIFY(out->settled && refresh->settled);
    QVERIFY(!w.auth->user());
    // Polling cannot prove that something never happens, so the test gives a late write time to
    // appear before it looks.
    QTest::qWait(50);
    QVERIFY(!w.prefs().getString("user_info"));
  }

  // --- sign-out -----------------------------------------------------------------------------

  void logoutTearsDownInOrderAndRemovesEveryKey() {
    auto &w = open();
    w.start();
    w.restore();
    QVERIFY(w.signInAsAgent(*standIn));
    // The channel must be up first, or the count of 0 after the sign-out would prove nothing.
    QTRY_COMPARE(standIn->server->clientCount(), 1);
    const QStringList extra = AuthProvider::signOutRemovedKeys();
    // Fails when a key is added to or dropped from the list, so such a change has to be made here
    // deliberately as well.
    QCOMPARE(extra.size(), 7);
    // Each key gets a value, because a key that was never set would pass the check for removal
    // anyway.
    for (const QString &key : extra) {
      auto set = run(w.prefs().setString(key, "x"));
      QTRY_VERIFY(set->settled);
    }
    // Drops the language and theme entries of the sign-in, leaving the sign-out steps alone in the
    // log.
    w.log.clear();
    // The entry is made when the request arrives at the server, which places the backend call
    // among the local steps. Using context as receiver ends the connection with the window.
    connect(standIn->server.get(), &devbackend::Server::requestReceived, &w.context,
            [&w](const devbackend::Request &r) {
              if (r.path.endsWith("/auth/cs-workstation/logout")) w.log << "backend";
            });

    auto done = run(w.auth->logout());
    // A QCoro task runs at once up to its first suspension, so the flag is already set when run()
    // returns.
    QVERIFY(w.auth->isLoggingOut());
    QTRY_VERIFY(done->settled);
    QVERIFY(!w.auth->isLoggingOut());
    // The account store and both teardown steps come before the backend is told, and the
    // credentials are cleared after it.
    QCOMPARE(w.log, (QStringList{"accounts", "monitor", "update", "backend", "credentials"}));
    QVERIFY(!w.auth->token() && !w.auth->user());
    // The server ended the session too, so the sign-out request still carried a token it could
    // recognise.
    QCOMPARE(standIn->activeSessions(), 0);
    QVERIFY(!w.secure->contains(kPrimaryTokenKey));
    QVERIFY(!w.prefs().getString("user_info"));
    for (const QString &key : extra) QVERIFY2(!w.prefs().containsKey(key), qPrintable(key));
    QCOMPARE(w.messages->authUserId(), std::nullopt);
    QCOMPARE(w.ws().connectionState(), ConnectionState::disconnected);
    QTRY_COMPARE(standIn->server->clientCount(), 0);
    // Every getter answers false again.
    QVERIFY(!w.auth->canViewMessages() && !w.auth->canUseAutoReply() && !w.auth->canUseTranslation());
    QCOMPARE(w.auth->permissions(), CSAccountPermissions::none());
  }

  void logoutEmptiesTheOfflineWriteQueueAfterTheLocalData() {
    auto &w = open();
    w.start();
    w.restore();
    QVERIFY(w.signInAsAgent(*standIn));
    // Its replay (on the channel's `online`) keeps failing, so the write stays queued.
    standIn->server->script("PUT", standIn->server->api("/cs-workstation/notifications/wn-1/read"),
                            Reply::error(500, QStringLiteral("服务端异常")));
    WriteQueue &queue = w.messages->writeQueue();
    queue.enqueue(PendingWriteTask::markMessageRead(QStringLiteral("wn-1"), w.clock.nowMs()));
    auto saved = run(queue.savePendingWriteQueueToLocal());
    QTRY_VERIFY(saved->settled);
    // The saved queue records whose writes it holds, here operator 10001.
    QCOMPARE(w.prefs().getString(WriteQueue::kOwnerKey), QStringLiteral("10001"));
    // The local data is cleared first: the queue is still there then (the message store,
    // told that nobody is signed in, has loaded it again).
    AuthPreferenceLinks links;
    // Replaces the recording callback with one that also notes the queue at that moment. arg()
    // prints the bool as 1 or 0, so "1 queued, stored 1" means the write is both in memory and in
    // the preferences.
    links.clearSensitiveLocalCredentials = [&w, &queue]() -> QCoro::Task<void> {
      w.log << QStringLiteral("credentials, %1 queued, stored %2")
                   .arg(queue.pendingCount())
                   .arg(w.prefs().containsKey(WriteQueue::kQueueKey));
      co_return;
    };
    w.auth->bindPreferenceProviders(links);
    w.log.clear();
    // Empties the journal so that the positions compared below belong to this sign-out.
    w.messages->clearJournal();

    auto done = run(w.auth->logout());
    QTRY_VERIFY(done->settled);
    QCOMPARE(w.log.filter(QStringLiteral("credentials")), QStringList{"credentials, 1 queued, stored 1"});
    QCOMPARE(queue.pendingCount(), 0);
    QVERIFY(!w.prefs().containsKey(WriteQueue::kQueueKey));
    QVERIFY(!w.prefs().containsKey(WriteQueue::kOwnerKey));
    const QStringList journal = w.messages->journal();
    // indexOf() gives -1 for a missing entry, and any position is greater than -1; without this
    // check the order test below would pass even if the first entry never came.
    QVERIFY(journal.indexOf(QStringLiteral("syncAuthContext -")) >= 0);
    QVERIFY(journal.indexOf(QStringLiteral("clearPendingWriteQueueForCurrentAccount")) >
            journal.indexOf(QStringLiteral("syncAuthContext -")));
  }

  void secondLogoutReturnsAtOnce() {
    auto &w = open();
    w.start();
    w.restore();
    QVERIFY(w.signInAsAgent(*standIn));
    // The delayed reply holds the first sign-out open long enough for the second to run against
    // it.
    standIn->server->script("POST", standIn->server->api("/auth/cs-workstation/logout"),
                            Reply::json(200, boost::json::object{{"code", 200}}).withDelay(200), 1);
    auto first = run(w.auth->logout());
    auto second = run(w.auth->logout());
    QTRY_VERIFY(second->settled);
    // The second call finished while the first was still waiting, so it returned early instead of
    // joining it. The count of one request below shows that it did not repeat the work either.
    QVERIFY(!first->settled);
    QTRY_VERIFY(first->settled);
    QVERIFY(!w.auth->token() && !w.auth->user());
    QCOMPARE(standIn->logoutCount(), 1);
  }

  void unreachableBackendStillSignsOutLocally() {
    auto &w = open();
    w.start();
    w.restore();
    QVERIFY(w.signInAsAgent(*standIn));
    standIn->server->script("POST", standIn->server->api("/auth/cs-workstation/logout"), Reply::neverAnswer(), 1);
    auto done = run(w.auth->logout());
    // Time is moved only once the request has arrived, so the wait being cut short is the one for
    // this reply.
    QTRY_COMPARE(standIn->logoutCount(), 1);
    QTest::qWait(20);
    QVERIFY(!done->settled);
    // The wait is measured on the test clock: 5'000 ms pass at once, after which the sign-out
    // gives up on the reply and finishes locally.
    clock->advance(5'000);
    QTRY_VERIFY(done->settled);
    QVERIFY(!w.auth->token() && !w.auth->user());
    QVERIFY(!w.secure->contains(kPrimaryTokenKey));
  }

  // --- two windows -------------------------------------------------------------------------

  void twoWindowsStayIndependent() {
    // Both windows are locals and share the server and the clock, so they are gone before
    // cleanup() destroys those. Each has its own in-memory stores.
    SessionWindow primary(*clock, AppWindowScope::primary(), *standIn);
    SessionWindow child(*clock, AppWindowScope::child(2, "w2"), *standIn);
    primary.start();
    child.start();
    primary.restore();
    child.restore();
    QVERIFY(primary.signInAsAgent(*standIn));
    auto done = child.login(*standIn, "supervisor01", kSupervisorPassword);
    QTRY_VERIFY(done->settled);
    QVERIFY2(done->error.isEmpty(), qPrintable(done->error));
    QCOMPARE(primary.auth->userId(), 10001);
    QCOMPARE(child.auth->userId(), 10002);
    QVERIFY(child.auth->isSupervisor() && child.auth->canEditAccountInfo());
    QVERIFY(!primary.auth->canEditAccountInfo());
    // Two sign-ins yield two tokens; the next line also checks that the child files its own under
    // its own key.
    QVERIFY(*primary.auth->token() != *child.auth->token());
    QCOMPARE(child.secure->value("cs_workstation_token_v1_workspace_2"), *child.auth->token());
    QTRY_COMPARE(standIn->server->clientCount(), 2);

    auto out = run(child.auth->logout());
    QTRY_VERIFY(out->settled);
    QVERIFY(!child.auth->isSignedIn());
    QVERIFY(primary.auth->isSignedIn());
    QCOMPARE(primary.secure->value(kPrimaryTokenKey), *primary.auth->token());
    // One connection remains after the child signs out, so only its own channel was closed.
    QTRY_COMPARE(standIn->server->clientCount(), 1);
    // A request with the primary window's token shows that the server still accepts it, which the
    // local state alone could not prove.
    auto refresh = run(primary.auth->refreshUserInfo());
    QTRY_VERIFY(refresh->settled);
    QVERIFY(refresh->error.isEmpty());
  }
};

// Runs with a QCoreApplication, so the test needs no display. The moc include below is required
// because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(AuthSessionTest)
#include "tst_auth_session.moc"
