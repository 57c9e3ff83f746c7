#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class WindowRuntime;

// Rules for avatar and picture URLs: normalisation, validity, mapping of the backend's
// relative upload paths onto its origin, unwrapping and building of image-proxy URLs, HEIC
// handling and the expiry test of signed TikTok links.
//
// The rules are pure. What they read of the window (backend origin and API version, the
// resource proxy's display-URL rule) comes in a MediaUrlContext; the window's set of avatar
// URLs that failed to load is a NetworkAvatarFailures (one per window).
struct MediaUrlContext {
  QString apiOrigin;         // AppConfig.apiOrigin
  QString apiVersion;        // AppConfig.apiVersion
  QString defaultApiOrigin;  // the built-in origin, used when apiOrigin is blank
  // The resource proxy's display-URL rule (rewrites TikTok media to the image proxy while no
  // proxy route is known). Absent: URLs are returned trimmed.
  std::function<QString(const QString &)> resolveDisplayUrl;
  // A number that moves whenever resolveDisplayUrl may answer a text otherwise than before
  // (a route found or lost, another backend origin or API version), for those who keep its
  // answers. Absent while resolveDisplayUrl is set: its answers may not be kept.
  std::function<quint64()> displayRuleGeneration;
};

// The window's avatar URLs that failed to load: insertion-ordered, at most 256, oldest
// evicted first; never stored.
class NetworkAvatarFailures {
 public:
  static constexpr int kCapacity = 256;
  NetworkAvatarFailures() = default;
  static std::unique_ptr<NetworkAvatarFailures> createDefault(WindowRuntime &);

  bool contains(const QString &normalized) const { return _set.contains(normalized); }
  // Adds `normalized`; false when it was already there.
  bool add(const QString &normalized);
  int size() const { return int(_order.size()); }

 private:
  std::deque<QString> _order;
  QSet<QString> _set;
};

class AvatarUtils {
 public:
  static constexpr int kExpiryMarginSeconds = 300;
  static constexpr int kMaxUnwrapDepth = 6;

  static bool isValidUrl(const QString &value);
  static QString getAvatarUrl(const QString &value, const MediaUrlContext &ctx);
  // getAvatarUrl when its result is a valid URL (isValidUrl), else empty; parses the URL
  // once where the two in a row would parse it again.
  static QString getValidAvatarUrl(const QString &value, const MediaUrlContext &ctx);
  static QString getServerProxiedAvatarUrl(const QString &value, const MediaUrlContext &ctx);
  static QString proxyHeicImageUrl(const QString &url, const MediaUrlContext &ctx);
  // `nowMs`: the window clock's current time (epoch milliseconds).
  static bool isExpiredOrMissingUrl(const QString &url, qint64 nowMs);
  static bool canLoadNetworkAvatar(const QString &value, const NetworkAvatarFailures &failures);
  static bool markNetworkAvatarLoadFailed(const QString &value, NetworkAvatarFailures &failures);

  // Host-name fragments of TikTok's and ByteDance's image CDNs (substring tests on the
  // lower-cased host).
  static const QStringList &imageCdnHostFragments();

  // Building blocks, public for the resource proxy service and for tests.
  static QString normalizePath(const QString &value);  // null QString = absent
  static bool isLocalPath(const QString &text);
  static bool isHttpUrl(const QString &text);
  static bool isServerImageProxyUrl(const QString &text);
  static bool looksLikeHeicImage(const QString &text);
  static QString unwrapServerImageProxy(const QString &text);
  static QString serverDomain(const MediaUrlContext &ctx);
  static QString serverImageProxyUrl(const QString &url, const MediaUrlContext &ctx);
};
