#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>

class WindowRuntime;

// The system settings sheet's view of the window: theme mode, interface language, what
// the close button does, and the application version. Changes go to the window's theme,
// locale and settings holders, which store them and pass them on to the other windows.
class SettingsSheetModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString themeMode READ themeMode NOTIFY changed)
  Q_PROPERTY(QString language READ language NOTIFY changed)
  Q_PROPERTY(QString closeAction READ closeAction NOTIFY changed)
  Q_PROPERTY(QString version READ version CONSTANT)

 public:
  explicit SettingsSheetModel(QObject *parent = nullptr);
  void attach(WindowRuntime &runtime);
  void classBegin() override {}
  void componentComplete() override;

  QString themeMode() const;    // "light", "dark" or "system"
  QString language() const;     // "zh" or "en"
  QString closeAction() const;  // "minimize" or "exit"
  QString version() const { return versionText(QStringLiteral(RAVOVOD_VERSION), {}); }

  // The version as shown: the normalised version, then "+" and the build number unless
  // that is empty or "0" or the version already carries a "+".
  static QString versionText(const QString &version, const QString &buildNumber);

  Q_INVOKABLE void chooseThemeMode(const QString &mode);
  Q_INVOKABLE void chooseLanguage(const QString &code);
  Q_INVOKABLE void chooseCloseAction(const QString &action);

 signals:
  void changed();

 private:
  QPointer<WindowRuntime> _runtime;
  bool _attached = false;
};
