#pragma once

#include <QStringList>

// Entry routine of the application library, called by the host (runner) once the
// QApplication exists. Opens the primary window with the host's command-line arguments
// (without the program path). Returns false when the window could not be started.
bool startPrimaryWindow(const QStringList &arguments);

// Process exit: closes every window in order.
void shutdownWindows();

// Under the software renderer: the time between two frames of a running animation, one
// refresh of the primary screen (ms); 0 under a GPU, where the display paces frames.
int softwareFrameIntervalMs();

// Paces the software renderer's animation frames at the screen's refresh rate (done by
// startPrimaryWindow before the first window; needs the application object).
void paceSoftwareFrames();

// Brings the primary window forward (restored, shown, raised): a later start of the program
// asked for it.
void activatePrimaryWindow();

// The same orderly end as the tray's "退出应用": every window closes in order and what the
// exit keeps (the account badges, the sends still open) is stored first. Without a primary
// window ready for it, the process ends at once with exit code 0.
void requestApplicationExit();

// For the host: a fault signal leaves an entry in the crash log before the process ends,
// and SIGTERM or SIGINT end it through requestApplicationExit(). Needs the application object.
void installProcessSignalHandlers();
