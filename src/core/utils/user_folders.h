#pragma once

#include <QString>

namespace user_folders {

// The folder a picture picker opens in: the user's pictures folder (the desktop's
// XDG_PICTURES_DIR, ~/Pictures by default) where it exists, else the home folder; never the
// program's working folder.
QString pictureFolder();

}  // namespace user_folders
