#include "core/services/desktop_actions.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

std::unique_ptr<DesktopActionsPort> DesktopActionsPort::createDefault(WindowRuntime &) {
  return std::make_unique<SystemDesktopActions>();
}

bool SystemDesktopActions::openUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

void SystemDesktopActions::copyText(const QString &text) {
  if (QClipboard *clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}
