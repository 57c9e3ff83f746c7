// The profile dialog against the stand-in: what it shows of the operator, the field rules
// at save time, the avatar pick checks, the save with its retry question, the emptied
// fields, the password change with its sign-out, and the preferences with the PUT body
// checked at the stand-in.
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/providers/settings_provider.h"
#include "core/providers/theme_provider.h"
#include "operator_fixture.h"
#include "widgets/dialogs/profile_dialog_model.h"

using namespace optest;

namespace {

// QML source that open() hands to the window's load(). The dialog fills its parent, so the later
// clicks go to items laid out in a full-size dialog.
const QByteArray kDialog = "ProfileDialog { objectName: \"dialogUnderTest\"; anchors.fill: parent }";

// The body is decoded as UTF-8 so that Chinese field values compare equal to the QStringLiteral
// texts in the tests.
QString bodyOf(const devbackend::Request &r) { return QString::fromUtf8(r.body); }

}  // namespace

class ProfileDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<StandIn> standIn;
  std::unique_ptr<TestClock> clock;
  std::unique_ptr<OperatorWindow> window;
  // Not owned: it is looked up inside the loaded dialog, so it is valid only while the window
  // lives.
  ProfileDialogModel *vm = nullptr;

  // A signed-in window (unless told) with the dialog open.
  void open(bool signedIn = true, bool english = false) {
    window = std::make_unique<OperatorWindow>(*clock, AppWindowScope::primary(), *standIn, english);
    // Signing in comes before the dialog is loaded, so the dialog finds the operator already there
    // when it is created.
    if (signedIn) QVERIFY(window->signIn(*standIn));
    QVERIFY(window->load(kDialog));
    // The cast gives null when the object is missing or has another type, and the check below
    // reports that before a test uses vm.
    vm = qobject_cast<ProfileDialogModel *>(window->find("profileDialogModel"));
    QVERIFY(vm);
  }
  int requests(const QString &path, const QString &method) {
    return standIn->server->requestsTo(standIn->server->api(path), method).size();
  }
  // Gives an empty text when nothing was sent, so a missing request shows up as a failed
  // comparison and last() is never called on an empty list.
  QString lastBody(const QString &path, const QString &method) {
    const auto list = standIn->server->requestsTo(standIn->server->api(path), method);
    return list.isEmpty() ? QString() : bodyOf(list.last());
  }
  void saveAndSettle() {
    vm->save();
    QTRY_VERIFY(!vm->isSaving() || !window->dialogs().dialogs().isEmpty());
  }

 private slots:
  void init() {
    standIn = std::make_unique<StandIn>();
    clock = std::make_unique<TestClock>();
  }
  void cleanup() {
    vm = nullptr;
    window.reset();
    standIn.reset();
    clock.reset();
  }

  void showsTheOperator() {
    open();
    QCOMPARE(qmltest::textOf(window->host.get(), "profileDialogTitle"), QStringLiteral("个人信息"));
    QObject *username = window->find("usernameField");
    QVERIFY(username);
    QCOMPARE(username->property("text").toString(), QStringLiteral("agent01"));
    QCOMPARE(window->find("nicknameField")->property("text").toString(), QStringLiteral("客服小林"));
    QCOMPARE(window->find("emailField")->property("text").toString(), QStringLiteral("agent01@ravovod.example"));
    QCOMPARE(qmltest::textOf(window->host.get(), "roleText"), QStringLiteral("客服"));
    QCOMPARE(qmltest::textOf(window->host.get(), "statusText"), QStringLiteral("正常"));
    // Tabs switch by their buttons.
    click(window->host.get(), "securityTabButton");
    // Tab indexes as used in these tests: 0 is the basic information, 1 the password, 2 the
    // preferences.
    QCOMPARE(vm->currentTab(), 1);
  }

  // A language switch while the dialog is open says every text again: the QML texts, the
  // tab labels of a text table, the C++ role text, a field message already shown and the
  // labels C++ gives a dropdown; and back.
  void aLanguageSwitchReachesTheOpenDialog() {
    open();
    // The leading space breaks the nickname rule. The save therefore stops with the dialog still
    // open and a field message on screen, which is what the language switch has to translate.
    vm->setNickname(QStringLiteral(" 小林"));
    vm->save();
    QTRY_VERIFY(!vm->isSaving());
    struct Shown {
      QString code, title, tab, role, nicknameError, japanese;
    };
    // The window starts in Chinese, so the first round proves the change to English and the second
    // the way back. Each row holds the expected text of every source for one language.
    const QList<Shown> rounds = {
        {"en", "Profile", "Basic info", "Support agent", "Nickname cannot start or end with spaces", "Japanese"},
        {"zh-CN", "个人信息", "基本信息", "客服", "昵称不能以空格开头或结尾", "日语"},
    };
    for (const Shown &e : rounds) {
      window->locale->switchLocale(e.code);
      // Only the title is waited for. The other texts are compared without waiting, so they must
      // have changed by the time the title has.
      QTRY_COMPARE(qmltest::textOf(window->host.get(), "profileDialogTitle"), e.title);
      QCOMPARE(qmltest::textOf(window->host.get(), "basicTabLabel"), e.tab);
      QCOMPARE(qmltest::textOf(window->host.get(), "roleText"), e.role);
      QCOMPARE(qmltest::textOf(window->host.get(), "nicknameFieldError"), e.nicknameError);
      QString japanese;
      // Looks the option up by its value "ja", which does not depend on the language. If no such
      // option exists the label stays empty and the comparison below fails.
      for (const QVariant &o : window->find("replyLanguageDropdown")->property("options").toList())
        if (o.toMap().value("value").toString() == u"ja") japanese = o.toMap().value("label").toString();
      QCOMPARE(japanese, e.japanese);
    }
  }

  void withoutOperator() {
    open(false);
    QVERIFY(window->find("nicknameField")->property("text").toString().isEmpty());
    // With nobody signed in the role still reads as a support agent, while the status falls back
    // to "unknown".
    QCOMPARE(qmltest::textOf(window->host.get(), "roleText"), QStringLiteral("客服"));
    QCOMPARE(qmltest::textOf(window->host.get(), "statusText"), QStringLiteral("未知"));
    QTemporaryDir dir;
    window->picker->answers << writeFile(dir, "a.png", pngBytes(100));
    vm->pickAvatar();
    QTRY_VERIFY(!vm->selectedAvatarPath().isEmpty());
    // A file is picked, yet without an operator the save has nothing to work on and gives the same
    // answer as an untouched dialog. The toast is checked without waiting because that answer
    // comes inside save().
    vm->save();
    QCOMPARE(window->toasts().message(), QStringLiteral("没有需要保存的修改"));
  }

  // One row per tab that holds ordinary fields, and between them both languages, so each row
  // checks a different save path and a different text.
  void noChangesAnswersAtOnce_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("toast");
    QTest::newRow("basic zh") << 0 << false << "没有需要保存的修改";
    QTest::newRow("preferences en") << 2 << true << "No changes to save";
  }
  void noChangesAnswersAtOnce() {
    QFETCH(int, tab);
    QFETCH(bool, english);
    QFETCH(QString, toast);
    open(true, english);
    vm->setCurrentTab(tab);
    // Moving the page size away and back is no change.
    vm->setMessagePageSize(30);
    // 20 is the value the dialog opened with. A change is judged against that starting value and
    // not by whether the setter was called, so 20, 30, 20 counts as untouched.
    vm->setMessagePageSize(20);
    // Drops the requests made by sign-in and loading, so the count of 0 below speaks of the save
    // alone.
    standIn->server->clearLog();
    click(window->host.get(), "profileDialogSaveButton");
    QCOMPARE(window->toasts().kind(), QStringLiteral("info"));
    QCOMPARE(window->toasts().message(), toast);
    // Checked without waiting: with no changes the click never leaves the model in the saving
    // state.
    QVERIFY(!vm->isSaving());
    QCOMPARE(standIn->server->requestCount(), 0);
  }

  // Two fields are wrong at once, and both messages must appear after a single save: the check
  // does not stop at the first bad field. The toast gives one general text and leaves the details
  // to the fields.
  void fieldRulesStopTheSave() {
    open();
    vm->setNickname(QStringLiteral(" 小林"));
    vm->setPhone(QStringLiteral("0123"));
    standIn->server->clearLog();
    vm->save();
    QTRY_VERIFY(!vm->isSaving());
    QCOMPARE(qmltest::textOf(window->host.get(), "nicknameFieldError"), QStringLiteral("昵称不能以空格开头或结尾"));
    QCOMPARE(qmltest::textOf(window->host.get(), "phoneFieldError"), QStringLiteral("请输入正确的手机号"));
    QCOMPARE(window->toasts().kind(), QStringLiteral("error"));
    QCOMPARE(window->toasts().message(), QStringLiteral("保存失败: 请检查表单输入"));
    QCOMPARE(requests("/cs-workstation/profile", "PUT"), 0);
    QVERIFY(vm->shown());
  }

  // An emptied field goes out as an empty text (the backend clears it); a field that
  // was empty and stays empty is left out.
  void savesBasicInfoWithEmptiedField() {
    open();
    // The spy must exist before save(), or a quick close could be missed.
    QSignalSpy closed(vm, &ProfileDialogModel::closeRequested);
    // Sign-in may already have read the profile, so the reload is proved by a rise above this
    // number and not by a fixed count.
    const int profileReads = standIn->profileCount();
    vm->setNickname(QStringLiteral("小林"));
    vm->setEmail(QString());
    vm->setPhone(QStringLiteral("13800138000"));
    vm->save();
    QTRY_COMPARE(closed.count(), 1);
    // The argument of closeRequested tells the caller that something was saved.
    QCOMPARE(closed.first().first().toBool(), true);
    // The whole body is compared, so an extra key or another key order fails as well. The email is
    // present as "" because it had a value when the dialog opened.
    QCOMPARE(lastBody("/cs-workstation/profile", "PUT"),
             QStringLiteral(R"({"nickname":"小林","email":"","phone":"13800138000"})"));
    QCOMPARE(window->toasts().message(), QStringLiteral("保存成功"));
    QVERIFY(standIn->profileCount() > profileReads);  // reloaded from the backend
    // The cleared email comes back from the reload as no value, not as an empty string.
    QCOMPARE(window->auth().user()->email(), std::nullopt);
    QCOMPARE(window->auth().user()->nickname().value_or(QString()), QStringLiteral("小林"));
  }

  void avatarPickChecks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("toast");
    // The limit is inclusive: 2 * 1024 * 1024 = 2097152 bytes are accepted, 2097153 are refused.
    const qsizetype limit = 2 * 1024 * 1024;
    QTest::newRow("exactly 2 MiB png") << "a.png" << pngBytes(limit) << "";
    QTest::newRow("one byte more") << "b.png" << pngBytes(limit + 1) << "图片大小不能超过 2MB";
    // The name and the content are checked separately and need not agree: PNG content under a .jpg
    // name passes, since both are allowed formats.
    QTest::newRow("png named jpg") << "c.jpg" << pngBytes(64) << "";
    QTest::newRow("jpeg") << "d.jpeg" << QByteArray::fromHex("ffd8ffe000104a464946") << "";
    // The name passes here and the content does not, so the message differs from that of the next
    // row, where the format itself is refused.
    QTest::newRow("text named png") << "e.png" << QByteArray("just some text") << "文件格式无效，请选择真实的图片文件";
    QTest::newRow("gif") << "f.gif" << QByteArray("GIF89a....") << "只支持 JPG、PNG 格式的图片";
  }
  void avatarPickChecks() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, toast);
    open();
    QTemporaryDir dir;
    const QString path = writeFile(dir, name, bytes);
    window->picker->answers << path;
    click(window->host.get(), "changeAvatarButton");
    // Picking finishes later than the click, so the test waits until the picker has been asked
    // before it looks at the outcome.
    QTRY_COMPARE(window->picker->calls, 1);
    if (toast.isEmpty()) {
      QTRY_COMPARE(vm->selectedAvatarPath(), path);
      // The picked file is previewed from disk through a file: address, since it has not been
      // uploaded yet.
      QVERIFY(vm->avatarSource().startsWith(QStringLiteral("file:")));
      QVERIFY(vm->hasBasicInfoChanges());
      QVERIFY(window->find("viewAvatarButton")->property("visible").toBool());
    } else {
      QTRY_COMPARE(window->toasts().message(), toast);
      QCOMPARE(window->toasts().kind(), QStringLiteral("error"));
      QVERIFY(vm->selectedAvatarPath().isEmpty());
    }
    QCOMPARE(requests("/cs-workstation/avatar", "POST"), 0);  // nothing before "Save changes"
  }

  void cancelledPickKeepsPreviousChoice() {
    open();
    QTemporaryDir dir;
    const QString path = writeFile(dir, "a.png", pngBytes(64));
    // Two answers are queued: the first pick returns the file, and nullopt stands for a picker
    // closed without a choice.
    window->picker->answers << path << std::nullopt;
    vm->pickAvatar();
    QTRY_COMPARE(vm->selectedAvatarPath(), path);
    vm->pickAvatar();
    // The wait is on the number of calls, because the path is meant to stay the same and waiting
    // on it would succeed before the second pick had run.
    QTRY_COMPARE(window->picker->calls, 2);
    QCOMPARE(vm->selectedAvatarPath(), path);
    QVERIFY(!window->toasts().showing());
  }

  // A failed upload keeps the picked file; the retry uploads it again, and only a
  // successful upload lets the save report success.
  void failedUploadIsRetriedWithTheSameFile() {
    open();
    QTemporaryDir dir;
    const QString path = writeFile(dir, "me.png", pngBytes(2048));
    window->picker->answers << path;
    vm->pickAvatar();
    QTRY_COMPARE(vm->selectedAvatarPath(), path);
    // A second change besides the picture, so that the save has both an upload and a profile
    // update to do.
    vm->setPhone(QStringLiteral("13800138000"));
    standIn->server->script("POST", standIn->server->api("/cs-workstation/avatar"),
                            devbackend::Reply::error(503, QStringLiteral("网络繁忙，请稍后再试"), "busy"), 1);
    QSignalSpy closed(vm, &ProfileDialogModel::closeRequested);
    vm->save();
    QTRY_VERIFY(!window->topDialog().isEmpty());
    const QVariantMap question = window->topDialog();
    QCOMPARE(question.value("title").toString(), QStringLiteral("保存失败"));
    // Only the start is compared, as the rest carries the error text. "1/3" is the number of the
    // failed attempt out of the three allowed.
    QVERIFY2(question.value("content").toString().startsWith(QStringLiteral("网络错误，是否重试？ (1/3)\n\n错误: ")),
             qPrintable(question.value("content").toString()));
    // The question must also be on screen with the same text, not only in the dialog helper's
    // data.
    QCOMPARE(qmltest::textOf(window->host.get(), "appConfirmContent"), question.value("content").toString());
    QCOMPARE(vm->selectedAvatarPath(), path);  // still picked
    QVERIFY(!window->toasts().showing());
    window->answerTop("confirm");
    QTRY_COMPARE(closed.count(), 1);
    // Two uploads, the failed one and its retry, but one profile update: the phone number is not
    // sent again by the second attempt.
    QCOMPARE(requests("/cs-workstation/avatar", "POST"), 2);
    QCOMPARE(requests("/cs-workstation/profile", "PUT"), 1);
    QCOMPARE(window->toasts().message(), QStringLiteral("保存成功"));
    QVERIFY(window->auth().user()->avatar().value_or(QString()).contains(QStringLiteral("avatars/operator-10001-")));
  }

  // "attempts" counts the requests sent, which is one more than the number of "confirm" answers.
  // Two confirmations give three requests, and the third failure ends in a toast instead of
  // another question.
  void retryQuestionCountsToThree_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("toast");
    QTest::newRow("declined at once") << QStringList{"cancel"} << 1 << "";
    QTest::newRow("dismissed at once") << QStringList{"dismiss"} << 1 << "";
    QTest::newRow("retried twice, third fails")
        << QStringList{"confirm", "confirm"} << 3 << "保存失败: 网络繁忙，请稍后再试";
  }
  void retryQuestionCountsToThree() {
    QFETCH(QStringList, answers);
    QFETCH(int, attempts);
    QFETCH(QString, toast);
    open();
    vm->setCurrentTab(2);
    // Flipping the current value makes a change whatever the stored preference is.
    vm->setAutoTranslate(!vm->autoTranslate());
    // No limit is given here, so every attempt fails, however often the save is retried.
    standIn->server->script("PUT", standIn->server->api("/cs-workstation/settings"),
                            devbackend::Reply::error(503, QStringLiteral("网络繁忙，请稍后再试"), "busy"));
    vm->save();
    for (int i = 0; i < answers.size(); ++i) {
      QTRY_VERIFY(!window->topDialog().isEmpty());
      // The counter follows the loop: the first question shows (1/3), the second (2/3). There is
      // no (3/3), because the third failure asks nothing.
      QVERIFY(window->topDialog().value("content").toString().contains(QStringLiteral("(%1/3)").arg(i + 1)));
      window->answerTop(answers[i]);
    }
    QTRY_VERIFY(!vm->isSaving());
    QCOMPARE(requests("/cs-workstation/settings", "PUT"), attempts);
    QVERIFY(window->dialogs().dialogs().isEmpty());
    // Someone who declines or dismisses the question already knows that the save failed, so no
    // toast follows. In every row the dialog stays open.
    if (toast.isEmpty()) {
      QVERIFY(!window->toasts().showing());
    } else {
      QCOMPARE(window->toasts().message(), toast);
    }
    QVERIFY(vm->shown());
  }

  void refusalIsNotRetried() {
    open(true, true);
    QCOMPARE(qmltest::textOf(window->host.get(), "profileDialogTitle"), QStringLiteral("Profile"));
    QCOMPARE(qmltest::textOf(window->host.get(), "roleText"), QStringLiteral("Support agent"));
    vm->setCurrentTab(0);
    vm->setNickname(QString());  // the stand-in refuses an empty nickname
    vm->setPhone(QStringLiteral("13800138000"));
    vm->save();
    QTRY_VERIFY(!vm->isSaving());
    // A refusal by the backend would be the same on a second try, so unlike the 503 it raises no
    // retry question.
    QVERIFY(window->dialogs().dialogs().isEmpty());
    // The prefix is in the window's language, while the reason is the backend's own text, passed
    // on unchanged.
    QCOMPARE(window->toasts().message(), QStringLiteral("Save failed: 昵称不能为空"));
    QCOMPARE(requests("/cs-workstation/profile", "PUT"), 1);
  }

  void passwordChangeSignsThisWindowOut() {
    open();
    // Watches for the move to the login page, which must come once, and only after the delayed
    // sign-out.
    QSignalSpy navigation(&AppNavigator::of(*window->runtime), &AppNavigator::replaceAllRequested);
    vm->setCurrentTab(1);
    vm->setCurrentPassword(kAgentPassword);
    vm->setNewPassword(QStringLiteral("Kitmop4!"));
    QCOMPARE(qmltest::textOf(window->host.get(), "strengthText"), QStringLiteral("强"));
    vm->setConfirmPassword(QStringLiteral("Kitmop4!"));
    vm->save();
    // The request waits for this confirmation; the "declined" row of passwordFailures shows that
    // nothing is sent without it.
    QTRY_VERIFY(!window->topDialog().isEmpty());
    QCOMPARE(window->topDialog().value("title").toString(), QStringLiteral("确认修改"));
    QCOMPARE(window->topDialog().value("danger").toBool(), true);
    window->answerTop("confirm");
    QTRY_VERIFY(!vm->shown());
    QCOMPARE(lastBody("/cs-workstation/password", "PUT"),
             QStringLiteral(R"({"current_password":"%1","new_password":"Kitmop4!"})").arg(kAgentPassword));
    QCOMPARE(window->toasts().message(), QStringLiteral("密码修改成功，正在退出登录..."));
    // The change has succeeded, but the sign-out is still pending, which leaves time to read the
    // toast. The typed passwords are already wiped at this point.
    QVERIFY(window->auth().isSignedIn());
    QVERIFY(vm->currentPassword().isEmpty() && vm->newPassword().isEmpty() && vm->confirmPassword().isEmpty());
    // The sign-out hangs on the test clock and is due after 800: at 799 the operator is still
    // signed in, and one more step sets it off. With a moved clock the test checks the exact edge
    // without really waiting.
    clock->advance(799);
    QVERIFY(window->auth().isSignedIn());
    clock->advance(1);
    QTRY_VERIFY(!window->auth().isSignedIn());
    QTRY_COMPARE(navigation.count(), 1);
    QCOMPARE(navigation.first().first().toString(), QStringLiteral("login"));
  }

  // Each row stops at a later stage: at the field rules, at the confirmation, at the backend. An
  // empty "answer" means that no question is expected, and "puts" is the number of requests that
  // may have gone out.
  void passwordFailures_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("puts");
    QTest::newRow("rule fails") << "whatever"
                                << "short"
                                << "short"
                                << ""
                                << "保存失败: 请检查表单输入" << 0;
    QTest::newRow("declined") << "whatever"
                              << "Kitmop4!"
                              << "Kitmop4!"
                              << "cancel"
                              << "" << 0;
    QTest::newRow("wrong current") << "wrong-one"
                                   << "Kitmop4!"
                                   << "Kitmop4!"
                                   << "confirm"
                                   << "保存失败: 当前密码不正确" << 1;
  }
  void passwordFailures() {
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(QString, confirm);
    QFETCH(QString, answer);
    QFETCH(QString, toast);
    QFETCH(int, puts);
    open();
    vm->setCurrentTab(1);
    vm->setCurrentPassword(current);
    vm->setNewPassword(next);
    vm->setConfirmPassword(confirm);
    vm->save();
    if (!answer.isEmpty()) {
      QTRY_VERIFY(!window->topDialog().isEmpty());
      window->answerTop(answer);
    }
    QTRY_VERIFY(!vm->isSaving());
    QCOMPARE(requests("/cs-workstation/password", "PUT"), puts);
    if (toast.isEmpty())
      QVERIFY(!window->toasts().showing());
    else
      QCOMPARE(window->toasts().message(), toast);
    QVERIFY(vm->shown());
    QVERIFY(window->auth().isSignedIn());
    // After a failure the input survives, in contrast to the wiping after a successful change.
    QCOMPARE(vm->newPassword(), next);  // the fields keep what was typed
  }

  // Choosing English in a Chinese window: every key goes out, the page size starts from
  // the operator's stored value, the window switches and the toast speaks English.
  void preferencesSavedAndApplied() {
    // Has to happen before open(), since the value reaches the dialog with the profile fetched at
    // sign-in.
    standIn->demo->operatorByUsername("agent01")->settings["message_page_size"] = 50;
    open();
    vm->setCurrentTab(2);
    QCOMPARE(vm->messagePageSize(), 50);
    QCOMPARE(qmltest::textOf(window->host.get(), "pageSizeValue"), QStringLiteral("50"));
    // The dialog calls this choice "auto", while the request below carries it as "system", so the
    // two names are translated into each other on the way.
    QCOMPARE(vm->themeCode(), QStringLiteral("auto"));
    vm->setUiLanguage(QStringLiteral("en"));
    vm->setAutoTranslate(true);
    QSignalSpy closed(vm, &ProfileDialogModel::closeRequested);
    click(window->host.get(), "profileDialogSaveButton");
    QTRY_COMPARE(closed.count(), 1);
    // Only the language and auto-translate were touched, yet the theme, sound, reply language and
    // page size travel along with their current values.
    QCOMPARE(lastBody("/cs-workstation/settings", "PUT"),
             QStringLiteral(R"({"language":"en","theme":"system","notification_sound":true,"auto_translate":true,)"
                            R"("default_reply_language":"zh","message_page_size":50})"));
    // The toast is already in English, so the new language is applied before the message is made.
    QCOMPARE(window->toasts().message(), QStringLiteral("Preferences saved and applied immediately"));
    QVERIFY(window->locale->isEnglish());
    QVERIFY(window->runtime->service<SettingsProvider>().settings().translationEnabled);
    QCOMPARE(standIn->demo->operatorByUsername("agent01")->settings["auto_translate"], boost::json::value(true));
  }

  void themeChoiceReachesTheWindow() {
    open();
    vm->setCurrentTab(2);
    vm->setThemeCode(QStringLiteral("dark"));
    // The fraction is cut off and not rounded: 37.6 becomes 37, where rounding would give 38.
    vm->setMessagePageSize(37.6);
    QCOMPARE(vm->messagePageSize(), 37);
    QSignalSpy closed(vm, &ProfileDialogModel::closeRequested);
    vm->save();
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(lastBody("/cs-workstation/settings", "PUT").contains(QStringLiteral(R"("theme":"dark")")));
    QVERIFY(lastBody("/cs-workstation/settings", "PUT").contains(QStringLiteral(R"("message_page_size":37)")));
    QCOMPARE(window->runtime->service<ThemeProvider>().themeMode(), ThemeMode::dark);
    QCOMPARE(window->toasts().message(), QStringLiteral("偏好设置已保存并立即生效"));
  }

  void cancelClosesWithoutResultButNotWhileSaving() {
    open();
    QSignalSpy closed(vm, &ProfileDialogModel::closeRequested);
    vm->setCurrentTab(2);
    vm->setAutoTranslate(!vm->autoTranslate());
    // One successful but delayed reply keeps the save under way long enough for the checks that
    // follow.
    standIn->server->script("PUT", standIn->server->api("/cs-workstation/settings"),
                            devbackend::Reply::envelope(nullptr).withDelay(150), 1);
    vm->save();
    QVERIFY(vm->isSaving());
    QCOMPARE(window->find("profileDialogCancelButton")->property("enabled").toBool(), false);
    // Called on the model directly, because the button is disabled: the model has to refuse by
    // itself, whoever calls it.
    vm->cancel();
    QCOMPARE(closed.count(), 0);
    QTRY_COMPARE(closed.count(), 1);  // the save finished and closed it
    // True marks the close as the result of the save and not of the cancel attempt.
    QCOMPARE(closed.first().first().toBool(), true);
  }
};

// Provides main() with an application object and runs the slots. The .moc include after it is
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ProfileDialogTest)
#include "tst_profile_dialog.moc"
