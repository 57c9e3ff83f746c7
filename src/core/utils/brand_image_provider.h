#pragma once

#include <QQuickImageProvider>

// The application's own pictures (the logo sizes) as "image://brand/<asset path>", read as
// PNG from the module's resources. Loading them through Qt Quick's file path would make its
// pixmap cache ask for every image format the system has the first time any picture is
// shown, which loads all image-format plugins while the sign-in screen opens.
class BrandImageProvider final : public QQuickImageProvider {
 public:
  static constexpr auto kId = "brand";

  BrandImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

  // `id`: a path under the module's resource root as BrandConstants names them
  // ("assets/images/..."); any other id gives a null image (the Image shows its error).
  QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
