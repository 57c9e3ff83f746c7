/*
 * Picks the logo image for a drawn size and, for QML, wraps its path in an image provider address.
 */
#include "core/utils/brand_constants.h"

#include <cmath>

#include "core/utils/brand_image_provider.h"

namespace BrandConstants {

QString logoAssetForPhysicalPixels(double pixels) {
  double target = 16;
  if (std::isfinite(pixels) && pixels > 0) target = std::ceil(pixels);
  // Buckets ascend, so the first match is the smallest sufficient one: 20.1 rounds up to 21 and
  // takes 24.
  for (int bucket : kLogoBuckets) {
    if (bucket >= target)
      return kLogoSizesFolder + QStringLiteral("/logo_") + QString::number(bucket) + QStringLiteral(".png");
  }
  return kFullLogo;
}

}  // namespace BrandConstants

QString BrandAssets::logoAsset(double physicalPixels) const {
  return BrandConstants::logoAssetForPhysicalPixels(physicalPixels);
}

QString BrandAssets::logoSource(double physicalPixels) const {
  return QStringLiteral("image://") + QLatin1String(BrandImageProvider::kId) + QLatin1Char('/') + logoAsset(physicalPixels);
}
