#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/models/update_info.h"
#include "widgets/update/update_view_rules.h"

class UpdateProvider;

// The update dialog's panel: the snapshot it was opened with (the version described, force,
// downloaded, countdown, blocked reason) and the window's UpdateProvider, whose changes
// recompute the footer (buttons and feedback) while the dialog stays open. The caller
// hands it the three actions; the primary button runs install or download, the secondary
// one runs "later" (or, while downloading, only closes), and neither primary action closes.
class UpdateDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the status bar when it opens the update dialog")
  Q_PROPERTY(bool isForce READ isForce CONSTANT)
  Q_PROPERTY(bool isDownloaded READ isDownloaded CONSTANT)
  Q_PROPERTY(bool showClose READ showClose CONSTANT)
  Q_PROPERTY(QString version READ version CONSTANT)
  Q_PROPERTY(QString publishDate READ publishDate CONSTANT)
  Q_PROPERTY(QString sizeText READ sizeText NOTIFY textsChanged)
  Q_PROPERTY(QString releaseNotes READ releaseNotes CONSTANT)
  Q_PROPERTY(QStringList features READ features CONSTANT)
  Q_PROPERTY(QVariantList changelog READ changelog NOTIFY textsChanged)
  Q_PROPERTY(bool hasNotice READ hasNotice CONSTANT)
  Q_PROPERTY(QString noticeTitle READ noticeTitle CONSTANT)
  Q_PROPERTY(QString noticeContent READ noticeContent CONSTANT)
  Q_PROPERTY(bool noticeImportant READ noticeImportant CONSTANT)
  Q_PROPERTY(QString downloadedFilePath READ downloadedFilePath CONSTANT)
  // The body's install status card ("" kind when not shown).
  Q_PROPERTY(QString statusKind READ statusKind NOTIFY textsChanged)
  Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY textsChanged)
  Q_PROPERTY(QString statusText READ statusText NOTIFY textsChanged)
  // The live footer.
  Q_PROPERTY(bool downloadRequested READ downloadRequested NOTIFY footerChanged)
  Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY footerChanged)
  Q_PROPERTY(QString primaryIcon READ primaryIcon NOTIFY footerChanged)
  Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY footerChanged)
  Q_PROPERTY(bool primaryBusy READ primaryBusy NOTIFY footerChanged)
  Q_PROPERTY(bool showSecondary READ showSecondary NOTIFY footerChanged)
  Q_PROPERTY(QString secondaryLabel READ secondaryLabel NOTIFY footerChanged)
  Q_PROPERTY(QString secondaryIcon READ secondaryIcon NOTIFY footerChanged)
  Q_PROPERTY(QString feedbackKind READ feedbackKind NOTIFY footerChanged)
  Q_PROPERTY(QString feedbackTitle READ feedbackTitle NOTIFY footerChanged)
  Q_PROPERTY(QString feedbackText READ feedbackText NOTIFY footerChanged)
  Q_PROPERTY(QString feedbackIcon READ feedbackIcon NOTIFY footerChanged)
  Q_PROPERTY(QString progressValue READ progressValue NOTIFY footerChanged)
  Q_PROPERTY(double progress READ progress NOTIFY footerChanged)

 public:
  using AsyncAction = std::function<QCoro::Task<void>()>;
  using Action = std::function<void()>;

  UpdateDialogState(UpdateInfo info, update_view::DialogInputs inputs, QString downloadedFilePath,
                    UpdateProvider *provider, QObject *parent = nullptr);

  void setActions(AsyncAction onDownload, AsyncAction onInstall, Action onLater);

  bool isForce() const { return _inputs.isForce; }
  bool isDownloaded() const { return _inputs.isDownloaded; }
  bool showClose() const { return update_view::showCloseButton(_inputs); }
  QString version() const { return _info.version; }
  QString publishDate() const { return _info.publishDate; }
  QString sizeText() const { return update_view::formatFileSize(_info.size); }
  QString releaseNotes() const { return _info.releaseNotes; }
  QStringList features() const { return _info.features; }
  QVariantList changelog() const;
  bool hasNotice() const { return _info.notice.has_value(); }
  QString noticeTitle() const { return hasNotice() ? _info.notice->title : QString(); }
  QString noticeContent() const { return hasNotice() ? _info.notice->content : QString(); }
  bool noticeImportant() const { return hasNotice() && _info.notice->important; }
  QString downloadedFilePath() const { return _downloadedFilePath.trimmed(); }
  QString statusKind() const { return update_view::installStatus(_inputs).kind; }
  QString statusTitle() const { return update_view::installStatus(_inputs).title; }
  QString statusText() const { return update_view::installStatus(_inputs).text; }

  bool downloadRequested() const { return _downloadRequested; }
  const update_view::Footer &footer() const { return _footer; }
  QString primaryLabel() const { return _footer.primaryLabel; }
  QString primaryIcon() const { return _footer.primaryIcon; }
  bool primaryEnabled() const { return _footer.primaryEnabled; }
  bool primaryBusy() const { return _footer.primaryBusy; }
  bool showSecondary() const { return _footer.showSecondary; }
  QString secondaryLabel() const { return _footer.secondaryLabel; }
  QString secondaryIcon() const { return _footer.secondaryIcon; }
  QString feedbackKind() const { return _footer.feedback.kind; }
  QString feedbackTitle() const { return _footer.feedback.title; }
  QString feedbackText() const { return _footer.feedback.text; }
  QString feedbackIcon() const { return _footer.feedback.icon; }
  QString progressValue() const { return _footer.progressValue; }
  double progress() const { return _footer.progress; }

  // The primary button: install when the package can be installed now, else download.
  Q_INVOKABLE void pressPrimary();
  // The secondary button: "later" (then close), or only close while downloading.
  Q_INVOKABLE void pressSecondary();
  // Recomputes the footer from the provider (called on every change of it) and the texts.
  void refresh();
  void retranslate();

 signals:
  void footerChanged();
  void textsChanged();
  // The dialog asks to be closed (the secondary button).
  void closeRequested();

 private:
  UpdateInfo _info;
  update_view::DialogInputs _inputs;
  QString _downloadedFilePath;
  QPointer<UpdateProvider> _provider;
  bool _downloadRequested = false;
  update_view::Footer _footer;
  AsyncAction _onDownload;
  AsyncAction _onInstall;
  Action _onLater;
};
