#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/models/app_settings.h"
#include "core/models/translation_settings.h"

class SettingsProvider;
class Timer;
class WindowRuntime;

// Rules of the translation settings panel, pure for their tests.
namespace translation_panel {

// Each trimmed, non-blank id once, in list order.
QStringList distinctIds(const QStringList &ids);
// The status a translator option shows beside its name, from the credentials snapshot.
QString translatorStatus(const QString &id, const TranslationRuntimeConfig &config);
// The chooser's value: the id when an option has it, else "google".
QString translatorChoice(const QString &id);
// The chooser's value: the code when the list has it, else the list's first code.
QString languageChoice(const QString &code, bool allowAuto);
// The five lines of the apply summary ("接收: Google 翻译", ...).
QStringList applySummary(const TranslationSettings &settings);
// The first character (grapheme) of a name, or "?" for an empty one.
QString avatarCharacter(const QString &name);
// A stored key as the panel shows it: never in full. "" for none; else bullets and, for a
// key of more than eight characters, its last four.
QString maskSecret(const QString &secret);

}  // namespace translation_panel

// The translation settings panel's state: which scope it edits (the open conversation's
// override or the global default), the settings it shows, the confirmation pill, the
// apply-to-all action and the translator keys. Every change is saved at once through the
// window's SettingsProvider; keys go to its secure storage and come back only masked.
class TranslationSettingsPanelModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // The open conversation ({"id", "userName"}) or null.
  Q_PROPERTY(QVariant conversation READ conversation WRITE setConversation NOTIFY inputsChanged)
  // The ids of the conversations the apply action covers.
  Q_PROPERTY(QStringList conversationIds READ conversationIds WRITE setConversationIds NOTIFY inputsChanged)
  Q_PROPERTY(bool hasConversation READ hasConversation NOTIFY inputsChanged)
  Q_PROPERTY(QString scope READ effectiveScope NOTIFY changed)  // "session" or "global"
  Q_PROPERTY(bool hasOverride READ hasOverride NOTIFY changed)
  Q_PROPERTY(QVariantMap shown READ shown NOTIFY changed)  // the shown settings' fields
  Q_PROPERTY(QString scopeDescription READ scopeDescription NOTIFY changed)
  Q_PROPERTY(QString avatarCharacter READ avatarCharacter NOTIFY changed)
  Q_PROPERTY(QString conversationName READ conversationName NOTIFY changed)
  Q_PROPERTY(QString overrideSummary READ overrideSummary NOTIFY changed)
  Q_PROPERTY(bool buttonRowShown READ buttonRowShown NOTIFY changed)
  Q_PROPERTY(QString applyLabel READ applyLabel NOTIFY changed)
  Q_PROPERTY(bool applyEnabled READ applyEnabled NOTIFY changed)
  Q_PROPERTY(bool applying READ applying NOTIFY changed)
  Q_PROPERTY(bool savedVisible READ savedVisible NOTIFY changed)
  Q_PROPERTY(QString savedMessage READ savedMessage NOTIFY changed)
  Q_PROPERTY(QVariantList translatorOptions READ translatorOptions NOTIFY changed)  // {value, label}
  Q_PROPERTY(QVariantList sourceLanguages READ sourceLanguages NOTIFY changed)      // {value, label}
  Q_PROPERTY(QVariantList targetLanguages READ targetLanguages NOTIFY changed)
  // The stored keys, masked: baiduAppId, baiduSecretKey, youdaoAppKey, youdaoAppSecret, deeplApiKey.
  Q_PROPERTY(QVariantMap maskedKeys READ maskedKeys NOTIFY changed)

 public:
  static constexpr int kSavedVisibleMs = 1600;

  explicit TranslationSettingsPanelModel(QObject *parent = nullptr);
  ~TranslationSettingsPanelModel() override;
  void attach(WindowRuntime &runtime);
  void classBegin() override {}
  void componentComplete() override;

  QVariant conversation() const { return _conversation; }
  void setConversation(const QVariant &conversation);
  QStringList conversationIds() const { return _conversationIds; }
  void setConversationIds(const QStringList &ids);

  bool hasConversation() const { return _hasConversation; }
  QString conversationId() const { return _conversationId; }
  TranslationSettingsScope scopeValue() const {
    return _hasConversation ? _scope : TranslationSettingsScope::global;
  }
  QString effectiveScope() const;
  bool hasOverride() const;
  TranslationSettings shownSettings() const;
  QVariantMap shown() const;
  QString scopeDescription() const;
  QString avatarCharacter() const { return translation_panel::avatarCharacter(_conversationName); }
  QString conversationName() const { return _conversationName; }
  QString overrideSummary() const;
  bool buttonRowShown() const { return _hasConversation || !translation_panel::distinctIds(_conversationIds).isEmpty(); }
  QString applyLabel() const;
  bool applyEnabled() const { return !_applying && !translation_panel::distinctIds(_conversationIds).isEmpty(); }
  bool applying() const { return _applying; }
  bool savedVisible() const { return _savedVisible; }
  QString savedMessage() const { return _savedMessage; }
  QVariantList translatorOptions() const;
  QVariantList sourceLanguages() const;
  QVariantList targetLanguages() const;
  QVariantMap maskedKeys() const;

  // "session" or "global".
  Q_INVOKABLE void setScope(const QString &scope);
  // Changes one field of the shown settings ("receiveEnabled", "receiveTranslator", ...,
  // "translateOutgoingMessages") and saves it.
  Q_INVOKABLE void setField(const QString &field, const QVariant &value);
  Q_INVOKABLE void resetConversation();
  // Asks for confirmation, then gives every listed conversation the shown settings.
  Q_INVOKABLE void applyToAll();
  // Stores one translator key (same names as maskedKeys), trimmed. An application id
  // (baiduAppId, youdaoAppKey) takes any text, a blank one removes it; a secret goes to the
  // secure store and only a non-blank one is taken (a blank never erases it).
  Q_INVOKABLE void setKey(const QString &name, const QString &value);
  // Erases a stored secret (baiduSecretKey, youdaoAppSecret, deeplApiKey): the field's clear
  // button. Application ids are not cleared here.
  Q_INVOKABLE void clearKey(const QString &name);

 signals:
  void changed();
  void inputsChanged();
  // A refusal for the message bar.
  void messageBar(const QString &text);

 private:
  void showSaved(const QString &text);
  void showMessageBar(const QString &text);
  QCoro::Task<void> save(TranslationSettings settings, QString confirmation);
  QCoro::Task<void> runReset(QString id);
  QCoro::Task<void> runApply(QStringList ids, TranslationSettings settings);
  QCoro::Task<void> runSetKey(QString name, QString value, QString confirmation);

  QPointer<WindowRuntime> _runtime;
  QPointer<SettingsProvider> _settings;
  QVariant _conversation;
  bool _hasConversation = false;
  QString _conversationId;
  QString _conversationName;
  QStringList _conversationIds;
  TranslationSettingsScope _scope = TranslationSettingsScope::session;
  bool _savedVisible = false;
  bool _applying = false;
  QString _savedMessage;
  std::unique_ptr<Timer> _savedTimer;
};
