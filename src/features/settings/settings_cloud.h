#pragma once

#include "core/json/json.h"

class WindowRuntime;

namespace settings_cloud {

// Saves operator preferences chosen in the settings sheet to the cloud profile, the way the
// profile dialog does, so the next sign-in (or start) applies them instead of the older
// cloud values: `preferences` holds profile keys ("language", "theme",
// "notification_sound", "auto_translate", "default_reply_language"). Signed out nothing is
// sent. Runs on its own; a failure is shown as an error toast of the window.
void save(WindowRuntime &runtime, json::object preferences);

}  // namespace settings_cloud
