#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class WindowRuntime;

// The settings sheet's translation tab: the window's translation defaults as its
// SettingsProvider holds them (the master switch, the engine with its credential chips and
// note, the Google fallback, the incoming and outgoing languages and switches, the default
// reply language) and the engines' credentials. Every change goes at once to the provider's
// setter; the master switch and the reply language are the operator's cloud preferences
// too and are saved there (through the session). The secret credentials never come here:
// a secret field starts empty with the stored value's mask as its hint, and a confirmed new
// text replaces the stored value (in the secure store); only an explicit clear erases it.
class SettingsTranslationTabModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool translationEnabled READ translationEnabled NOTIFY changed)
  Q_PROPERTY(QString translatorType READ translatorType NOTIFY changed)
  Q_PROPERTY(bool fallbackToGoogle READ fallbackToGoogle NOTIFY changed)
  Q_PROPERTY(QString receiveSourceLanguage READ receiveSourceLanguage NOTIFY changed)
  Q_PROPERTY(QString receiveTargetLanguage READ receiveTargetLanguage NOTIFY changed)
  Q_PROPERTY(bool skipChineseTranslation READ skipChineseTranslation NOTIFY changed)
  Q_PROPERTY(bool translateOutgoingMessages READ translateOutgoingMessages NOTIFY changed)
  Q_PROPERTY(QString sendSourceLanguage READ sendSourceLanguage NOTIFY changed)
  Q_PROPERTY(QString sendTargetLanguage READ sendTargetLanguage NOTIFY changed)
  Q_PROPERTY(bool blockChineseBeforeSend READ blockChineseBeforeSend NOTIFY changed)
  Q_PROPERTY(QString defaultReplyLanguage READ defaultReplyLanguage NOTIFY changed)
  Q_PROPERTY(QString baiduAppId READ baiduAppId NOTIFY changed)
  Q_PROPERTY(QString youdaoAppKey READ youdaoAppKey NOTIFY changed)
  // {value, label} lists of the choices.
  Q_PROPERTY(QVariantList translatorOptions READ translatorOptions NOTIFY changed)
  Q_PROPERTY(QVariantList sourceLanguages READ sourceLanguages NOTIFY changed)
  Q_PROPERTY(QVariantList targetLanguages READ targetLanguages NOTIFY changed)
  Q_PROPERTY(QVariantList replyLanguages READ replyLanguages NOTIFY changed)
  // {key, text, ready}: AI, Baidu, Youdao, DeepL.
  Q_PROPERTY(QVariantList credentialChips READ credentialChips NOTIFY changed)
  Q_PROPERTY(QString engineNote READ engineNote NOTIFY changed)
  // The masks of the stored secrets by key (secretMask of each).
  Q_PROPERTY(QVariantMap secretMasks READ secretMasks NOTIFY changed)

 public:
  explicit SettingsTranslationTabModel(QObject *parent = nullptr);
  void attach(WindowRuntime &runtime);
  void classBegin() override {}
  void componentComplete() override;

  bool translationEnabled() const;
  QString translatorType() const;
  bool fallbackToGoogle() const;
  QString receiveSourceLanguage() const;
  QString receiveTargetLanguage() const;
  bool skipChineseTranslation() const;
  bool translateOutgoingMessages() const;
  QString sendSourceLanguage() const;
  QString sendTargetLanguage() const;
  bool blockChineseBeforeSend() const;
  QString defaultReplyLanguage() const;
  QString baiduAppId() const;
  QString youdaoAppKey() const;
  QVariantList translatorOptions() const;
  QVariantList sourceLanguages() const;
  QVariantList targetLanguages() const;
  QVariantList replyLanguages() const;
  QVariantList credentialChips() const;
  QString engineNote() const;
  QVariantMap secretMasks() const;

  // The mask of a stored secret ("translatorApiKey", "baiduSecretKey", "youdaoAppSecret",
  // "deeplApiKey"): empty when none is stored.
  Q_INVOKABLE QString secretMask(const QString &key) const;

  Q_INVOKABLE void setTranslationEnabled(bool on);
  Q_INVOKABLE void setTranslatorType(const QString &type);
  Q_INVOKABLE void setFallbackToGoogle(bool on);
  Q_INVOKABLE void setReceiveSourceLanguage(const QString &code);
  Q_INVOKABLE void setReceiveTargetLanguage(const QString &code);
  Q_INVOKABLE void setSkipChineseTranslation(bool on);
  Q_INVOKABLE void setTranslateOutgoingMessages(bool on);
  Q_INVOKABLE void setSendSourceLanguage(const QString &code);
  Q_INVOKABLE void setSendTargetLanguage(const QString &code);
  Q_INVOKABLE void setBlockChineseBeforeSend(bool on);
  Q_INVOKABLE void setDefaultReplyLanguage(const QString &code);
  // A credential field's whole text (trimmed here): "translatorApiKey", "baiduAppId",
  // "baiduSecretKey", "youdaoAppKey", "youdaoAppSecret", "deeplApiKey". An identifier takes
  // any text, blank included; a secret only a non-blank one (a blank never erases it).
  Q_INVOKABLE void setCredential(const QString &key, const QString &text);
  // Erases a stored secret (the field's clear button); identifiers are not cleared here.
  Q_INVOKABLE void clearCredential(const QString &key);

 signals:
  void changed();

 private:
  QPointer<WindowRuntime> _runtime;
  bool _attached = false;
};
