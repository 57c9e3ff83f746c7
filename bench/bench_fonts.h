#pragma once

// The fonts as the program holds them once its first window has shown, for benchmarks whose
// measured screens come later in the program's life (a chat workspace, a notice panel).
#include <QFont>
#include <QFontMetricsF>
#include <QThread>
#include <memory>


namespace bench {

// The theme's font family as the program finds it (startPrimaryWindow): served by the CJK
// build of Noto Sans where the plain family is not installed under that name. Without it
// every text style looks its family up through fontconfig's fallbacks. Before any window.
inline void substituteThemeFontAsTheProgram() {
  QFont::insertSubstitutions(
      QStringLiteral("Noto Sans SC"),
      {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"), QStringLiteral("Microsoft YaHei")});
}

// What startPrimaryWindow's font thread does at start-up (the theme's font found: the font
// database read and the family's fallback list made, kept for the process), done here on a
// thread of its own as there; then the theme's font found on the window thread, as the
// sign-in screen's texts have by the time a workspace is made. Returns the theme font's
// height.
inline double fontsAsAfterSignIn() {
  substituteThemeFontAsTheProgram();
  std::unique_ptr<QThread> thread(QThread::create([] {
    QFont font(QStringLiteral("Noto Sans SC"));
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    QFontMetricsF(font).height();
  }));
  thread->start();
  thread->wait();
  QFont font(QStringLiteral("Noto Sans SC"));
  font.setPixelSize(18);
  font.setWeight(QFont::DemiBold);
  return QFontMetricsF(font).height();
}

}  // namespace bench
