#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

#include <QPointer>

#include <qcoro/qcorotask.h>

class WindowRuntime;

// Reporting a conversation's peer to TikTok. The workstation never files the report: the
// backend names TikTok's own report page for the conversation, the dialog checks that the
// address really is TikTok's feedback service and lets the operator open or copy it.
namespace conversation_report {

// The only two hosts a report page may live on.
inline constexpr const char *kFeedbackHosts[] = {"feedback.tiktok.com", "feedback.tiktokv.com"};

// An address is accepted only when it parses, its scheme is https, it carries no user
// information, its host (in any letter case) is exactly one of the feedback hosts, and
// its port is the default or 443.
bool isAllowedReportUrl(const QString &address);

// What a report context allows: either the page to open (with the notes worth showing)
// or the message for the error box.
struct Check {
  QString reportUrl;  // empty when refused
  QStringList notes;
  QString error;  // empty when accepted
  bool operator==(const Check &) const = default;
};

// Reads the backend's context ("ok" must be exactly true, "report_url", "message",
// "notes") and checks the address. Only notes that name a problem ("缺少", "无法定位",
// "失败", or "missing"/"failed" in any case) are kept.
Check checkContext(const QVariantMap &context);

// "@" and the handle without its leading "@"s, or "" for none.
QString shownHandle(const QString &handle);

}  // namespace conversation_report

// The dialog's state and texts (in the UI language), shown by the window's dialog layer. Created by
// showConversationReportDialog; fetches its context when made and again on Retry.
class ConversationReportDialog : public QObject {
  Q_OBJECT
  // Anonymous: its QML file of the same name is the type screens know by that name.
  QML_ANONYMOUS
  Q_PROPERTY(QString displayName READ displayName NOTIFY stateChanged)
  Q_PROPERTY(QString handle READ handle CONSTANT)
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(bool opening READ opening NOTIFY stateChanged)
  Q_PROPERTY(QString error READ error NOTIFY stateChanged)
  Q_PROPERTY(QString reportUrl READ reportUrl NOTIFY stateChanged)
  Q_PROPERTY(QStringList notes READ notes NOTIFY stateChanged)
  Q_PROPERTY(bool retryShown READ retryShown NOTIFY stateChanged)

 public:
  using Loader = std::function<QCoro::Task<QVariantMap>()>;
  // Asks the system to open an address in the browser; false when it was not opened (also
  // when there is none). May throw.
  using Launcher = std::function<bool(const QUrl &)>;

  ConversationReportDialog(Loader loader, QString handle, QString displayName, QObject *parent = nullptr);

  QString displayName() const;
  QString handle() const { return conversation_report::shownHandle(_handle); }
  bool loading() const { return _loading; }
  bool opening() const { return _opening; }
  QString error() const { return _error; }
  QString reportUrl() const { return _reportUrl; }
  QStringList notes() const { return _notes; }
  bool retryShown() const { return !_loading && !_error.isEmpty() && _reportUrl.isEmpty(); }

  void setLauncher(Launcher launcher) { _launcher = std::move(launcher); }
  // The window whose toasts the copy action uses.
  void setRuntime(WindowRuntime *runtime) { _runtime = runtime; }

  Q_INVOKABLE void load();
  Q_INVOKABLE void openReportPage();
  Q_INVOKABLE void copyReportUrl();

 signals:
  void stateChanged();
  // The browser opened the page: the dialog closes.
  void opened();

 private:
  QCoro::Task<void> runLoad();

  QPointer<WindowRuntime> _runtime;
  Loader _loader;
  Launcher _launcher;
  QString _handle;
  QString _displayName;
  bool _loading = true;
  bool _opening = false;
  QString _error;
  QString _reportUrl;
  QStringList _notes;
  int _loadSerial = 0;
};

// Shows the report dialog over the window of `context` and completes when it closes. The
// page opens through the window's DesktopActionsPort.
QCoro::Task<void> showConversationReportDialog(const QObject *context, ConversationReportDialog::Loader loader,
                                               QString handle, QString displayName);
