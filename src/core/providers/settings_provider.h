#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include "core/models/app_settings.h"
#include "core/models/translation_settings.h"

class WindowRuntime;

// The per-conversation translation overrides, in insertion order (a replaced entry keeps its
// place).
class SessionTranslationMap {
 public:
  bool contains(const QString &key) const { return _values.contains(key); }
  std::optional<TranslationSettings> value(const QString &key) const;
  void insert(const QString &key, const TranslationSettings &settings);
  bool remove(const QString &key);
  const QStringList &keys() const { return _order; }
  int size() const { return int(_order.size()); }
  bool isEmpty() const { return _order.isEmpty(); }

  // Stored form: one "<conversation key>|<query text>" entry per override.
  QStringList toStoredList() const;
  // Reads a stored list: an entry is split at its last "|" (the query text never holds one,
  // a conversation key may); malformed entries are skipped; a later entry for the same key
  // replaces the earlier one.
  static SessionTranslationMap fromStoredList(const QStringList &entries);

 private:
  QStringList _order;
  QHash<QString, TranslationSettings> _values;
};

// One window's operator settings: the AppSettings record, the global translation settings
// and the per-conversation overrides. Loads them from the window's preference store when
// made; each setter changes the record, notifies (`changed`) and then persists the value.
// The four translator credentials live only in secure storage (SecureStore), under the same
// namespaced keys as the preferences.
class SettingsProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("SettingsProvider belongs to the window root")
  Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadedChanged)
  Q_PROPERTY(bool autoStart READ autoStart NOTIFY changed)
  Q_PROPERTY(QString closeAction READ closeActionName NOTIFY changed)
  Q_PROPERTY(QStringList sessionDisplay READ sessionDisplay NOTIFY changed)
  Q_PROPERTY(bool notificationEnabled READ notificationEnabled NOTIFY changed)
  Q_PROPERTY(bool translationEnabled READ translationEnabled NOTIFY changed)
  Q_PROPERTY(QString defaultReplyLanguage READ defaultReplyLanguage NOTIFY changed)

 public:
  static constexpr int kSecureLimitMs = 3000;
  static const QString kGlobalTranslationKey;   // settings_global_translation_settings
  static const QString kSessionTranslationKey;  // settings_session_translation_settings

  explicit SettingsProvider(WindowRuntime &runtime);

  const AppSettings &settings() const { return _settings; }
  const TranslationSettings &globalTranslationSettings() const { return _global; }
  const SessionTranslationMap &sessionTranslationSettings() const { return _sessions; }
  TranslationRuntimeConfig translationRuntimeConfig() const { return _settings.translationRuntimeConfig(); }
  bool isLoaded() const { return _loaded; }

  // --- setters: change, notify, then write (awaited in order) ---------------------------
  QCoro::Task<void> setNotificationEnabled(bool value);
  QCoro::Task<void> setNotificationSound(bool value);
  QCoro::Task<void> setNotificationSoundFile(NotificationSound value);
  QCoro::Task<void> setNotificationShowPreview(bool value);
  QCoro::Task<void> setNotificationGroupMessages(bool value);
  QCoro::Task<void> setCloseAction(CloseAction value);
  // The tray menu's choice: "exit" gives exit, anything else minimize.
  QCoro::Task<void> setCloseActionByName(const QString &name);
  QCoro::Task<void> setDefaultReplyLanguage(const QString &value);
  QCoro::Task<void> setTranslationEnabled(bool value);
  QCoro::Task<void> setTranslatorType(const QString &value);
  QCoro::Task<void> setReceiveSourceLanguage(const QString &value);
  QCoro::Task<void> setReceiveTargetLanguage(const QString &value);
  QCoro::Task<void> setSendSourceLanguage(const QString &value);
  QCoro::Task<void> setSendTargetLanguage(const QString &value);
  QCoro::Task<void> setTranslateOutgoingMessages(bool value);
  QCoro::Task<void> setBlockChineseBeforeSend(bool value);
  QCoro::Task<void> setSkipChineseTranslation(bool value);
  QCoro::Task<void> setFallbackToGoogleWhenTranslatorUnavailable(bool value);
  QCoro::Task<void> setTranslatorApiKey(const QString &value);
  QCoro::Task<void> setBaiduAppId(const QString &value);
  QCoro::Task<void> setBaiduSecretKey(const QString &value);
  QCoro::Task<void> setYoudaoAppKey(const QString &value);
  QCoro::Task<void> setYoudaoAppSecret(const QString &value);
  QCoro::Task<void> setDeepLApiKey(const QString &value);
  QCoro::Task<void> setSessionDisplay(const QStringList &value);
  QCoro::Task<void> resetSessionDisplayToDefault();
  // Applies start with the system; answers the state now in force. On failure the previous
  // value is restored and the error passes to the caller.
  QCoro::Task<bool> setAutoStart(bool value);
  QCoro::Task<void> clearSensitiveLocalCredentials();
  // Waits until every write under way has landed in its store (the exit path asks before
  // the window goes, so a setting changed just before quitting is not lost).
  QCoro::Task<void> writesSettled();

  // --- translation settings per scope ---------------------------------------------------
  TranslationSettings getEffectiveTranslationSettings(const QString &conversationKey) const;
  bool hasSessionTranslationOverride(const QString &conversationKey) const;
  TranslationSettings getTranslationSettingsForScope(const QString &conversationKey,
                                                     TranslationSettingsScope scope) const;
  QCoro::Task<void> saveTranslationSettingsForScope(const QString &conversationKey, TranslationSettingsScope scope,
                                                    const TranslationSettings &settings);
  QCoro::Task<void> saveGlobalTranslationSettings(const TranslationSettings &settings);
  QCoro::Task<void> saveSessionTranslationSettings(const QString &conversationKey, const TranslationSettings &settings);
  QCoro::Task<int> applyTranslationSettingsToSessions(const QStringList &conversationKeys,
                                                      const TranslationSettings &settings);
  QCoro::Task<void> resetSessionTranslationSettings(const QString &conversationKey);

  // Merges the operator's cloud preferences (language, theme, default_reply_language,
  // message_page_size, notification_sound, auto_translate) into the record and its keys.
  QCoro::Task<void> applyCloudPreferences(const QVariantMap &preferences);
  // Whether the window's stored theme is an explicit "light" or "dark".
  bool explicitLocalTheme() const;

  // Property readers for QML.
  bool autoStart() const { return _settings.autoStart; }
  QString closeActionName() const { return ::closeActionName(_settings.closeAction); }
  QStringList sessionDisplay() const { return _settings.sessionDisplay; }
  bool notificationEnabled() const { return _settings.notificationEnabled; }
  bool translationEnabled() const { return _settings.translationEnabled; }
  QString defaultReplyLanguage() const { return _settings.defaultReplyLanguage; }

 signals:
  void changed();
  void loadedChanged();
  // The load finished (the proxy service configures itself on it).
  void settingsLoaded();
  // No write is under way any more (checked a turn after the last one ended, so that a
  // sequence of writes counts as one).
  void writesIdle();

 private:
  QCoro::Task<void> load();
  QCoro::Task<QString> loadCredential(QString key);
  QCoro::Task<void> writeKey(QString key, QVariant value);
  QCoro::Task<void> removeKey(QString key);
  QCoro::Task<void> writeCredential(QString key, QString value);
  QCoro::Task<void> writeGlobal();
  QCoro::Task<void> writeSessions();
  void loadTranslationSettings();
  TranslationSettings globalFromLegacy() const;
  QString secureKey(const QString &rawKey) const;

  template <class Apply>
  QCoro::Task<void> update(Apply apply, QString key, QVariant value, bool saveGlobal);

  WindowRuntime &_runtime;
  AppSettings _settings;
  TranslationSettings _global;
  SessionTranslationMap _sessions;
  bool _loaded = false;
  int _writesInFlight = 0;
  friend struct SettingsWriteInFlight;
};
