#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/utils/app_exception.h"

// Preparation of a picture the operator picked for a chat message: the send path accepts
// image messages of at most 716,800 bytes, so a larger picture is decoded, turned upright,
// shrunk and re-encoded as JPEG on a background worker. Failures carry a ready-to-show text
// in the operator's language.

struct PreparedChatImage {
  QByteArray bytes;  // the input itself, or the re-encoded JPEG
  QString fileName;  // the name as given (trimmed), or the same name with ".jpg"
};

class ChatImagePreparationException : public AppException {
 public:
  using AppException::AppException;
};

// Checks run on the caller's event loop; a picture over 716,800 bytes is prepared on a
// worker thread of its own that shares no memory with the window (the bytes are copied to
// it, the result copied back). Fails with ChatImagePreparationException.
QCoro::Task<PreparedChatImage> prepareChatImageForSend(QByteArray bytes, QString fileName);

namespace chat_image {

inline constexpr qint64 kMaxInputBytes = 26'214'400;  // 25 MiB: the largest picture accepted
inline constexpr qint64 kSendLimitBytes = 716'800;    // 700 KiB: sent as is / largest result
inline constexpr int kMaxLongSide = 1440;
inline constexpr int kMinWidth = 320;
inline constexpr int kMaxRounds = 8;
inline constexpr double kShrinkFactor = 0.82;
// The largest picture decoded at all: beyond this the decoded pixels alone would take
// hundreds of megabytes (a small file can declare a huge canvas).
inline constexpr qint64 kMaxPixels = 50'000'000;
inline constexpr int kQualities[] = {88, 82, 76, 70, 64};

// Why the worker step gave no picture.
enum class Failure { none, unsupported, stillTooLarge };

QString emptyMessage();
// The failure texts, in the UI language.
QString tooLargeInputMessage();
QString failureText(Failure failure);

// The name trimmed; "image" when blank.
QString safeFileName(const QString &name);
// safeFileName with its last extension (a "." after the first character) replaced by ".jpg".
QString jpegFileName(const QString &name);

// The EXIF orientation (1…8) in the main directory (IFD0) of a JPEG (APP1), PNG (eXIf) or
// WebP (EXIF chunk) file; 1 when there is none or it is malformed.
int readExifOrientation(const QByteArray &bytes);
// `image` turned into the upright position that EXIF `orientation` describes.
QImage applyExifOrientation(const QImage &image, int orientation);

// The result of the worker step: the prepared picture or why there is none.
struct SyncResult {
  std::optional<PreparedChatImage> image;
  Failure failure = Failure::none;
  int encodings = 0;  // JPEG encodings tried
};
// The decode / orient / shrink / flatten / encode step. Thread-safe; touches no shared state
// and never throws. `sendLimitBytes` is the largest result accepted (tests lower it).
SyncResult prepareChatImageSync(const QByteArray &bytes, const QString &fileName,
                                qint64 sendLimitBytes = kSendLimitBytes);

}  // namespace chat_image
