#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

// The desktop's own open-file dialog for one existing file, opened with open() so the
// window's event loop keeps running while it shows. Completes with the chosen file's local
// path, or nothing when the operator cancels. `filter` is a Qt name filter, e.g.
// "Images (*.jpg *.png)".
QCoro::Task<std::optional<QString>> pickExistingFile(QString title, QString filter);
