/*
 * Turns the operator's sound choice into a sound name with one switch that keeps no state.
 */
#include "core/services/desktop_sound_names.h"

#include "core/models/app_settings.h"

QString desktopSoundName(NotificationSound sound) {
  switch (sound) {
    case NotificationSound::defaultSound:
      return QStringLiteral("message-new-instant");
    case NotificationSound::chime:
      return QStringLiteral("bell");
    case NotificationSound::ping:
      return QStringLiteral("message");
    case NotificationSound::level:
      return QStringLiteral("complete");
    case NotificationSound::gentle:
      return QStringLiteral("message-new-email");
    case NotificationSound::crisp:
      return QStringLiteral("dialog-information");
  }
  // Reached only by a value that matches no case above, such as a number cast to the enum.
  return QStringLiteral("message-new-instant");
}
