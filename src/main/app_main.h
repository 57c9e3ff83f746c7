#pragma once

#include <QStringList>

// Entry routine of the application library, called by the host (runner) once the
// QApplication exists. Opens the primary window with the host's command-line arguments
// (without the program path). Returns false when the window could not be started.
bool startPrimaryWindow(const QStringList &arguments);

// Process exit: closes every window in order.
void shutdownWindows();
