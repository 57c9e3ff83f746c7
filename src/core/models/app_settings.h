#pragma once

#include <QString>
#include <QStringList>
#include <optional>

enum class ThemeMode { system, light, dark };
QString themeModeName(ThemeMode mode);  // "system", "light", "dark"

// What the window's close button does: hide to the tray, or quit after confirmation.
enum class CloseAction { minimize, exit };
QString closeActionName(CloseAction action);                      // the stored form
QString closeActionText(CloseAction action);                      // "CloseAction.minimize"
std::optional<CloseAction> closeActionFromName(const QString &);  // exact name only

enum class NotificationSound { defaultSound, chime, ping, level, gentle, crisp };
QList<NotificationSound> allNotificationSounds();
QString notificationSoundName(NotificationSound sound);
QString notificationSoundText(NotificationSound sound);  // "NotificationSound.chime"
std::optional<NotificationSound> notificationSoundFromName(const QString &name);
// The label and description in the UI language.
QString notificationSoundLabel(NotificationSound sound);
QString notificationSoundDescription(NotificationSound sound);

// The translator credentials handed to the translation service for one translation.
struct TranslationRuntimeConfig {
  QString baiduAppId;
  QString baiduSecretKey;
  QString youdaoAppKey;
  QString youdaoAppSecret;
  QString deeplApiKey;
  bool fallbackToGoogleWhenTranslatorUnavailable = true;

  bool hasBaiduCredentials() const { return !baiduAppId.trimmed().isEmpty() && !baiduSecretKey.trimmed().isEmpty(); }
  bool hasYoudaoCredentials() const {
    return !youdaoAppKey.trimmed().isEmpty() && !youdaoAppSecret.trimmed().isEmpty();
  }
  bool hasDeepLCredentials() const { return !deeplApiKey.trimmed().isEmpty(); }
};

// One window's operator settings. Held and edited by the window's SettingsProvider.
struct AppSettings {
  static const QStringList &defaultSessionDisplay();
  static const QStringList &allowedSessionDisplay();  // the fourteen names a card may show

  ThemeMode themeMode = ThemeMode::system;
  QString localeCode = QStringLiteral("zh-CN");
  bool autoStart = false;
  CloseAction closeAction = CloseAction::minimize;
  QStringList sessionDisplay = defaultSessionDisplay();
  bool notificationEnabled = true;
  bool notificationSound = true;
  NotificationSound notificationSoundFile = NotificationSound::defaultSound;
  bool notificationShowPreview = true;
  bool notificationGroupMessages = true;
  bool translationEnabled = false;
  QString defaultReplyLanguage = QStringLiteral("zh");
  QString translatorType = QStringLiteral("google");
  QString translatorApiKey;
  QString baiduAppId;
  QString baiduSecretKey;
  QString youdaoAppKey;
  QString youdaoAppSecret;
  QString deeplApiKey;
  bool fallbackToGoogleWhenTranslatorUnavailable = true;
  QString receiveSourceLanguage = QStringLiteral("auto");
  QString receiveTargetLanguage = QStringLiteral("zh-CN");
  QString sendSourceLanguage = QStringLiteral("auto");
  QString sendTargetLanguage = QStringLiteral("en");
  bool translateOutgoingMessages = false;
  bool blockChineseBeforeSend = false;
  bool skipChineseTranslation = true;
  // Reported in the cloud preferences; fixed.
  int messagePageSize() const { return 20; }

  struct Changes {
    std::optional<ThemeMode> themeMode;
    std::optional<QString> localeCode;
    std::optional<bool> autoStart;
    std::optional<CloseAction> closeAction;
    std::optional<QStringList> sessionDisplay;
    std::optional<bool> notificationEnabled;
    std::optional<bool> notificationSound;
    std::optional<NotificationSound> notificationSoundFile;
    std::optional<bool> notificationShowPreview;
    std::optional<bool> notificationGroupMessages;
    std::optional<bool> translationEnabled;
    std::optional<QString> defaultReplyLanguage;
    std::optional<QString> translatorType;
    std::optional<QString> translatorApiKey;
    std::optional<QString> baiduAppId;
    std::optional<QString> baiduSecretKey;
    std::optional<QString> youdaoAppKey;
    std::optional<QString> youdaoAppSecret;
    std::optional<QString> deeplApiKey;
    std::optional<bool> fallbackToGoogleWhenTranslatorUnavailable;
    std::optional<QString> receiveSourceLanguage;
    std::optional<QString> receiveTargetLanguage;
    std::optional<QString> sendSourceLanguage;
    std::optional<QString> sendTargetLanguage;
    std::optional<bool> translateOutgoingMessages;
    std::optional<bool> blockChineseBeforeSend;
    std::optional<bool> skipChineseTranslation;
  };
  AppSettings copyWith(const Changes &changes) const;

  TranslationRuntimeConfig translationRuntimeConfig() const {
    return {baiduAppId,      baiduSecretKey, youdaoAppKey,
            youdaoAppSecret, deeplApiKey,    fallbackToGoogleWhenTranslatorUnavailable};
  }

  bool operator==(const AppSettings &) const = default;
};

// Value rules of the settings store (pure, shared with the cloud preferences).
namespace settings_rules {
// "en"/"en-*" → "en"; "zh", "zh-cn", "zh_cn", "zh-*" → "zh-CN"; otherwise nothing.
std::optional<QString> normaliseLocaleCode(const QString &code);
// Stored theme text, trimmed and lowercased: light, dark, anything else system.
ThemeMode themeModeFromStored(const QString &text);
// Cloud theme: light, dark, auto/system; anything else nothing.
std::optional<ThemeMode> themeModeFromCloud(const QString &text);
// Stored or set reply language: en, ja, ko, es, fr kept; anything else "zh".
QString normaliseReplyLanguage(const QString &text);
// Cloud reply language: zh/zh-cn/zh_cn/zh-*, en/en-*, ja, ko, es, fr (with "-" suffix); else nothing.
std::optional<QString> cloudReplyLanguage(const QString &text);
// Allowed names only, first occurrence kept; an empty result gives the default list.
QStringList filterSessionDisplay(const QStringList &stored);
}  // namespace settings_rules
