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

class SystemDesktopActions final : public DesktopActionsPort {
 public:
  bool openUrl(const QUrl &url) override;
  void copyText(const QString &text) override;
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
