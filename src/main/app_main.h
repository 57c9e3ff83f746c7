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

// Whether the windows are drawn in turn on the GUI thread (Qt Quick's basic render loop)
// rather than each on a render thread of its own, for the OpenGL renderer named
// `glRenderer` (GL_RENDERER): so under a software rasterizer (Mesa's llvmpipe, softpipe,
// swrast, as on a virtual machine or a remote desktop). Mesa 22's llvmpipe, whenever one
// context maps a texture or shows a frame, reads the pending draws of every context of the
// process without holding back the threads that draw into them (llvmpipe_flush_resource): two
// windows drawing on threads of their own at once then read each other's freed memory, and
// the process ends in a render thread's frame. Drawn in turn on one thread, they cannot.
bool basicRenderLoopFor(const QString &glRenderer);

// Chooses the render loop before the first window (needs the application object): the basic
// one under a software rasterizer (basicRenderLoopFor, asked of a context made for the
// purpose), unless whoever started the program chose one (QSG_RENDER_LOOP) or Qt Quick draws
// without OpenGL (the software renderer, another graphics interface). True when it chose
// the basic loop.
bool chooseRenderLoop();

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
