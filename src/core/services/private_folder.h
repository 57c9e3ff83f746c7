#pragma once

#include <QString>

class QFile;

// Files that other users of the machine must not reach or redirect: the update package, its
// download file and the script that runs it. They live in a folder of this user's own; a
// new file there is opened without following a link and without taking over a file that is
// already there.
namespace private_folder {

// Makes `path` (with its parents) and leaves it a real folder (not a link) owned by this
// user with mode 0700. Empty on success, else why it cannot be used.
QString ensure(const QString &path);

// Opens `path` as a new file for writing, mode 0600: whatever lies at the path (a file, or
// a link, which is removed itself and never its target) goes first, and the open fails
// rather than follow a link or open a file made there meanwhile. Empty on success, else
// the failure's text.
QString openNew(QFile &file, const QString &path);

}  // namespace private_folder
