// devbackend: serves the demo data set on 127.0.0.1 for the workstation to talk to.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <map>

#include "devbackend/demo_data.h"
#include "devbackend/server.h"
#include "devbackend/update_server.h"

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <csignal>
#else
#include <QTimer>
#include <atomic>
#include <csignal>
#endif

namespace {

#ifdef Q_OS_UNIX
// Connected socket pair: the handler writes to [1], the notifier watches [0]. It is global because
// a signal handler gets no context argument through which it could reach an object.
int signalPipe[2] = {-1, -1};

// Runs at an arbitrary point of the program, so it may only call async-signal-safe functions.
// write() is one; QCoreApplication::quit() or any allocation is not.
void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM quit the event loop; the handler only writes to a pipe.
void installStopSignals(QCoreApplication &app) {
  // Without the pair no handler is installed, so both signals keep their default action and end
  // the process at once, without the shutdown steps at the end of main().
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, notifier] {
    // One stop request is enough. With the notifier off, a second Ctrl+C only leaves another byte
    // unread in the pair.
    notifier->setEnabled(false);
    char byte = 0;
    [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
    app.quit();
  });
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // Lets system calls that the signal interrupts resume where the system allows it, instead of
  // failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}
#else
std::atomic_bool stopRequested = false;

void onSignal(int) { stopRequested = true; }

// No socket pair here: the handler sets an atomic flag and a timer looks at it every 200 ms, so
// stopping may lag the signal by about that long.
void installStopSignals(QCoreApplication &app) {
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  auto *poll = new QTimer(&app);
  QObject::connect(poll, &QTimer::timeout, &app, [&app] {
    if (stopRequested) app.quit();
  });
  poll->start(200);
}
#endif

// An option that is present wins even with an empty value, so --seed "" hides DEVBACKEND_SEED. An
// unset variable and an empty one both come back as empty text, which callers take as "not given".
QString optionOrEnv(const QCommandLineParser &parser, const QString &option, const char *env) {
  if (parser.isSet(option)) return parser.value(option);
  return qEnvironmentVariable(env);
}

// Returns false only after printing a message. When nothing was given it returns true and leaves
// *out alone, so the caller's initial value serves as the default, or as a mark such as -1 for
// "not given". Text beyond the range of int fails like any other non-number.
bool readInt(const QCommandLineParser &parser, const QString &option, const char *env, int minimum, int *out,
             QTextStream &err) {
  const QString text = optionOrEnv(parser, option, env);
  if (text.isEmpty()) return true;
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < minimum) {
    err << "devbackend: --" << option << " must be an integer >= " << minimum << ", got \"" << text << "\"\n";
    return false;
  }
  *out = value;
  return true;
}

// What the requests asked, by kind: the method and the path with its numeric segments as
// ":n". For each kind the number of requests and of different ones (method, target and body):
// a kind with fewer different requests than requests was asked the same thing again.
class RequestCounts {
 public:
  // "GET" on /accounts/12/messages is counted as "GET /accounts/:n/messages". Only segments made
  // wholly of ASCII digits are replaced, so "v2" stays. Empty segments are dropped, which makes a
  // trailing slash irrelevant to the kind, though not to the hash.
  void add(const devbackend::Request &request) {
    QString kind = request.method + u' ';
    for (const QString &segment : request.path.split(u'/', Qt::SkipEmptyParts)) {
      const bool numeric = !segment.isEmpty() && std::all_of(segment.cbegin(), segment.cend(), [](QChar c) {
        return c >= u'0' && c <= u'9';
      });
      kind += u'/' + (numeric ? QStringLiteral(":n") : segment);
    }
    // Creates the entry with zero counts the first time a kind is seen.
    Kind &k = _kinds[kind];
    ++k.requests;
    // Stores 20 bytes per different request instead of its whole body. The method needs no
    // hashing, as it is already part of the kind. The newline marks where the target ends, so that
    // target "/a" with body "b" differs from "/ab" without one.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(request.rawTarget);
    hash.addData(QByteArrayView("\n"));
    hash.addData(request.body);
    k.different.insert(hash.result());
  }
  bool write(const QString &path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream out(&file);
    out << "requests\tdifferent\tkind\n";
    // Three requests of which two were identical give "3", "2" and the kind, separated by tabs.
    // The map is ordered, so the lines are sorted by kind and two runs can be compared with a
    // diff.
    for (const auto &[kind, k] : _kinds) out << k.requests << '\t' << k.different.size() << '\t' << kind << '\n';
    return true;
  }

 private:
  struct Kind {
    qint64 requests = 0;
    QSet<QByteArray> different;
  };
  std::map<QString, Kind> _kinds;
};

}  // namespace

// Exit code 2 stands for bad settings found here, 1 for a server that did not start; otherwise the
// event loop's code is returned.
int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("devbackend"));
  QTextStream out(stdout);
  QTextStream err(stderr);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Local stand-in of the workstation backend (HTTP + WebSocket on 127.0.0.1) with demo data.\n"
                     "Every option may also be given as an environment variable DEVBACKEND_<OPTION>, "
                     "e.g. DEVBACKEND_AGENT_PASSWORD."));
  parser.addHelpOption();
  parser.addOptions({
      {QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 = any free port). Default 8787."),
       QStringLiteral("port")},
      {QStringLiteral("seed"), QStringLiteral("Seed of the demo data set."), QStringLiteral("seed")},
      {QStringLiteral("accounts"), QStringLiteral("Number of TikTok accounts (default 12)."), QStringLiteral("n")},
      {QStringLiteral("conversations"), QStringLiteral("Conversations per account (default 40)."), QStringLiteral("n")},
      {QStringLiteral("messages"), QStringLiteral("Messages per conversation (default 60)."), QStringLiteral("n")},
      {QStringLiteral("now"),
       QStringLiteral("The demo data's \"now\": epoch milliseconds or ISO 8601 (default: the current time)."),
       QStringLiteral("time")},
      {QStringLiteral("agent-password"), QStringLiteral("Password of the operator agent01."),
       QStringLiteral("password")},
      {QStringLiteral("supervisor-password"), QStringLiteral("Password of the operator supervisor01."),
       QStringLiteral("password")},
      {QStringLiteral("update-port"),
       QStringLiteral("Also serve an update over HTTPS on this port of 127.0.0.1 (version.json and its package), "
                      "with a certificate made at start; needs --update-folder."),
       QStringLiteral("port")},
      {QStringLiteral("update-folder"),
       QStringLiteral("Folder of the update server: cert.pem (the certificate to trust), the package, "
                      "package-ran.log (one line each time the package ran)."),
       QStringLiteral("folder")},
      {QStringLiteral("update-version"), QStringLiteral("The version offered (default 99.0.0)."),
       QStringLiteral("version")},
      {QStringLiteral("update-force"), QStringLiteral("Offer the update as forced.")},
      {QStringLiteral("update-wrong-digest"), QStringLiteral("Name a digest in version.json that the package lacks.")},
      {QStringLiteral("update-certificate-host"),
       QStringLiteral("Make the certificate for this host instead of 127.0.0.1 (a certificate of another host)."),
       QStringLiteral("host")},
      {QStringLiteral("update-rate"), QStringLiteral("Bytes per second the package is sent at (0 = unpaced)."),
       QStringLiteral("bytes")},
  });
  // Ends the program itself on --help or an unknown option, so the code below runs only with
  // options that parsed.
  parser.process(app);

  devbackend::DemoOptions options;
  int port = 8787;
  int accounts = options.accounts;
  int conversations = options.conversationsPerAccount;
  int messages = options.messagesPerConversation;
  // The chain stops at the first bad value, so one message is printed per run.
  if (!readInt(parser, QStringLiteral("port"), "DEVBACKEND_PORT", 0, &port, err) ||
      !readInt(parser, QStringLiteral("accounts"), "DEVBACKEND_ACCOUNTS", 0, &accounts, err) ||
      !readInt(parser, QStringLiteral("conversations"), "DEVBACKEND_CONVERSATIONS", 0, &conversations, err) ||
      !readInt(parser, QStringLiteral("messages"), "DEVBACKEND_MESSAGES", 0, &messages, err)) {
    return 2;
  }
  // Checked before the cast to quint16 below, which would turn 65536 into 0, the value that asks
  // for any free port.
  if (port > 65535) {
    err << "devbackend: --port must be at most 65535\n";
    return 2;
  }
  options.accounts = accounts;
  options.conversationsPerAccount = conversations;
  options.messagesPerConversation = messages;

  const QString seedText = optionOrEnv(parser, QStringLiteral("seed"), "DEVBACKEND_SEED");
  if (!seedText.isEmpty()) {
    bool ok = false;
    options.seed = seedText.toULongLong(&ok);
    if (!ok) {
      err << "devbackend: --seed must be a non-negative integer, got \"" << seedText << "\"\n";
      return 2;
    }
  }

  const QString nowText = optionOrEnv(parser, QStringLiteral("now"), "DEVBACKEND_NOW");
  if (nowText.isEmpty()) {
    options.nowMs = QDateTime::currentMSecsSinceEpoch();
  } else {
    bool ok = false;
    // Digits alone are taken as milliseconds, so "2024" means about two seconds after the epoch,
    // not a year. Only text that is no integer is tried as ISO 8601, where a time without an
    // offset counts as local time.
    options.nowMs = nowText.toLongLong(&ok);
    if (!ok) {
      const QDateTime parsed = QDateTime::fromString(nowText, Qt::ISODateWithMs);
      if (!parsed.isValid()) {
        err << "devbackend: --now must be epoch milliseconds or an ISO 8601 time, got \"" << nowText << "\"\n";
        return 2;
      }
      options.nowMs = parsed.toMSecsSinceEpoch();
    }
  }

  options.agentPassword = optionOrEnv(parser, QStringLiteral("agent-password"), "DEVBACKEND_AGENT_PASSWORD");
  options.supervisorPassword =
      optionOrEnv(parser, QStringLiteral("supervisor-password"), "DEVBACKEND_SUPERVISOR_PASSWORD");
  // One password is enough to go on; the start-up message then reports the other operator as
  // disabled.
  if (options.agentPassword.isEmpty() && options.supervisorPassword.isEmpty()) {
    err << "devbackend: no operator password given; nobody could sign in.\n"
        << "  Pass --agent-password and/or --supervisor-password, or set DEVBACKEND_AGENT_PASSWORD / "
           "DEVBACKEND_SUPERVISOR_PASSWORD.\n";
    return 2;
  }

  devbackend::Server server;
  if (!server.listen(static_cast<quint16>(port))) {
    err << "devbackend: cannot listen on 127.0.0.1:" << port << ": " << server.errorString() << "\n";
    return 1;
  }
  // Pictures are addressed through the real origin, known only now that the port is.
  options.assetOrigin = server.origin().toString();
  devbackend::DemoData demo(options);
  server.setLogLimit(5000);
  server.installDemoRoutes(demo);

  // DEVBACKEND_REQUEST_COUNTS=<file>: the requests by kind are written there when it stops.
  const QString countsFile = qEnvironmentVariable("DEVBACKEND_REQUEST_COUNTS");
  RequestCounts counts;
  if (!countsFile.isEmpty())
    QObject::connect(&server, &devbackend::Server::requestReceived, &app,
                     [&counts](const devbackend::Request &request) { counts.add(request); });

  // The update server, when asked for.
  std::unique_ptr<devbackend::UpdateServer> updates;
  // Stays -1 unless a port is given. Since readInt() refuses negative input, -1 can't be typed,
  // and 0 still counts as asking for the update server.
  int updatePort = -1;
  if (!readInt(parser, QStringLiteral("update-port"), "DEVBACKEND_UPDATE_PORT", 0, &updatePort, err)) return 2;
  if (updatePort >= 0) {
    devbackend::UpdateServer::Options u;
    u.folder = optionOrEnv(parser, QStringLiteral("update-folder"), "DEVBACKEND_UPDATE_FOLDER");
    if (u.folder.isEmpty() || updatePort > 65535) {
      err << "devbackend: --update-port needs --update-folder and a port up to 65535\n";
      return 2;
    }
    u.port = static_cast<quint16>(updatePort);
    if (const QString v = optionOrEnv(parser, QStringLiteral("update-version"), "DEVBACKEND_UPDATE_VERSION");
        !v.isEmpty())
      u.version = v;
    u.force = parser.isSet(QStringLiteral("update-force"));
    u.wrongDigest = parser.isSet(QStringLiteral("update-wrong-digest"));
    if (const QString h = optionOrEnv(parser, QStringLiteral("update-certificate-host"),
                                      "DEVBACKEND_UPDATE_CERTIFICATE_HOST");
        !h.isEmpty())
      u.certificateHost = h;
    // The same mark again: 0 is a real setting, unpaced, so only -1 can mean keeping the default
    // of Options.
    int rate = -1;
    if (!readInt(parser, QStringLiteral("update-rate"), "DEVBACKEND_UPDATE_RATE", 0, &rate, err)) return 2;
    if (rate >= 0) u.bytesPerSecond = rate;
    updates = std::make_unique<devbackend::UpdateServer>(u);
    if (!updates->start()) {
      err << "devbackend: the update server did not start: " << updates->errorString() << "\n";
      return 1;
    }
    QObject::connect(updates.get(), &devbackend::UpdateServer::requested, &app,
                     [&err](const QString &path) { err << "  update server: GET " << path << Qt::endl; });
  }

  // Comes after all set-up that can fail, so until here a signal ends the process in the default
  // way.
  installStopSignals(app);
  // The one line written through out; messages go to err. A script can thus read the address from
  // standard output, including the port chosen for --port 0. Qt::endl flushes, without which the
  // line could sit in the buffer while the event loop runs.
  out << "devbackend listening on " << server.origin().toString() << Qt::endl;
  err << "  operators: agent01" << (options.agentPassword.isEmpty() ? " (no password: disabled)" : "")
      << ", supervisor01" << (options.supervisorPassword.isEmpty() ? " (no password: disabled)" : "") << "\n"
      << "  demo data: seed " << options.seed << ", " << options.accounts << " accounts x "
      << options.conversationsPerAccount << " conversations x " << options.messagesPerConversation << " messages\n"
      << "  WebSocket: " << server.wsUrl().toString() << Qt::endl;
  if (updates)
    err << "  updates: " << updates->url(QStringLiteral("/version.json")).toString() << " offers "
        << updates->packageName() << " (certificate " << updates->certificateFile() << ")" << Qt::endl;

  const int code = app.exec();
  // The lambda that feeds counts holds it by reference, and counts, declared after server, is
  // destroyed before it. Closing here comes ahead of both that and the writing of the totals.
  server.close();
  // A failed write is reported but leaves the exit code as it is.
  if (!countsFile.isEmpty() && !counts.write(countsFile)) err << "devbackend: cannot write " << countsFile << "\n";
  err << "devbackend stopped" << Qt::endl;
  return code;
}
