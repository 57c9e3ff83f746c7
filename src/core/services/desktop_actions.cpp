/*
 * Hands web addresses to the system and text to the clipboard. On Linux each address gets its own
 * opener process, whose result arrives after openUrl has returned, through handlers that keep the
 * count of running openers and report failures.
 */
#include "core/services/desktop_actions.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>

#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"

namespace {

struct Text {
  Q_DECLARE_TR_FUNCTIONS(DesktopActions)
};

}  // namespace

std::unique_ptr<DesktopActionsPort> DesktopActionsPort::createDefault(WindowRuntime &runtime) {
  return std::make_unique<SystemDesktopActions>(&runtime);
}

SystemDesktopActions::SystemDesktopActions(WindowRuntime *runtime, QString opener)
    : _runtime(runtime), _opener(std::move(opener)) {}

bool SystemDesktopActions::openUrl(const QUrl &url) {
#ifdef Q_OS_LINUX
  // Without a window for the toast, an opener or a valid address, Qt's own way is used.
  if (!_runtime || _opener.isEmpty() || !url.isValid()) return QDesktopServices::openUrl(url);
  QPointer<ToastHelper> toasts(&ToastHelper::of(*_runtime));
  auto *process = new QProcess();
  process->setProgram(_opener);
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  const QString shown = url.toDisplayString();
  auto refused = [toasts, shown](const QString &why) {
    qCWarning(lcUi).noquote() << "打开链接失败:" << shown << why;
    if (toasts) toasts->error(Text::tr("无法打开链接：系统中没有可以打开它的浏览器或程序"), 4000);
  };
  // The handlers share ownership of the count, because an opener may end after this object is
  // gone.
  std::shared_ptr<int> running = _running;
  ++*running;
  QObject::connect(process, &QProcess::errorOccurred, process, [process, refused, running](QProcess::ProcessError error) {
    // A process that failed to start never emits finished, so this handler cleans up. After a
    // crash finished does follow, and acting here as well would lower the count twice.
    if (error != QProcess::FailedToStart) return;
    --*running;
    refused(process->errorString());
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::finished, process,
                   [process, refused, running](int exitCode, QProcess::ExitStatus status) {
                     --*running;
                     if (status != QProcess::NormalExit || exitCode != 0)
                       refused(QStringLiteral("exit %1").arg(exitCode));
                     process->deleteLater();
                   });
  process->start(QIODevice::NotOpen);
  // Means only that the opener was launched; a later failure shows as a toast.
  return true;
#else
  return QDesktopServices::openUrl(url);
#endif
}

void SystemDesktopActions::copyText(const QString &text) {
  if (QClipboard *clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}
