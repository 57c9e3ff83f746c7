#pragma once
// The platform of a test with parts only a real desktop shows. CTest gives every test the
// offscreen platform; the test command's pass on a desktop of its own (scripts/desktop-stack)
// names the desktop's platform in RAVOVOD_DESKTOP_QPA, which this puts in place before the
// test's application is made. Called from the test class's static initMain().
#include <QtGlobal>

namespace desktop_platform {

inline void useTheDesktopWhenAsked() {
  const QByteArray platform = qgetenv("RAVOVOD_DESKTOP_QPA");
  if (!platform.isEmpty()) qputenv("QT_QPA_PLATFORM", platform);
}

}  // namespace desktop_platform
