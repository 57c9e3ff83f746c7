#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <array>

// The application logo: one image per physical-pixel bucket so small logos stay sharp,
// and the full logo above the largest bucket.
namespace BrandConstants {
inline constexpr std::array<int, 10> kLogoBuckets = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};
inline const QString kLogoSizesFolder = QStringLiteral("assets/images/logo_sizes");
inline const QString kFullLogo = QStringLiteral("assets/images/logo.png");

// The asset path (relative to the module's resource root) for a logo drawn with that many
// physical pixels; non-finite or non-positive sizes count as 16.
QString logoAssetForPhysicalPixels(double pixels);
}  // namespace BrandConstants

// QML access to the logo choice: BrandAssets.logoSource(size * Screen.devicePixelRatio).
class BrandAssets : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  // The relative asset path of BrandConstants::logoAssetForPhysicalPixels.
  Q_INVOKABLE QString logoAsset(double physicalPixels) const;
  // The same as an address of the brand image provider (BrandImageProvider).
  Q_INVOKABLE QString logoSource(double physicalPixels) const;
};
