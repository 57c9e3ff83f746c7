// The workstation's host program: creates the application object, opens the primary
// window through the application library and runs the event loop.
#include <QApplication>
#include <QIcon>

#include "main/app_main.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Ravovod"));
  QApplication::setApplicationName(QStringLiteral("RavovodChat"));
  QApplication::setApplicationVersion(QStringLiteral(RAVOVOD_VERSION));
  QApplication::setQuitOnLastWindowClosed(true);

  QStringList arguments = QApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();  // the program path
  if (!startPrimaryWindow(arguments)) return 1;

  const int code = QApplication::exec();
  shutdownWindows();
  return code;
}
