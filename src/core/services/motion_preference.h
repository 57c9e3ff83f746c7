#pragma once

#include <QString>
#include <memory>

class WindowRuntime;

// The window system's accessibility request to disable animations, as the desktop reports
// it. One per window (runtime.service<MotionPreferencePort>()).
class MotionPreferencePort {
 public:
  virtual ~MotionPreferencePort() = default;
  virtual bool animationsDisabled() const = 0;

  // The real port: on Linux the desktop's GTK setting (gtk-enable-animations in the user's
  // gtk-3.0 or gtk-4.0 settings.ini); elsewhere no request.
  static std::unique_ptr<MotionPreferencePort> createDefault(WindowRuntime &runtime);
};

// Reads the GTK settings files once, when made.
class DesktopMotionPreference final : public MotionPreferencePort {
 public:
  DesktopMotionPreference();
  bool animationsDisabled() const override { return _disabled; }
  // "gtk-enable-animations" of one settings.ini text: true when it says false or 0.
  static bool disabledBySettingsText(const QString &iniText);

 private:
  bool _disabled = false;
};

// A fixed answer, set by tests.
class FixedMotionPreference final : public MotionPreferencePort {
 public:
  explicit FixedMotionPreference(bool disabled = false) : disabled(disabled) {}
  bool animationsDisabled() const override { return disabled; }
  bool disabled;
};
