// The account profile editor, loaded headless against the stand-in: the change locks on
// the window clock, the bio rule, the field rules, the batch body the stand-in receives,
// the avatar upload and its size limit, and the failure summary of a partial batch.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "views_fixture.h"
#include "features/accounts/account_profile_edit_dialog/account_profile_edit_model.h"

using viewstest::shown;

namespace {
constexpr qint64 kDay = 86'400'000;
constexpr qint64 kHour = 3'600'000;

struct Editor {
  viewstest::Window &w;
  std::unique_ptr<QObject> dialog;
  AccountProfileEditModel *model = nullptr;
  QVariantMap account;
  std::unique_ptr<QSignalSpy> finished;

  explicit Editor(viewstest::Window &window) : w(window) {
    account = w.firstAccount();
    dialog =
        qmltest::create(*w.runtime, QStringLiteral("features/accounts/account_profile_edit_dialog/AccountProfileEditDialog.qml"));
    viewstest::sizeTo(dialog.get(), 1000, 800);
    model = qmltest::find<AccountProfileEditModel>(dialog.get(), QStringLiteral("accountProfileEditModel"));
    finished = std::make_unique<QSignalSpy>(dialog.get(), SIGNAL(finished(bool)));
  }
  void open(const QVariantMap &changes = {}) {
    QVariantMap a = account;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) a[it.key()] = it.value();
    account = a;
    QMetaObject::invokeMethod(dialog.get(), "open", Q_ARG(QVariant, QVariant(a)));
  }
  void type(const QString &field, const QString &text) {
    QObject *input = qmltest::find(dialog.get(), field);
    QVERIFY2(input, qPrintable(field));
    input->setProperty("text", text);
  }
  void click(const QString &name) {
    QObject *button = qmltest::find(dialog.get(), name);
    QVERIFY2(button, qPrintable(name));
    QMetaObject::invokeMethod(button, "clicked");
  }
  QString id() const { return account.value(QStringLiteral("accountId")).toString(); }
  QString batchPath() const { return w.server.api(QStringLiteral("/accounts/%1/profile/batch").arg(id())); }
  QString avatarPath() const { return w.server.api(QStringLiteral("/accounts/%1/avatar").arg(id())); }
  int batches() const { return int(w.server.requestsTo(batchPath()).size()); }
  bool saving() const { return model->saving(); }
  bool waitIdle() {
    // Real uploads to the stand-in: a loaded sanitizer run can need far more than 10 s.
    return QTest::qWaitFor([&] { return !model->saving(); }, 60'000);
  }
};

QByteArray replyBody(const QByteArray &json) { return json; }
}  // namespace

class AccountProfileEditorTest : public QObject {
  Q_OBJECT
 private slots:
  void changeLocksFollowTheClock_data() {
    QTest::addColumn<QString>("field");  // username or nickname
    QTest::addColumn<qint64>("agoMs");   // 0 = no change time
    QTest::addColumn<int>("daysLeft");
    QTest::newRow("username 10 days ago") << "username" << 10 * kDay << 20;
    QTest::newRow("username 29 d 1 h ago") << "username" << 29 * kDay + kHour << 1;
    QTest::newRow("username exactly 30 days ago") << "username" << 30 * kDay << 0;
    QTest::newRow("username never changed") << "username" << 0LL << 0;
    QTest::newRow("nickname 6 days ago") << "nickname" << 6 * kDay << 1;
    QTest::newRow("nickname 7 days ago") << "nickname" << 7 * kDay << 0;
    QTest::newRow("nickname never changed") << "nickname" << 0LL << 0;
  }
  void changeLocksFollowTheClock() {
    QFETCH(QString, field);
    QFETCH(qint64, agoMs);
    QFETCH(int, daysLeft);
    viewstest::Window w;
    Editor e(w);
    QVERIFY(e.model);
    const QString key = field + QStringLiteral("UpdatedAt");
    e.open({{key, agoMs > 0 ? w.clock.nowMs() - agoMs : 0}});
    QVERIFY(shown(e.dialog.get(), "accountProfileEditCard"));
    const bool username = field == QLatin1String("username");
    QCOMPARE(username ? e.model->usernameDaysLeft() : e.model->nicknameDaysLeft(), daysLeft);
    QObject *input = qmltest::find(e.dialog.get(), username ? "editUsernameField" : "editNicknameField");
    QCOMPARE(input->property("enabled").toBool(), daysLeft == 0);
    const QString hint = qmltest::textOf(e.dialog.get(), username ? "editUsernameFieldHint" : "editNicknameFieldHint");
    if (daysLeft > 0)
      QVERIFY2(hint.endsWith(QString::fromUtf8("还需等待 %1 天").arg(daysLeft)), qPrintable(hint));
    else
      QVERIFY2(!hint.contains(QString::fromUtf8("还需等待")), qPrintable(hint));
    // A locked field is never sent, even when its text differs.
    e.type(username ? "editUsernameField" : "editNicknameField", QStringLiteral("changed_name"));
    e.click("editSaveButton");
    QVERIFY(e.waitIdle());
    const auto sent = w.server.requestsTo(e.batchPath());
    if (daysLeft > 0) {
      QCOMPARE(sent.size(), 0);
      QCOMPARE(w.toasts().message(), QString::fromUtf8("没有需要保存的修改"));
    } else {
      QCOMPARE(sent.size(), 1);
      QCOMPARE(sent.first().jsonObject().at("updates").as_array().at(0).as_object().at("field").as_string(),
               username ? "username" : "nickname");
    }
  }

  void bioRuleGatesWebsiteAndEmail_data() {
    QTest::addColumn<bool>("pro");
    QTest::addColumn<int>("followers");
    QTest::addColumn<bool>("editable");
    QTest::newRow("999 followers") << false << 999 << false;
    QTest::newRow("1000 followers") << false << 1000 << true;
    QTest::newRow("business account") << true << 0 << true;
  }
  void bioRuleGatesWebsiteAndEmail() {
    QFETCH(bool, pro);
    QFETCH(int, followers);
    QFETCH(bool, editable);
    viewstest::Window w;
    Editor e(w);
    e.open({{"isProAccount", pro}, {"followerCount", followers}});
    QCOMPARE(qmltest::find(e.dialog.get(), "editBioUrlField")->property("enabled").toBool(), editable);
    QCOMPARE(qmltest::find(e.dialog.get(), "editBioEmailField")->property("enabled").toBool(), editable);
    const QString hint = qmltest::textOf(e.dialog.get(), "editBioUrlFieldHint");
    QCOMPARE(hint, editable ? QString::fromUtf8("企业号或粉丝数达到 1000 后可编辑")
                            : QString::fromUtf8("需要企业号或粉丝数达到 1000，当前粉丝 %1").arg(followers));
  }

  void fieldRulesStopTheSave_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("errorObject");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty nickname") << "editNicknameField"
                                    << "   "
                                    << "editNicknameFieldError" << QString::fromUtf8("请输入昵称");
    QTest::newRow("31-character username") << "editUsernameField" << QString(31, QLatin1Char('a'))
                                           << "editUsernameFieldError" << QString::fromUtf8("用户名最多 30 个字符");
    QTest::newRow("hyphen in username") << "editUsernameField"
                                        << "shop-01"
                                        << "editUsernameFieldError"
                                        << QString::fromUtf8("用户名只能包含字母、数字、下划线和点");
    QTest::newRow("empty username") << "editUsernameField"
                                    << ""
                                    << "editUsernameFieldError" << QString::fromUtf8("请输入用户名");
    QTest::newRow("bad e-mail") << "editBioEmailField"
                                << "shop@nowhere"
                                << "editBioEmailFieldError" << QString::fromUtf8("请输入有效的邮箱地址");
  }
  void fieldRulesStopTheSave() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, errorObject);
    QFETCH(QString, message);
    viewstest::Window w;
    Editor e(w);
    e.open({{"isProAccount", true}});
    e.type(field, text);
    e.type("editSignatureField", QStringLiteral("a new signature"));  // something to send
    e.click("editSaveButton");
    QCOMPARE(qmltest::textOf(e.dialog.get(), errorObject), message);
    QVERIFY(!e.saving());
    QCOMPARE(e.batches(), 0);
    QVERIFY(shown(e.dialog.get(), "accountProfileEditCard"));
  }

  void saveSendsOneBatchInOrderAndCloses() {
    viewstest::Window w;
    Editor e(w);
    e.open({{"isProAccount", false}, {"followerCount", 5000}, {"bioUrl", "https://old.example.com"}});
    const QString oldSignature = e.model->property("signature").toString();
    QVERIFY(!oldSignature.isEmpty());
    e.type("editUsernameField", QStringLiteral("  fresh.name_1 "));
    e.type("editNicknameField", QString::fromUtf8("新昵称"));
    e.type("editSignatureField", QString());  // an emptied signature is sent empty
    e.type("editBioUrlField", QString());     // an emptied link is not sent
    e.type("editBioEmailField", QStringLiteral("hi@example.com"));
    e.click("editSaveButton");
    QVERIFY(e.saving());
    QCOMPARE(qmltest::textOf(e.dialog.get(), "editProgressText"), QString::fromUtf8("正在同步账号资料..."));
    QVERIFY(e.waitIdle());
    const auto sent = w.server.requestsTo(e.batchPath(), QStringLiteral("POST"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(QString::fromUtf8(sent.first().body),
             QString::fromUtf8("{\"updates\":[{\"field\":\"username\",\"value\":\"fresh.name_1\"},"
                               "{\"field\":\"nickname\",\"value\":\"新昵称\"},"
                               "{\"field\":\"signature\",\"value\":\"\"},"
                               "{\"field\":\"bio_email\",\"value\":\"hi@example.com\"}]}"));
    QCOMPARE(w.server.requestsTo(e.avatarPath()).size(), 0);
    QCOMPARE(w.toasts().kind(), QStringLiteral("success"));
    QCOMPARE(w.toasts().message(), QString::fromUtf8("账号资料已更新"));
    QCOMPARE(e.finished->size(), 1);
    QCOMPARE(e.finished->first().first().toBool(), true);
    QVERIFY(!e.dialog->property("visible").toBool());
  }

  void nothingChangedStaysOpen() {
    viewstest::Window w;
    Editor e(w);
    e.open();
    e.click("editSaveButton");
    QCOMPARE(w.toasts().kind(), QStringLiteral("info"));
    QCOMPARE(w.toasts().message(), QString::fromUtf8("没有需要保存的修改"));
    QCOMPARE(e.batches(), 0);
    QVERIFY(e.dialog->property("visible").toBool());
    // Cancel closes with false.
    e.click("editCancelButton");
    QCOMPARE(e.finished->size(), 1);
    QCOMPARE(e.finished->first().first().toBool(), false);
  }

  void partialBatchFailureShowsTheSummary_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("toast");
    QTest::newRow("field error")
        << replyBody(
               "{\"code\":\"success\",\"failed_count\":1,\"results\":[{\"field\":\"username\",\"success\":false,"
               "\"error\":\"用户名已被占用\"},{\"field\":\"signature\",\"success\":true}]}")
        << QString::fromUtf8("编辑账号信息失败: 用户名：用户名已被占用");
    QTest::newRow("count as text, message only")
        << replyBody("{\"code\":\"success\",\"failed_count\":\"2\",\"results\":[],\"message\":\"TikTok 拒绝了修改\"}")
        << QString::fromUtf8("编辑账号信息失败: TikTok 拒绝了修改");
    QTest::newRow("no usable detail") << replyBody("{\"code\":\"success\",\"failed_count\":1}")
                                      << QString::fromUtf8("编辑账号信息失败: 部分资料更新失败，请稍后重试");
    QTest::newRow("error key set") << replyBody("{\"error\":\"账号已离线\"}")
                                   << QString::fromUtf8("编辑账号信息失败: 编辑账号资料失败: 账号已离线");
  }
  void partialBatchFailureShowsTheSummary() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, toast);
    viewstest::Window w;
    Editor e(w);
    e.open();
    w.server.script(QStringLiteral("POST"), e.batchPath(), devbackend::Reply::raw(200, reply, "application/json"));
    e.type("editUsernameField", QStringLiteral("taken.name"));
    e.type("editSignatureField", QStringLiteral("sig"));
    e.click("editSaveButton");
    QVERIFY(e.waitIdle());
    QCOMPARE(e.batches(), 1);
    QCOMPARE(w.toasts().kind(), QStringLiteral("error"));
    QCOMPARE(w.toasts().message(), toast);
    // The dialog stays open with what was entered.
    QVERIFY(e.dialog->property("visible").toBool());
    QCOMPARE(e.finished->size(), 0);
    QCOMPARE(e.model->property("username").toString(), QStringLiteral("taken.name"));
    QCOMPARE(qmltest::textOf(e.dialog.get(), "editProgressText"), QString());
  }

  void avatarUploadRespectsTheSizeLimit() {
    viewstest::Window w;
    Editor e(w);
    e.open();
    QTemporaryDir dir;
    const QString fits = dir.filePath(QStringLiteral("fits.png"));
    const QString tooLarge = dir.filePath(QStringLiteral("large.png"));
    for (const auto &[path, size] : {std::pair{fits, 2'097'152}, std::pair{tooLarge, 2'097'153}}) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(size, 'x'));
    }
    w.picker->nextPath = tooLarge;
    e.click("editChangeAvatarButton");
    QTRY_COMPARE(w.picker->calls, 1);
    QTRY_COMPARE(w.toasts().kind(), QStringLiteral("warning"));
    QCOMPARE(w.toasts().message(), QString::fromUtf8("头像图片不能超过 2MB"));
    QVERIFY(e.model->pickedAvatarPath().isEmpty());

    w.picker->nextPath = fits;
    e.click("editChangeAvatarButton");
    QTRY_COMPARE(e.model->pickedAvatarPath(), QFileInfo(fits).absoluteFilePath());
    // Shown at once, from its local address.
    QCOMPARE(qmltest::find(e.dialog.get(), "editAvatar")->property("url").toString(),
             QUrl::fromLocalFile(QFileInfo(fits).absoluteFilePath()).toString());
    // Only a new avatar: the upload and no batch.
    e.click("editSaveButton");
    QVERIFY(e.waitIdle());
    const auto uploads = w.server.requestsTo(e.avatarPath(), QStringLiteral("POST"));
    QCOMPARE(uploads.size(), 1);
    const auto parts = uploads.first().multipartParts();
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.first().name, QStringLiteral("file"));
    QCOMPARE(parts.first().fileName, QStringLiteral("fits.png"));
    QCOMPARE(parts.first().data.size(), 2'097'152);
    QCOMPARE(e.batches(), 0);
    QCOMPARE(e.finished->size(), 1);
    QCOMPARE(e.finished->first().first().toBool(), true);
  }

  void pickerFailureIsReported() {
    viewstest::Window w;
    Editor e(w);
    e.open();
    w.picker->failure = QStringLiteral("no desktop portal");
    e.click("editChangeAvatarButton");
    QTRY_COMPARE(w.toasts().kind(), QStringLiteral("error"));
    QCOMPARE(w.toasts().message(), QString::fromUtf8("选择头像失败: no desktop portal"));
  }
};

QTEST_MAIN(AccountProfileEditorTest)
#include "tst_account_profile_editor.moc"
