// The settings sheet: the account-card field rules (presets as sets, option taps, the
// default reset), start with the system and its three outcomes, the notification switches
// that follow "启用通知", the sound search, the permission check, the test notification and
// the sound preview by window role, and the tabs of the sheet itself.
#include <QQuickItem>
#include <QTest>

#include "../signin/signin_fixture.h"
#include "core/providers/settings_provider.h"
#include "core/services/auto_start_service.h"
#include "core/utils/async.h"
#include "core/services/toast_facility.h"
#include "features/settings/settings_sheet_model.h"
#include "features/settings/settings_sheet_rules.h"

using namespace signin;
namespace rules = settings_sheet;

namespace {

// The window's desktop notifications recorded instead of shown (null when it has some already).
RecordingToastFacility *recordToasts(SignInWindow &w) {
  // The plain pointer is taken before the move, since the unique_ptr is empty afterwards. The
  // runtime then owns the recorder, so the pointer is valid only while that runtime lives. Callers
  // check for null before they use it.
  auto facility = std::make_unique<RecordingToastFacility>();
  RecordingToastFacility *toasts = facility.get();
  return w.runtime->provide<ToastFacility>(std::move(facility)) ? toasts : nullptr;
}

// The order matters: presets are compared as sets, but the reset test compares the stored list
// with this one element by element.
const QStringList kDefault{"name", "alias", "area", "labelName", "messageCount", "dmCount", "status"};

}  // namespace

// Works on two levels. The rule functions are called directly with plain values, without a window.
// The rest goes through SettingsSheetModel, either found inside the sheet's QML or made alone and
// attached to the runtime; it writes to SettingsProvider and reports through the window's toast,
// while desktop notifications land in a recorder. Writes finish asynchronously, so their effects
// are awaited, and the recorder has to be in place before a model or sheet can use it.
class SettingsSheetTest : public QObject {
  Q_OBJECT

  static QStringList preset(const QString &key) {
    // An unknown key falls through to an empty list, so a preset that was renamed shows up as a
    // failed comparison with the stored fields.
    for (const auto &p : rules::displayPresets())
      if (p.key == key) return p.fields;
    return {};
  }

 private slots:
  void presetsCompareAsSets_data() {
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QString>("selected");  // "" for none
    QTest::newRow("default order is standard") << kDefault << "standard";
    QTest::newRow("all fourteen is detailed") << rules::allDisplayKeys() << "detailed";
    // The minimal preset in reverse order still matches, since order plays no part in the
    // comparison.
    QTest::newRow("status then name") << QStringList{"status", "name"} << "minimal";
    QTest::newRow("just name") << QStringList{"name"} << "";
    // Has as many entries as the minimal preset and each of them belongs to it, yet "status" is
    // missing. Comparing the length and looking up each entry would wrongly accept it.
    QTest::newRow("a duplicate is no set match") << QStringList{"name", "name"} << "";
    // Eight fields that include all seven standard ones: containing a preset is not enough to
    // select it.
    QTest::newRow("standard plus one") << (kDefault + QStringList{"email"}) << "";
  }
  void presetsCompareAsSets() {
    QFETCH(QStringList, current);
    QFETCH(QString, selected);
    // Stays empty when no preset matches, which is what the rows with "" expect. If two presets
    // matched, the later one would be reported.
    QString found;
    for (const auto &p : rules::displayPresets())
      if (rules::presetSelected(current, p.fields)) found = p.key;
    QCOMPARE(found, selected);
  }

  void optionTaps_data() {
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("after");
    // Removing the last field puts "name" in its place, so the list never becomes empty. The next
    // row is the same rule for "name" itself, where the tap changes nothing.
    QTest::newRow("only status leaves name") << QStringList{"status"} << "status" << QStringList{"name"};
    QTest::newRow("only name stays") << QStringList{"name"} << "name" << QStringList{"name"};
    // A new field goes to the end and the others keep their places, so the order of taps becomes
    // the order of the list.
    QTest::newRow("appended at the end") << QStringList{"name", "email"} << "area" << QStringList{"name", "email", "area"};
    QTest::newRow("removed from the middle") << QStringList{"name", "email", "area"} << "email" << QStringList{"name", "area"};
  }
  void optionTaps() {
    QFETCH(QStringList, current);
    QFETCH(QString, key);
    QFETCH(QStringList, after);
    QCOMPARE(rules::toggledDisplay(current, key), after);
  }

  void autoStartOutcomes() {
    // The outcome is worked out from the requested state, the state the host reports and whether
    // the call failed. The second argument of the toast function is the requested state and picks
    // between the "on" and "off" wording.
    QCOMPARE(rules::autoStartToast(rules::autoStartOutcome(true, true, false), true), QStringLiteral("开机启动已开启"));
    QCOMPARE(rules::autoStartToast(rules::autoStartOutcome(false, false, false), false), QStringLiteral("开机启动已关闭"));
    QCOMPARE(rules::autoStartOutcome(true, false, false), rules::AutoStartOutcome::Mismatch);
    QCOMPARE(rules::autoStartToast(rules::AutoStartOutcome::Mismatch, true),
             QStringLiteral("系统返回的开机启动状态与请求值不一致"));
    // Requested and reported state agree here, but the error flag is set and wins: failure is
    // decided before the two states are compared.
    QCOMPARE(rules::autoStartOutcome(true, true, true), rules::AutoStartOutcome::Failed);
    QCOMPARE(rules::autoStartToast(rules::AutoStartOutcome::Failed, true), QStringLiteral("更新开机启动失败"));
  }

  void soundSearch() {
    // The arguments are name, description and search text. A search of spaces alone counts as no
    // search and matches.
    QVERIFY(rules::soundMatches(QStringLiteral("Chime tone"), QStringLiteral("A soft bell"), QStringLiteral("   ")));
    // Matches "tone" in the name whatever the case. The next check has the word in neither text,
    // and the last one finds it in the description only.
    QVERIFY(rules::soundMatches(QStringLiteral("Chime tone"), QStringLiteral("A soft bell"), QStringLiteral("TONE")));
    QVERIFY(!rules::soundMatches(QStringLiteral("Message ping"), QStringLiteral("A lively message alert"),
                                 QStringLiteral("TONE")));
    QVERIFY(rules::soundMatches(QStringLiteral("钟声提示音"), QStringLiteral("悦耳的钟声提醒"), QStringLiteral("悦耳")));
  }

  // The sheet over a real window: display fields stored, reset, notification gating, the
  // sound list, the test notification and the tabs.
  void sheetChangesTheWindowSettings() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    RecordingToastFacility *toasts = recordToasts(w);
    QVERIFY(toasts);
    SettingsProvider &settings = w.runtime->service<SettingsProvider>();
    // The sheet is made only after loading, so its first state comes from the loaded settings.
    QTRY_VERIFY(settings.isLoaded());
    auto sheet = qmltest::create(*w.runtime, QStringLiteral("features/settings/SettingsBottomSheet.qml"),
                                 {{QStringLiteral("width"), 1200}, {QStringLiteral("height"), 900}});
    QVERIFY(sheet);
    auto *vm = qmltest::find<SettingsSheetModel>(sheet.get(), QStringLiteral("settingsSheetModel"));
    QVERIFY(vm);
    QVERIFY(qmltest::find(sheet.get(), QStringLiteral("settingsAppearanceTab")));
    // The tab shows the sheet's state: the default fields select the standard preset.
    QTRY_VERIFY(qmltest::find(sheet.get(), QStringLiteral("preset_standard")));
    // Waits again after the tile exists, because its selected state may settle later than the tile
    // itself.
    QTRY_VERIFY(qmltest::find(sheet.get(), QStringLiteral("preset_standard"))->property("selected").toBool());
    QCOMPARE(qmltest::find(sheet.get(), QStringLiteral("displayOption_email"))->property("selected").toBool(), false);
    // Each field's tile draws the field's own icon.
    QSet<QString> icons, paths;
    // Walks the model's options rather than a fixed list, so each option the model offers must
    // have a tile. The two sets collect distinct values: with fourteen fields, two fields sharing
    // an icon would bring the count down to 13.
    for (const QVariant &o : vm->displayOptions()) {
      const QVariantMap option = o.toMap();
      QObject *tile = qmltest::find(sheet.get(), QStringLiteral("displayOption_") + option.value("key").toString());
      QVERIFY(tile);
      QCOMPARE(tile->property("icon").toString(), option.value("icon").toString());
      QObject *glyph = qmltest::find(tile, QStringLiteral("optionTileIcon"));
      QVERIFY(glyph);
      const QString path = glyph->property("path").toString();
      // Checked per tile, because a single empty path would still count as a distinct value and
      // the total of 14 would not give it away.
      QVERIFY2(!path.isEmpty(), qPrintable(option.value("key").toString()));
      icons << option.value("icon").toString();
      paths << path;
    }
    QCOMPARE(icons.size(), 14);
    QCOMPARE(paths.size(), 14);

    // Presets and options.
    vm->applyPreset(QStringLiteral("minimal"));
    QTRY_COMPARE(settings.sessionDisplay(), preset(QStringLiteral("minimal")));
    QCOMPARE(w.toast().message(), QStringLiteral("已应用 简洁模式"));
    vm->toggleDisplayOption(QStringLiteral("email"));
    // The minimal preset gave name and status, and the tapped field is added after them. The wait
    // also lets the preset's write settle before the next change.
    QTRY_COMPARE(settings.sessionDisplay(), (QStringList{"name", "status", "email"}));
    vm->resetDisplay();
    QTRY_COMPARE(settings.sessionDisplay(), kDefault);
    QCOMPARE(w.toast().message(), QStringLiteral("恢复默认显示项"));
    QTRY_COMPARE(w.prefsBackend->value(w.scopedKey("settings_session_display")).value_or(QVariant()).toStringList(), kDefault);
    // Looks at the model's own preset list as well, so the selection is known to follow the reset
    // and not just the stored fields.
    bool standardSelected = false;
    for (const QVariant &p : vm->displayPresets())
      if (p.toMap().value("key").toString() == u"standard") standardSelected = p.toMap().value("selected").toBool();
    QVERIFY(standardSelected);

    // The reset belongs to the display items: on the appearance tab only; elsewhere "完成"
    // alone fills the footer.
    auto *reset = qmltest::find<QQuickItem>(sheet.get(), QStringLiteral("settingsResetDisplay"));
    auto *done = qmltest::find<QQuickItem>(sheet.get(), QStringLiteral("settingsDone"));
    QVERIFY(reset && done);
    QVERIFY(reset->isVisible());
    for (int tab = 1; tab <= 4; ++tab) {
      vm->setCurrentTab(tab);
      QTRY_VERIFY(!reset->isVisible());
      // With the reset button gone the remaining button must be as wide as its parent; a gap kept
      // for the hidden button would fail here.
      QCOMPARE(done->width(), done->parentItem()->width());
    }
    vm->setCurrentTab(0);
    QTRY_VERIFY(reset->isVisible());

    // Notifications: sound, preview and grouping follow "启用通知".
    vm->setCurrentTab(1);
    QTRY_VERIFY(qmltest::find(sheet.get(), QStringLiteral("settingsNotificationTab")));
    // Turned off and awaited first, because the checks that follow depend on the stored setting
    // being off.
    vm->setNotificationEnabled(false);
    QTRY_VERIFY(!settings.settings().notificationEnabled);
    vm->setNotificationShowPreview(false);
    // The call to switch the preview off was ignored while notifications are off, so the stored
    // value is still true. The rule sits in the model; the disabled switch checked next is the
    // view's half of it.
    QVERIFY(settings.settings().notificationShowPreview);
    QCOMPARE(qmltest::find(sheet.get(), QStringLiteral("notifyPreviewSwitch"))->property("enabled").toBool(), false);
    QCOMPARE(qmltest::find<QQuickItem>(sheet.get(), QStringLiteral("soundSection"))->isVisible(), false);
    // With notifications off the test counts as sent, yet nothing is raised.
    vm->sendTestNotification();
    QCOMPARE(w.toast().message(), QStringLiteral("测试通知已发送"));
    // An empty recorder is the real proof here, since the message alone reads the same as after a
    // notification that was raised.
    QVERIFY(toasts->shown.isEmpty());
    vm->setNotificationEnabled(true);
    QTRY_VERIFY(settings.settings().notificationEnabled);
    vm->sendTestNotification();
    // Exactly one, counted over both attempts, so the one made with notifications off has left
    // nothing behind to be raised later.
    QTRY_COMPARE(toasts->shown.size(), 1);
    QCOMPARE(toasts->shown.constFirst().title, QStringLiteral("测试通知"));
    QTRY_COMPARE(w.toast().message(), QStringLiteral("测试通知已发送"));
    // Makes the recorder refuse to show. Only the start of the message is compared, because the
    // reason follows after the colon.
    toasts->failShow = true;
    vm->sendTestNotification();
    QTRY_VERIFY(w.toast().message().startsWith(QStringLiteral("测试通知发送失败：")));

    // Sounds: the search filters, a choice is stored.
    vm->setSoundSearch(QStringLiteral("   "));
    // A search of spaces filters nothing and gives all six sounds; the word searched next is found
    // in one of them.
    QCOMPARE(vm->sounds().size(), 6);
    vm->setSoundSearch(QStringLiteral("悦耳"));
    QCOMPARE(vm->sounds().size(), 1);
    // The choice goes by the name in the filtered entry, so the test picks the sound as the list
    // offers it. The stored file is then turned back into its short name for the comparison.
    vm->chooseSound(vm->sounds().first().toMap().value("name").toString());
    QTRY_COMPARE(notificationSoundName(settings.settings().notificationSoundFile), QStringLiteral("chime"));
    vm->setSoundSearch(QStringLiteral("no such sound"));
    QVERIFY(vm->sounds().isEmpty());

    // The other tabs are made when shown.
    for (const auto &[index, name] : {std::pair{2, "settingsProxyTab"}, std::pair{3, "settingsTranslationTab"},
                                      std::pair{4, "settingsAboutTab"}}) {
      vm->setCurrentTab(index);
      // Awaited because a tab's content is created only once the tab becomes current. The name is
      // passed on as the failure message, so a failing run says which tab was missing.
      QTRY_VERIFY2(qmltest::find(sheet.get(), QLatin1String(name)), name);
    }
  }

  // The notifications tab's permission line and "检查权限": the desktop's notification
  // service reachable is "granted"; one that cannot be set up is "unsupported".
  void permissionCheck_data() {
    // The flag makes the recorder's set-up fail, which stands for a desktop without a notification
    // service. The status line and the toast use the same words; the toast's kind tells the
    // outcomes apart.
    QTest::addColumn<bool>("serviceFails");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("toastKind");
    QTest::addColumn<QString>("toast");
    QTest::newRow("reachable") << false << "granted" << "通知权限已就绪" << "success" << "通知权限已就绪";
    QTest::newRow("no notification service")
        << true << "unsupported" << "当前平台暂不支持权限查询" << "info" << "当前平台暂不支持权限查询";
  }
  void permissionCheck() {
    QFETCH(bool, serviceFails);
    QFETCH(QString, state);
    QFETCH(QString, line);
    QFETCH(QString, toastKind);
    QFETCH(QString, toast);
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    RecordingToastFacility *toasts = recordToasts(w);
    QVERIFY(toasts);
    // Set before the sheet exists, because the tab runs a check of its own when it is drawn and
    // would otherwise see a working service.
    toasts->failInitialize = serviceFails;
    QTRY_VERIFY(w.runtime->service<SettingsProvider>().isLoaded());
    auto sheet = qmltest::create(*w.runtime, QStringLiteral("features/settings/SettingsBottomSheet.qml"),
                                 {{QStringLiteral("width"), 1200}, {QStringLiteral("height"), 900}});
    QVERIFY(sheet);
    auto *vm = qmltest::find<SettingsSheetModel>(sheet.get(), QStringLiteral("settingsSheetModel"));
    QVERIFY(vm);
    vm->setCurrentTab(1);
    QTRY_VERIFY(qmltest::find(sheet.get(), QStringLiteral("permissionStatus")));
    // Checked by itself once the tab is drawn, without a toast.
    QTRY_COMPARE(vm->permissionState(), state);
    QCOMPARE(qmltest::find(sheet.get(), QStringLiteral("permissionStatus"))->property("text").toString(), line);
    // The tab's own check must stay silent. It also leaves the toast empty, so the message awaited
    // below can come only from the check asked for by hand.
    QVERIFY(w.toast().message().isEmpty());
    QVERIFY(!vm->permissionChecking());
    vm->requestPermission();
    QTRY_COMPARE(w.toast().message(), toast);
    QCOMPARE(w.toast().kind(), toastKind);
    // The flag must be down again after both outcomes, including the one where the service could
    // not be set up.
    QVERIFY(!vm->permissionChecking());
  }

  // A sound preview raises the test toast as if notifications, sound and preview were on
  // with that sound, and stores nothing; its failure says so and frees the buttons.
  void soundPreview() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    RecordingToastFacility *toasts = recordToasts(w);
    QVERIFY(toasts);
    SettingsProvider &settings = w.runtime->service<SettingsProvider>();
    QTRY_VERIFY(settings.isLoaded());
    // The write is a coroutine started without awaiting it, so the next line waits for its effect.
    // With the stored preview off, the test can tell the values used for the sound preview from
    // the stored ones.
    runDetached(settings.setNotificationShowPreview(false), QStringLiteral("test.previewOff"));
    QTRY_VERIFY(!settings.settings().notificationShowPreview);
    // Made without any QML, so the test itself changes the tab and tells the model that it is
    // shown. Being declared after the window, the model is destroyed before the runtime it is
    // attached to.
    SettingsSheetModel vm;
    vm.attach(*w.runtime);
    vm.setCurrentTab(1);
    vm.notificationsTabShown();
    vm.previewSound(QStringLiteral("crisp"));
    QTRY_COMPARE(toasts->shown.size(), 1);
    // The body names the chosen sound although the stored preview setting is off, so the toast was
    // built from the temporary values.
    QVERIFY2(toasts->shown.constFirst().body.contains(QStringLiteral("清脆提示音")),
             qPrintable(toasts->shown.constFirst().body));
    QTRY_COMPARE(w.toast().message(), QStringLiteral("已发送提示音预览"));
    QVERIFY(!vm.notifyBusy());
    QVERIFY(!settings.settings().notificationShowPreview);
    // The sound played was "crisp", yet the stored file is still the default: listening to a sound
    // does not choose it.
    QCOMPARE(settings.settings().notificationSoundFile, NotificationSound::defaultSound);

    toasts->failShow = true;
    vm.previewSound(QStringLiteral("chime"));
    QTRY_VERIFY2(w.toast().message().startsWith(QStringLiteral("提示音预览失败：")), qPrintable(w.toast().message()));
    QCOMPARE(w.toast().kind(), QStringLiteral("error"));
    // The busy flag has to be cleared on the failing path too, or the first failed preview would
    // leave the buttons locked.
    QVERIFY(!vm.notifyBusy());
  }

  void childWindowsTestNothing() {
    TestClock clock;
    StandIn standIn;
    // The child scope is the only difference from the other set-ups, so the refusals below come
    // from the window's role.
    SignInWindow w(clock, standIn, QStringLiteral("zh-CN"), AppWindowScope::child(2, "w2"));
    RecordingToastFacility *toasts = recordToasts(w);
    QVERIFY(toasts);
    SettingsSheetModel vm;
    vm.attach(*w.runtime);
    QVERIFY(!vm.canNotifyHere());
    // Called directly although canNotifyHere() is false: the model refuses by itself and does not
    // rely on the view to hide the button. The refusal comes within the call, so nothing is
    // awaited.
    vm.sendTestNotification();
    QVERIFY(toasts->shown.isEmpty());
    QCOMPARE(w.toast().message(), QStringLiteral("当前窗口是子工作台，不负责系统通知；请在主窗口测试通知"));
    vm.previewSound(QStringLiteral("chime"));
    QVERIFY(toasts->shown.isEmpty());
    // The refusal names the action that was tried, so this text ends differently from the one for
    // the test notification.
    QCOMPARE(w.toast().message(), QStringLiteral("当前窗口是子工作台，不负责系统通知；请在主窗口预览提示音"));
  }

  void autoStartReportsWhatTheHostApplied_data() {
    QTest::addColumn<int>("host");  // 0 applies, 1 applies the other state, 2 fails
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("shown");
    QTest::newRow("applied") << 0 << "开机启动已开启" << "success" << true;
    // Asked for on, the host answers off, and the model must then show off: it follows the host's
    // answer and not the request.
    QTest::newRow("host applied another state") << 1 << "系统返回的开机启动状态与请求值不一致" << "warning" << false;
    QTest::newRow("host failed") << 2 << "更新开机启动失败" << "error" << false;
  }
  void autoStartReportsWhatTheHostApplied() {
    QFETCH(int, host);
    QFETCH(QString, toast);
    QFETCH(QString, kind);
    QFETCH(bool, shown);
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    auto service = std::make_unique<RecordingAutoStartService>();
    // Makes the recorded host answer "off" to a request for "on". The write itself succeeds, which
    // leads to the mismatch and not to the failure.
    if (host == 1) service->appliedOverride = false;
    if (host == 2) service->writeError = QStringLiteral("refused");
    // Has to come before the model is attached and used, so that the request never reaches the
    // machine's real start-up settings.
    QVERIFY(w.runtime->provide<AutoStartService>(std::move(service)));
    QTRY_VERIFY(w.runtime->service<SettingsProvider>().isLoaded());
    SettingsSheetModel vm;
    vm.attach(*w.runtime);
    vm.setAutoStart(true);
    QTRY_COMPARE(w.toast().message(), toast);
    QCOMPARE(w.toast().kind(), kind);
    // Read after the toast, when the request has been settled. In the failing row the state stays
    // off, as the host applied nothing.
    QCOMPARE(vm.autoStart(), shown);
  }
};

// Supplies main() with an application object, which the windows and QML items need. The moc
// include after it is required because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_MAIN(SettingsSheetTest)
#include "tst_settings_sheet.moc"
