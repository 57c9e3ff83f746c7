/*
 * Converts the settings' enums to and from names, applies partial changes to a settings value, and
 * normalises texts that come from storage or the cloud. The sounds are driven by one table that
 * supplies their order, names and translatable texts. Readers of names return nullopt for what
 * they do not know, while some of the normalising rules choose a default instead; the caller of
 * the former has to decide what an unknown value means.
 */
#include "core/models/app_settings.h"

#include <QCoreApplication>
#include <QList>

QString themeModeName(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light:
      return QStringLiteral("light");
    case ThemeMode::dark:
      return QStringLiteral("dark");
    case ThemeMode::system:
      // Leaves the switch so that `system` and a value outside the enumerators share the return
      // below.
      break;
  }
  return QStringLiteral("system");
}

QString closeActionName(CloseAction action) {
  return action == CloseAction::exit ? QStringLiteral("exit") : QStringLiteral("minimize");
}
// The prefixed form is not accepted by closeActionFromName, which matches the bare name exactly.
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
  const char *label;  // the Chinese label and description: the source texts of those shown
  const char *description;
};
// One row per sound, and the row order is the order of allNotificationSounds(). The first row is
// also what info() falls back to, so the default sound must stay on top. QT_TRANSLATE_NOOP only
// marks a text for extraction; the translation happens at lookup and needs the same "AppSettings"
// context.
const SoundInfo kSounds[] = {
    {NotificationSound::defaultSound, "defaultSound", QT_TRANSLATE_NOOP("AppSettings", "默认提示音"),
     QT_TRANSLATE_NOOP("AppSettings", "经典通知提示音")},
    {NotificationSound::chime, "chime", QT_TRANSLATE_NOOP("AppSettings", "钟声提示音"),
     QT_TRANSLATE_NOOP("AppSettings", "悦耳的钟声提醒")},
    {NotificationSound::ping, "ping", QT_TRANSLATE_NOOP("AppSettings", "消息提示音"),
     QT_TRANSLATE_NOOP("AppSettings", "欢快的消息提示")},
    {NotificationSound::level, "level", QT_TRANSLATE_NOOP("AppSettings", "升级提示音"),
     QT_TRANSLATE_NOOP("AppSettings", "游戏风格的升级提示")},
    {NotificationSound::gentle, "gentle", QT_TRANSLATE_NOOP("AppSettings", "柔和提示音"),
     QT_TRANSLATE_NOOP("AppSettings", "温和不打扰")},
    {NotificationSound::crisp, "crisp", QT_TRANSLATE_NOOP("AppSettings", "清脆提示音"),
     QT_TRANSLATE_NOOP("AppSettings", "简短清晰")},
};
// Returns a reference into the static table, so it stays valid. A sound without a row gets the
// first row's name and texts.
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
QString notificationSoundLabel(NotificationSound sound) {
  // Translated on each call, so the text follows the translator installed at that moment; without
  // a translation the Chinese source text is returned.
  return QCoreApplication::translate("AppSettings", info(sound).label);
}
QString notificationSoundDescription(NotificationSound sound) {
  return QCoreApplication::translate("AppSettings", info(sound).description);
}

// Each key here must also be in allowedSessionDisplay(), because filterSessionDisplay returns this
// list without checking it.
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

// Works on a copy and leaves this object as it was. Presence is tested, not value, so a change
// holding false or an empty text still applies. A new settings field needs its own APPLY line, or
// changes to it are silently ignored.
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

// Region and script variants collapse to the two supported codes: " en-US " gives "en" and "zh-TW"
// gives "zh-CN". Blank or other codes such as "fr" give nullopt.
std::optional<QString> normaliseLocaleCode(const QString &code) {
  const QString c = code.trimmed().toLower();
  if (c.isEmpty()) return std::nullopt;
  if (c == QLatin1String("en") || c.startsWith(QLatin1String("en-"))) return QStringLiteral("en");
  if (c == QLatin1String("zh") || c == QLatin1String("zh-cn") || c == QLatin1String("zh_cn") ||
      c.startsWith(QLatin1String("zh-")))
    return QStringLiteral("zh-CN");
  return std::nullopt;
}

// Any unknown text means `system` here, whereas themeModeFromCloud returns nullopt for it, so that
// its caller can tell an unusable value from a chosen `system`.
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

// Matches whole codes only and always yields a language: " JA " gives "ja", while blank and
// unlisted texts give "zh".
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
    // The hyphen keeps the prefix test to whole codes: "en-gb" gives "en", but "eng" matches
    // nothing.
    if (t == c || t.startsWith(c + QLatin1Char('-'))) return c;
  }
  return std::nullopt;
}

// Keeps the stored order and the first of any repeats: "status", "x", "name", "status" gives
// "status", "name". If nothing valid remains, as with "x" alone or an empty list, the defaults are
// used, so the result is never empty.
QStringList filterSessionDisplay(const QStringList &stored) {
  QStringList result;
  for (const QString &name : stored)
    if (AppSettings::allowedSessionDisplay().contains(name) && !result.contains(name)) result.append(name);
  return result.isEmpty() ? AppSettings::defaultSessionDisplay() : result;
}

}  // namespace settings_rules
