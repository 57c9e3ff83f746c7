#pragma once

#include <functional>
#include <memory>

class WindowRuntime;

// Ends the whole application from any window: every window closes, the primary last, and
// the process ends with exit code 0. The request returns at once; the closing runs queued,
// after the caller's stack has unwound (the caller's own window is among those closed).
class ApplicationShutdownPort {
 public:
  virtual ~ApplicationShutdownPort() = default;
  virtual void shutdownFromAnyWindow() = 0;

  // The host's shutdown (core/window/application_shutdown.cpp).
  static std::unique_ptr<ApplicationShutdownPort> createDefault(WindowRuntime &runtime);
};
