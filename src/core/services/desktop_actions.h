#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class WindowRuntime;

// The desktop's share of the account views: opening a web address in the system browser
// and putting text on the clipboard. One per window (runtime.service<DesktopActionsPort>()).
class DesktopActionsPort {
 public:
  virtual ~DesktopActionsPort() = default;
  // Hands `url` to the system; false when the system refused it.
  virtual bool openUrl(const QUrl &url) = 0;
  virtual void copyText(const QString &text) = 0;

  // The real port: QDesktopServices and the application clipboard.
  static std::unique_ptr<DesktopActionsPort> createDefault(WindowRuntime &runtime);
};

// On Linux a web address goes to the desktop's opener (`xdg-open`), whose exit tells whether
// anything opened it: an opener that is missing or fails (no browser on the machine) is said
// in an error toast of the window, instead of nothing happening. Elsewhere QDesktopServices.
class SystemDesktopActions final : public DesktopActionsPort {
 public:
  explicit SystemDesktopActions(WindowRuntime *runtime = nullptr, QString opener = QStringLiteral("xdg-open"));
  bool openUrl(const QUrl &url) override;
  void copyText(const QString &text) override;
  // The openers started that have not ended yet (their failure is said when they end).
  int openersRunning() const { return *_running; }

 private:
  WindowRuntime *_runtime;
  QString _opener;
  std::shared_ptr<int> _running = std::make_shared<int>(0);
};

// Records what it was asked to do; opens nothing and leaves the clipboard alone.
class RecordingDesktopActions final : public DesktopActionsPort {
 public:
  bool openUrl(const QUrl &url) override {
    openedUrls.append(url);
    return openResult;
  }
  void copyText(const QString &text) override { copiedTexts.append(text); }

  QList<QUrl> openedUrls;
  QStringList copiedTexts;
  bool openResult = true;
};
