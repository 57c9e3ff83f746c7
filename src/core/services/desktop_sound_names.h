#pragma once

#include <QString>

enum class NotificationSound;

// The Linux counterpart of the toast sounds: each of the six choices as a name of the
// freedesktop sound theme, which the desktop's notification service plays (the "sound-name"
// hint of a notification). Each choice has a sound of its own.
QString desktopSoundName(NotificationSound sound);
