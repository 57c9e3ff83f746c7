#include "core/models/app_settings.h"

#include <QList>

#include "core/l10n/app_localizations.h"

QString themeModeName(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light:
      return QStringLiteral("light");
    case ThemeMode::dark:
      return QStringLiteral("dark");
    case ThemeMode::system:
      break;
  }
  return QStringLiteral("system");
}

QString closeActionName(CloseAction action) {
  return action == CloseAction::exit ? QStringLiteral("exit") : QStringLiteral("minimize");
}
QString closeActionText(CloseAction action) { return QStringLiteral("CloseAction.") + closeActionName(action); }
std::optional<CloseAction> closeActionFromName(const QString &name) {
  if (name == QLatin1String("minimize")) return CloseAction::minimize;
  if (name == QLatin1String("exit")) return CloseAction::exit;
  return std::nullopt;
}

namespace {
struct SoundInfo {
  NotificationSound sound;
  const char *name;
  const char *labelZh;
  const char *labelEn;
  const char *descZh;
  const char *descEn;
};
const SoundInfo kSounds[] = {
    {NotificationSound::defaultSound, "defaultSound", "默认提示音", "Default tone", "经典通知提示音",
     "Classic notification sound"},
    {NotificationSound::chime, "chime", "钟声提示音", "Chime tone", "悦耳的钟声提醒", "A soft bell reminder"},
    {NotificationSound::ping, "ping", "消息提示音", "Message ping", "欢快的消息提示", "A lively message alert"},
    {NotificationSound::level, "level", "升级提示音", "Level-up tone", "游戏风格的升级提示",
     "A game-style level-up cue"},
    {NotificationSound::gentle, "gentle", "柔和提示音", "Gentle tone", "温和不打扰", "Gentle and unobtrusive"},
    {NotificationSound::crisp, "crisp", "清脆提示音", "Crisp tone", "简短清晰", "Short and clear"},
};
const SoundInfo &info(NotificationSound sound) {
  for (const SoundInfo &i : kSounds)
    if (i.sound == sound) return i;
  return kSounds[0];
}
}  // namespace

QList<NotificationSound> allNotificationSounds() {
  QList<NotificationSound> list;
  for (const SoundInfo &i : kSounds) list.append(i.sound);
  return list;
}
QString notificationSoundName(NotificationSound sound) { return QString::fromLatin1(info(sound).name); }
QString notificationSoundText(NotificationSound sound) {
  return QStringLiteral("NotificationSound.") + notificationSoundName(sound);
}
std::optional<NotificationSound> notificationSoundFromName(const QString &name) {
  for (const SoundInfo &i : kSounds)
    if (name == QLatin1String(i.name)) return i.sound;
  return std::nullopt;
}
QString notificationSoundLabel(NotificationSound sound, const AppLocalizations &texts) {
  return QString::fromUtf8(texts.isChinese() ? info(sound).labelZh : info(sound).labelEn);
}
QString notificationSoundDescription(NotificationSound sound, const AppLocalizations &texts) {
  return QString::fromUtf8(texts.isChinese() ? info(sound).descZh : info(sound).descEn);
}

const QStringList &AppSettings::defaultSessionDisplay() {
  static const QStringList list = {
      QStringLiteral("name"),         QStringLiteral("alias"),   QStringLiteral("area"),  QStringLiteral("labelName"),
      QStringLiteral("messageCount"), QStringLiteral("dmCount"), QStringLiteral("status")};
  return list;
}

const QStringList &AppSettings::allowedSessionDisplay() {
  static const QStringList list = {
      QStringLiteral("name"),         QStringLiteral("alias"),       QStringLiteral("accountType"),
      QStringLiteral("messageCount"), QStringLiteral("dmCount"),     QStringLiteral("tiktokProfile"),
      QStringLiteral("area"),         QStringLiteral("labelName"),   QStringLiteral("status"),
      QStringLiteral("proxy"),        QStringLiteral("fingerprint"), QStringLiteral("autograph"),
      QStringLiteral("email"),        QStringLiteral("tkId")};
  return list;
}

AppSettings AppSettings::copyWith(const Changes &c) const {
  AppSettings s = *this;
#define APPLY(field) \
  if (c.field) s.field = *c.field;
  APPLY(themeMode)
  APPLY(localeCode)
  APPLY(autoStart)
  APPLY(closeAction)
  APPLY(sessionDisplay)
  APPLY(notificationEnabled)
  APPLY(notificationSound)
  APPLY(notificationSoundFile)
  APPLY(notificationShowPreview)
  APPLY(notificationGroupMessages)
  APPLY(translationEnabled)
  APPLY(defaultReplyLanguage)
  APPLY(translatorType)
  APPLY(translatorApiKey)
  APPLY(baiduAppId)
  APPLY(baiduSecretKey)
  APPLY(youdaoAppKey)
  APPLY(youdaoAppSecret)
  APPLY(deeplApiKey)
  APPLY(fallbackToGoogleWhenTranslatorUnavailable)
  APPLY(receiveSourceLanguage)
  APPLY(receiveTargetLanguage)
  APPLY(sendSourceLanguage)
  APPLY(sendTargetLanguage)
  APPLY(translateOutgoingMessages)
  APPLY(blockChineseBeforeSend)
  APPLY(skipChineseTranslation)
#undef APPLY
  return s;
}

namespace settings_rules {

std::optional<QString> normaliseLocaleCode(const QString &code) {
  const QString c = code.trimmed().toLower();
  if (c.isEmpty()) return std::nullopt;
  if (c == QLatin1String("en") || c.startsWith(QLatin1String("en-"))) return QStringLiteral("en");
  if (c == QLatin1String("zh") || c == QLatin1String("zh-cn") || c == QLatin1String("zh_cn") ||
      c.startsWith(QLatin1String("zh-")))
    return QStringLiteral("zh-CN");
  return std::nullopt;
}

ThemeMode themeModeFromStored(const QString &text) {
  const QString t = text.trimmed().toLower();
  if (t == QLatin1String("light")) return ThemeMode::light;
  if (t == QLatin1String("dark")) return ThemeMode::dark;
  return ThemeMode::system;
}

std::optional<ThemeMode> themeModeFromCloud(const QString &text) {
  const QString t = text.trimmed().toLower();
  if (t == QLatin1String("light")) return ThemeMode::light;
  if (t == QLatin1String("dark")) return ThemeMode::dark;
  if (t == QLatin1String("auto") || t == QLatin1String("system")) return ThemeMode::system;
  return std::nullopt;
}

QString normaliseReplyLanguage(const QString &text) {
  const QString t = text.trimmed().toLower();
  static const QStringList kept = {QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("ko"),
                                   QStringLiteral("es"), QStringLiteral("fr")};
  return kept.contains(t) ? t : QStringLiteral("zh");
}

std::optional<QString> cloudReplyLanguage(const QString &text) {
  const QString t = text.trimmed().toLower();
  if (t.isEmpty()) return std::nullopt;
  if (t == QLatin1String("zh") || t == QLatin1String("zh-cn") || t == QLatin1String("zh_cn") ||
      t.startsWith(QLatin1String("zh-")))
    return QStringLiteral("zh");
  for (const char *code : {"en", "ja", "ko", "es", "fr"}) {
    const QString c = QString::fromLatin1(code);
    if (t == c || t.startsWith(c + QLatin1Char('-'))) return c;
  }
  return std::nullopt;
}

QStringList filterSessionDisplay(const QStringList &stored) {
  QStringList result;
  for (const QString &name : stored)
    if (AppSettings::allowedSessionDisplay().contains(name) && !result.contains(name)) result.append(name);
  return result.isEmpty() ? AppSettings::defaultSessionDisplay() : result;
}

}  // namespace settings_rules
