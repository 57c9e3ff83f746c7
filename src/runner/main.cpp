// The workstation's host program: creates the application object, opens the primary
// window through the application library and runs the event loop.
#include <QApplication>
#include <QIcon>

#include <cstdio>

#include "core/utils/local_time_zone.h"
#include "main/app_main.h"
#include "main/single_instance.h"

int main(int argc, char *argv[]) {
  local_time_zone::pinSystemZone();
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Ravovod"));
  QApplication::setApplicationName(QStringLiteral("RavovodChat"));
  QApplication::setApplicationVersion(QStringLiteral(RAVOVOD_VERSION));
  QApplication::setQuitOnLastWindowClosed(true);
  // A crash leaves its trace in the crash log; a logout or Ctrl+C ends as "退出应用" does.
  installProcessSignalHandlers();

  // One workstation per user: a later start brings the running one forward and ends.
  SingleInstance instance;
  if (!instance.acquire()) {
    // Queued: the hand-over may finish inside handOver() itself, before the loop runs.
    QObject::connect(
        &instance, &SingleInstance::handOverFinished, &app,
        [](bool delivered) {
          if (!delivered) {
            // Nothing of this start reaches the screen: the running workstation did not
            // answer, so this start says so where it was started from and fails.
            std::fprintf(stderr, "%s\n",
                         SingleInstance::handOverFailedText()
                             .toLocal8Bit()
                             .constData());
          }
          QApplication::exit(delivered ? 0 : 2);
        },
        Qt::QueuedConnection);
    instance.handOver();
    return QApplication::exec();
  }
  QObject::connect(&instance, &SingleInstance::activateRequested, &app, [] { activatePrimaryWindow(); });

  QStringList arguments = QApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();  // the program path
  if (!startPrimaryWindow(arguments)) return 1;

  const int code = QApplication::exec();
  shutdownWindows();
  return code;
}
