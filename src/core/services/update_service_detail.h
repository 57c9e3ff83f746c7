#pragma once

#include <QString>
#include <exception>

#include <qcoro/qcorotask.h>

// Helpers shared by the update service's files.
namespace update_detail {

// "Exception: " + message for the service's own failures; the platform's text otherwise.
QString failureText(const std::exception &e);
// MD5 of a file as lower-case hexadecimal, read as a stream on a worker thread; empty when
// the file cannot be read.
QCoro::Task<QString> fileMd5(QString path);

}  // namespace update_detail
