#pragma once

// Files of the operator's own (preferences, crash log) are for the operator's account only:
// files read and written by the owner alone, their folders entered by the owner alone.
#include <QFileDevice>
#include <QString>

namespace private_files {

inline constexpr QFileDevice::Permissions kFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Makes the folder (and any missing parents) and leaves the folder itself owner-only. False
// when it cannot be made; a folder whose mode cannot be changed (not ours) is still used.
bool makeFolder(const QString &path);

}  // namespace private_files
