#include "core/utils/brand_image_provider.h"

#include <QFile>
#include <QImageReader>

QImage BrandImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize) {
  // Only the module's own PNG pictures: no way out of the assets folder.
  if (!id.startsWith(QLatin1String("assets/images/")) || id.contains(QLatin1String("..")) ||
      !id.endsWith(QLatin1String(".png")))
    return {};
  const QString path = QStringLiteral(":/qt/qml/Ravovod/") + id;
  if (!QFile::exists(path)) return {};
  QImageReader reader(path, "png");
  // Qt's own PNG reader only: left to detect the format, the reader first asks every
  // image-format plugin whether it reads the file, loading them all.
  reader.setAutoDetectImageFormat(false);
  const QSize original = reader.size();
  if (size) *size = original;
  // As Qt Quick does for a file with a sourceSize: scaled by the reader, keeping proportions
  // (the logos are square, so that is the size asked for).
  if (original.isValid() && requestedSize.width() > 0 && requestedSize.height() > 0 && requestedSize != original) {
    const qreal ratio = qMax(qreal(requestedSize.width()) / original.width(),
                             qreal(requestedSize.height()) / original.height());
    reader.setScaledSize(QSize(qRound(original.width() * ratio), qRound(original.height() * ratio)));
  }
  return reader.read();
}
