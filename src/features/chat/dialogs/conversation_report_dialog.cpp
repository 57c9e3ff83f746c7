/*
 * Decides which address may be opened as the report page and runs the dialog that fetches, shows,
 * opens or copies it. A load awaits the caller's loader, passes its map through checkContext, and
 * stores either an address with notes or an error text. Opening checks the stored address again
 * before handing it to the launcher, and a successful launch emits the signal that closes the
 * panel. showConversationReportDialog wires the window, launcher and language change to the
 * dialog, then waits until the panel is closed. Coroutines and callbacks hold weak pointers,
 * because the window or the dialog can go away while they wait.
 */
#include "features/chat/dialogs/conversation_report_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>

#include "core/providers/app_locale_provider.h"
#include "core/services/desktop_actions.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

namespace conversation_report {

bool isAllowedReportUrl(const QString &address) {
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.isRelative()) return false;
  if (url.scheme() != QLatin1String("https")) return false;
  // Anything before an "@" in the authority, even an empty user name.
  if (!url.userInfo().isEmpty() || url.authority(QUrl::FullyEncoded).contains(QLatin1Char('@'))) return false;
  const QString host = url.host(QUrl::FullyEncoded).toLower();
  bool known = false;
  // Compares whole host names rather than suffixes, so a subdomain of a listed host does not
  // match.
  for (const char *allowed : kFeedbackHosts) known |= host == QLatin1String(allowed);
  if (!known) return false;
  const int port = url.port(-1);
  return port == -1 || port == 443;
}

Check checkContext(const QVariantMap &context) {
  const QVariant ok = context.value(QStringLiteral("ok"));
  // The type is tested as well as the value: a number 1 or a string "true" would convert to true
  // but does not count here.
  const bool usable = ok.typeId() == QMetaType::Bool && ok.toBool();
  const QString address = context.value(QStringLiteral("report_url")).toString().trimmed();
  const QString message = context.value(QStringLiteral("message")).toString().trimmed();
  Check check;
  if (!usable || address.isEmpty()) {
    // The backend's own message wins over the general text, also when "ok" is true but the address
    // is missing.
    check.error = !message.isEmpty() ? message : ConversationReportDialog::tr("获取官方举报入口失败，请稍后重试");
    return check;
  }
  if (!isAllowedReportUrl(address)) {
    check.error = ConversationReportDialog::tr("返回的举报地址不是 TikTok 官方页面，已阻止打开");
    return check;
  }
  const QVariant notes = context.value(QStringLiteral("notes"));
  // Any other type, including a single string, gives no notes and does not refuse the context.
  if (notes.typeId() == QMetaType::QVariantList || notes.typeId() == QMetaType::QStringList) {
    for (const QVariant &item : notes.toList()) {
      if (item.isNull() || !item.isValid()) continue;
      const QString note = item.toString().trimmed();
      if (note.isEmpty()) continue;
      const QString lower = note.toLower();
      // The Chinese words are matched against the note itself and the English ones against its
      // lowered copy, so "Missing id" is kept as well.
      if (note.contains(QStringLiteral("缺少")) || note.contains(QStringLiteral("无法定位")) ||
          note.contains(QStringLiteral("失败")) || lower.contains(QLatin1String("missing")) ||
          lower.contains(QLatin1String("failed")))
        check.notes << note;
    }
  }
  check.reportUrl = address;
  return check;
}

// " @@shop " is trimmed, loses both signs and comes back as "@shop"; a lone "@" leaves nothing and
// gives "".
QString shownHandle(const QString &handle) {
  static const QRegularExpression leadingAt(QStringLiteral("^@+"));
  QString bare = handle.trimmed();
  bare.remove(leadingAt);
  return bare.isEmpty() ? QString() : QLatin1Char('@') + bare;
}

}  // namespace conversation_report

ConversationReportDialog::ConversationReportDialog(Loader loader, QString handle, QString displayName, QObject *parent)
    : QObject(parent), _loader(std::move(loader)), _handle(std::move(handle)), _displayName(std::move(displayName)) {
  load();
}

QString ConversationReportDialog::displayName() const {
  const QString name = _displayName.trimmed();
  return name.isEmpty() ? tr("当前会话") : name;
}

// Called by the constructor and again from QML. It clears the old error first, so the box is empty
// while the new load runs.
void ConversationReportDialog::load() {
  _loading = true;
  _error.clear();
  emit stateChanged();
  runDetached(runLoad(), QStringLiteral("conversationReport.load"));
}

QCoro::Task<void> ConversationReportDialog::runLoad() {
  QPointer<ConversationReportDialog> self(this);
  // Each run takes the next number. If a second load starts while the first waits, the first
  // resumes with 1 against a stored 2 and leaves the state to the second.
  const int serial = ++_loadSerial;
  const Loader loader = _loader;  // kept by the frame: the dialog may close while it runs
  QVariantMap context;
  std::optional<QString> failure;
  try {
    // A missing loader is turned into a failure, so it ends in the same error handling as one that
    // throws.
    if (!loader) throw AppException(QString());
    context = co_await loader();
  } catch (const std::exception &e) {
    failure = displayText(exceptionText(e)).trimmed();
  }
  if (!self || serial != _loadSerial) co_return;  // closed, or a newer load owns the state
  _loading = false;
  if (failure) {
    _error = failure->isEmpty() ? tr("获取官方举报入口失败，请稍后重试") : *failure;
  } else {
    // Nothing of a refused context is kept: the address and notes stay as they were.
    const conversation_report::Check check = conversation_report::checkContext(context);
    if (!check.error.isEmpty()) {
      _error = check.error;
    } else {
      _reportUrl = check.reportUrl;
      _notes = check.notes;
    }
  }
  emit stateChanged();
}

void ConversationReportDialog::openReportPage() {
  if (_opening || _reportUrl.isEmpty()) return;
  // Tested again at the point of use, so the launcher is not reached with an address that fails
  // the rules.
  if (!conversation_report::isAllowedReportUrl(_reportUrl)) {
    _error = tr("举报链接不是官方页面，已阻止打开");
    emit stateChanged();
    return;
  }
  const QUrl url(_reportUrl, QUrl::StrictMode);
  if (!url.isValid()) {
    _error = tr("举报链接无效");
    emit stateChanged();
    return;
  }
  // Blocks a second click. Both failure branches reset it so the operator can try again; after
  // success it stays set while the panel closes.
  _opening = true;
  _error.clear();
  emit stateChanged();
  bool launched = false;
  std::optional<QString> failure;
  try {
    launched = _launcher && _launcher(url);
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  if (failure) {
    _opening = false;
    _error = tr("打开官方举报页失败：%1").arg(*failure);
    emit stateChanged();
    return;
  }
  if (!launched) {
    _opening = false;
    _error = tr("无法打开浏览器，请复制链接后在浏览器中打开");
    emit stateChanged();
    return;
  }
  emit opened();
}

void ConversationReportDialog::copyReportUrl() {
  if (_reportUrl.isEmpty()) return;
  QClipboard *clipboard = QGuiApplication::clipboard();
  clipboard->setText(_reportUrl);
  ToastHelper *toasts = _runtime ? &ToastHelper::of(*_runtime) : nullptr;
  if (!toasts) return;
  // setText reports no result, so reading the text back is how a failed copy is noticed.
  if (clipboard->text() == _reportUrl)
    toasts->success(tr("举报链接已复制"));
  else
    toasts->warning(tr("复制失败，请手动选择链接复制"));
}

QCoro::Task<void> showConversationReportDialog(const QObject *context, ConversationReportDialog::Loader loader,
                                               QString handle, QString displayName) {
  WindowRuntime *runtime = DialogHelper::runtimeOf(context);
  if (!runtime) co_return;
  DialogHelper &helper = DialogHelper::of(*runtime);
  // Constructing the dialog already starts the load. The runtime and launcher may be set
  // afterwards because only the copy and open actions read them.
  auto *dialog = new ConversationReportDialog(std::move(loader), std::move(handle), std::move(displayName));
  dialog->setRuntime(runtime);
  // The fallback display name is translated when read, so a language change has to make QML read
  // it again.
  if (auto *locale = runtime->find<AppLocaleProvider>())
    QObject::connect(locale, &AppLocaleProvider::localeChanged, dialog, &ConversationReportDialog::stateChanged);
  QPointer<WindowRuntime> window(runtime);
  dialog->setLauncher([window](const QUrl &url) { return window && window->service<DesktopActionsPort>().openUrl(url); });
  QPointer<DialogHelper> weakHelper(&helper);
  // The dialog is also the connection's context object, so the handler is dropped with it and its
  // raw pointer is not used after that.
  QObject::connect(dialog, &ConversationReportDialog::opened, dialog, [weakHelper, dialog] {
    if (weakHelper) weakHelper->closePanel(dialog, QStringLiteral("confirm"));
  });
  co_await helper.showPanelUntilClosed(QStringLiteral("features/chat/dialogs/ConversationReportDialog.qml"),
                                       dialog, false);
}
