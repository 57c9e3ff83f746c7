#pragma once

// What the benchmarks that run the real window signed in against the stand-in share: the
// stand-in started on a free port (seeded with N accounts or its demo data), the window's
// process environment (a home folder of its own, offscreen with the software renderer unless
// the caller chose a platform), the preview sign-in that takes it to its home screen, and a
// look-up of an item by its object name through the item tree.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdio>

namespace benchsignedin {

inline const QString kAgentPassword = QStringLiteral("bench-agent-pw");

// Items a Loader made are not QObject children of the window's items: walk the item tree.
inline const QQuickItem *findItem(const QQuickItem *item, const QString &name) {
  if (item->objectName() == name) return item;
  for (const QQuickItem *child : item->childItems())
    if (const QQuickItem *found = findItem(child, name)) return found;
  return nullptr;
}

inline QProcessEnvironment childEnvironment(const QString &home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("LOCALAPPDATA"), home + QStringLiteral("/local"));
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), "offscreen");
  if (env.value(QStringLiteral("QT_QPA_PLATFORM")) == QLatin1String("offscreen") &&
      !env.contains(QStringLiteral("QT_QUICK_BACKEND")))
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
  return env;
}

// Runs the bare Qt Quick window (bare_quick_window) for `observeMs` in a home of its own and
// answers what it printed ("name=value" lines), or nothing when it did not end in time.
inline QByteArray runBareWindow(const QString &program, qint64 launchNs, int observeMs) {
  QTemporaryDir home;
  QProcess child;
  child.setProcessEnvironment(childEnvironment(home.path()));
  child.start(program, {QString::number(launchNs), QString::number(observeMs)});
  if (!child.waitForFinished(observeMs + 30'000)) {
    child.kill();
    return {};
  }
  return child.readAllStandardOutput();
}

// The environment of a window that signs in through the preview sign-in to its home screen.
inline QProcessEnvironment homeEnvironment(const QString &home) {
  QProcessEnvironment env = childEnvironment(home);
  env.insert(QStringLiteral("RAVOVOD_SCREEN"), QStringLiteral("home"));
  env.insert(QStringLiteral("RAVOVOD_PREVIEW_USER"), QStringLiteral("agent01"));
  env.insert(QStringLiteral("RAVOVOD_PREVIEW_PASSWORD"), kAgentPassword);
  return env;
}

// Starts the stand-in (`accounts` 0: its demo data; else that many accounts with
// `conversations` conversations of `messages` messages each) and answers its origin, or an
// empty address (said on stdout) when it did not start.
inline QUrl startStandIn(QProcess &backend, const QString &standIn, int accounts, int conversations, int messages) {
  backend.setProcessChannelMode(QProcess::SeparateChannels);
  QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--agent-password"), kAgentPassword,
                   QStringLiteral("--supervisor-password"), kAgentPassword};
  if (accounts > 0)
    args << QStringLiteral("--accounts") << QString::number(accounts) << QStringLiteral("--conversations")
         << QString::number(conversations) << QStringLiteral("--messages") << QString::number(messages);
  backend.start(standIn, args);
  QUrl origin;
  while (origin.isEmpty() && backend.waitForReadyRead(60'000)) {
    while (backend.canReadLine()) {
      const QByteArray line = backend.readLine().trimmed();
      const qsizetype at = line.indexOf("http://");
      if (line.startsWith("devbackend listening on") && at >= 0) origin = QUrl(QString::fromUtf8(line.mid(at)));
    }
  }
  if (origin.isEmpty())
    std::printf("the stand-in did not start: %s\n", backend.readAllStandardError().constData());
  return origin;
}

}  // namespace benchsignedin
