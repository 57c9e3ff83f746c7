#pragma once

// A window against the in-process stand-in whose session holder is the window's own
// AuthProvider (the one the operator screens reach), signed in through a solved slide
// puzzle; a recording file picker; and a QML host with the dialog and toast layers.
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "../auth/session_fixture.h"
#include "core/navigation/app_navigator.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/settings_provider.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/toast_helper.h"
#include "qml_test_util.h"
#include "core/services/file_picker.h"

namespace optest {

using authtest::kAgentPassword;
using authtest::StandIn;

struct OperatorWindow : authtest::TestWindow {
  FakeFilePicker *picker = nullptr;
  AppLocaleProvider *locale = nullptr;
  std::unique_ptr<QObject> host;

  // `stored`: window preferences (raw keys) as an earlier run left them.
  OperatorWindow(TestClock &clock, const AppWindowScope &scope, StandIn &standIn, bool english = false,
                 const QVariantMap &stored = {})
      : TestWindow(clock, scope) {
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) prefsBackend->seed(scopedKey(it.key()), it.value());
    runtime->provide<AppConfig>(AppConfig::forOrigin(standIn.server->origin()));
    runtime->service<WebSocketService>().configure(runtime->service<AppConfig>().wsBaseUrl());
    runtime->provide(std::make_unique<AppLocaleProvider>(
        *runtime, english ? QLocale(QLocale::English) : QLocale(QLocale::Chinese, QLocale::China)));
    auto fake = std::make_unique<FakeFilePicker>();
    picker = fake.get();
    runtime->provide<FilePickerPort>(std::move(fake));
    auto prefsDone = initializePrefs();
    [&] { QTRY_VERIFY(prefsDone->settled); }();
    locale = &runtime->service<AppLocaleProvider>();
    // The settings holder has read its stored values before any screen changes them.
    SettingsProvider &settings = runtime->service<SettingsProvider>();
    [&] { QTRY_VERIFY(settings.isLoaded()); }();
  }
  ~OperatorWindow() { host.reset(); }

  AuthProvider &auth() { return runtime->service<AuthProvider>(); }
  ToastHelper &toasts() { return ToastHelper::of(*runtime); }
  DialogHelper &dialogs() { return DialogHelper::of(*runtime); }

  bool signIn(StandIn &standIn, const QString &user = QStringLiteral("agent01"),
              const QString &password = kAgentPassword) {
    CaptchaService &captcha = runtime->service<CaptchaService>();
    auto g = authtest::run(captcha.generateCaptcha(QStringLiteral("qt_windows_test")));
    if (!QTest::qWaitFor([&] { return g->settled; }, 5000) || !g->value) return false;
    int gapX = -1;
    QMetaObject::invokeMethod(standIn.family(), "captchaAnswer", Q_RETURN_ARG(int, gapX),
                              Q_ARG(QString, g->value->sessionId));
    auto v = authtest::run(captcha.verifyCaptcha(g->value->sessionId, gapX, g->value->challengeData.sliderY.value_or(0),
                                                 {{100, 0}, {160, 0}}, 0.8, QStringLiteral("qt_windows_test")));
    if (!QTest::qWaitFor([&] { return v->settled; }, 5000) || !v->value || !v->value->token) return false;
    auto done = authtest::run(auth().login(user, password, *v->value->token));
    if (!QTest::qWaitFor([&] { return done->settled; }, 5000)) return false;
    return done->error.isEmpty() && auth().isSignedIn();
  }

  // The component under test plus the window's dialog and toast layers.
  QObject *load(const QByteArray &component) {
    host = qmltest::createFromText(*runtime,
                                   "import QtQuick\nimport Ravovod\nItem { id: hostRoot; objectName: \"appShell\"; "
                                   "width: 1280; height: 800\n" +
                                       component +
                                       "\nDialogOverlay { anchors.fill: parent; z: 1 }"
                                       "\nToastOverlay { anchors.fill: parent; z: 2 } }");
    return host.get();
  }
  QObject *find(const QString &name) { return qmltest::find(host.get(), name); }

  // The newest dialog of the window's dialog layer (empty map when none).
  QVariantMap topDialog() {
    const QVariantList list = dialogs().dialogs();
    return list.isEmpty() ? QVariantMap() : list.last().toMap();
  }
  void answerTop(const QString &choice) {
    const QVariantMap d = topDialog();
    QVERIFY(!d.isEmpty());
    dialogs().answer(d.value("id").toInt(), choice);
  }
};

inline void click(QObject *root, const QString &name) {
  QObject *button = qmltest::find(root, name);
  QVERIFY2(button, qPrintable(name));
  QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
}

// Writes `bytes` to `dir/name` and answers its path.
inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

inline QByteArray pngBytes(qsizetype size) {
  QByteArray bytes = QByteArray::fromHex("89504e470d0a1a0a");
  bytes.append(QByteArray(std::max<qsizetype>(0, size - bytes.size()), 'x'));
  return bytes;
}

}  // namespace optest
