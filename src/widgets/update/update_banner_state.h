#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <optional>

#include <qcoro/qcorotask.h>

#include "widgets/update/update_view_rules.h"

class UpdateProvider;
class WindowRuntime;

// The install banner over the home screen's title bar: derives its record from the
// window's UpdateProvider at every notice and announces a change (`changed`) only when the
// record differs; `identityToken` changes only when the card must be switched (phase or
// force), every other change redraws the card in place. Runs "立即安装" and "稍后安装".
// A download that ended without a package (a background one too) and a refused
// installation are said on the card, with why.
class UpdateBannerState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString identityToken READ identityToken NOTIFY changed)
  Q_PROPERTY(QString phase READ phase NOTIFY changed)
  Q_PROPERTY(bool isForce READ isForce NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(QString countdownLabel READ countdownLabel NOTIFY changed)
  Q_PROPERTY(int countdownSeconds READ countdownSeconds NOTIFY changed)
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  Q_PROPERTY(bool showLater READ showLater NOTIFY changed)
  Q_PROPERTY(bool showInstall READ showInstall NOTIFY changed)
  // A refusal or a failed download is on show.
  Q_PROPERTY(bool isWarning READ isWarning NOTIFY changed)

 public:
  explicit UpdateBannerState(QObject *parent = nullptr);
  void classBegin() override {}
  void componentComplete() override;
  void attach(WindowRuntime &runtime);
  // For tests and previews: follows this provider instead of the window's.
  void attach(UpdateProvider *provider, WindowRuntime *runtime);

  const std::optional<update_view::BannerState> &record() const { return _record; }
  bool shown() const { return _record.has_value(); }
  QString identityToken() const { return _record ? _record->identityToken() : QString(); }
  QString phase() const { return _record ? update_view::phaseName(_record->phase) : QString(); }
  bool isForce() const { return _record && _record->isForce; }
  QString title() const { return _record ? _record->title() : QString(); }
  QString text() const { return _record ? _record->text() : QString(); }
  QString countdownLabel() const { return _record ? _record->countdownLabel() : QString(); }
  int countdownSeconds() const { return _record ? _record->countdownSeconds : 0; }
  double progress() const { return _record ? _record->progress : 0; }
  bool showLater() const { return _record && _record->showLater(); }
  bool showInstall() const { return _record && _record->showInstall(); }
  bool isWarning() const { return _record && _record->isWarning(); }
  int redraws() const { return _redraws; }

  // Screenshot previews: a sample record ("downloading", "ready", "countdown", "forced")
  // shown until the provider next changes.
  Q_INVOKABLE void showPreview(const QString &kind);
  Q_INVOKABLE void installNow();
  Q_INVOKABLE void later();

  static update_view::BannerInputs inputsOf(const UpdateProvider &provider);

 signals:
  void changed();

 private:
  void refresh(bool force = false);
  QCoro::Task<void> runLater();

  QPointer<UpdateProvider> _provider;
  QPointer<WindowRuntime> _runtime;
  std::optional<update_view::BannerState> _record;
  int _redraws = 0;
};
