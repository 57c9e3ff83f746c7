#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class QSslServer;
class QSslSocket;
class QTimer;

namespace devbackend {

// The stand-in of the update server: HTTPS on 127.0.0.1 with a certificate of its own, made
// with `openssl` when it starts, serving `/version.json` and the installer package it offers.
//
// Everything lies in one folder: `cert.pem` (the certificate the workstation must trust:
// the run build names it in RAVOVOD_UPDATE_CA_FILE), its key, the package and
// `package-ran.log`. The package is a small shell script that installs nothing: it appends
// one line to `package-ran.log` with the time, its arguments and the id of the process that
// ran it, so that a walk through the update can see the hand-off happen after the
// workstation ended. A filler after its end makes it large enough for the download to show
// progress; it is sent at `bytesPerSecond`.
class UpdateServer : public QObject {
  Q_OBJECT
 public:
  struct Options {
    QString folder;                              // made mode 0700 when missing
    quint16 port = 0;                            // 0: any free port
    QString version = QStringLiteral("99.0.0");  // the version offered
    bool force = false;
    qint64 packageBytes = 6 * 1024 * 1024;                  // the package's size, filler included
    qint64 bytesPerSecond = 2 * 1024 * 1024;                // 0: as fast as the socket takes it
    bool wrongDigest = false;                               // version.json names a digest the package lacks
    QString certificateHost = QStringLiteral("127.0.0.1");  // the name the certificate is for
  };

  explicit UpdateServer(Options options, QObject *parent = nullptr);
  ~UpdateServer() override;

  // Makes the certificate and the package, then listens; false (errorString) on failure.
  bool start();
  QString errorString() const { return _error; }
  quint16 port() const;
  QUrl url(const QString &path) const;
  QString certificateFile() const;
  QString ranLogFile() const;
  QString packageName() const;
  const QByteArray &versionJson() const { return _versionJson; }
  QStringList requestedPaths() const { return _paths; }

 signals:
  void requested(const QString &path);

 private:
  bool makeCertificate();
  bool makePackage();
  void onConnection();
  void onReadable(QSslSocket *socket);
  void sendSome(QSslSocket *socket);

  Options _options;
  std::unique_ptr<QSslServer> _server;
  QSslCertificate _certificate;
  QByteArray _package;
  QByteArray _versionJson;
  QHash<QSslSocket *, QByteArray> _buffers;
  QHash<QSslSocket *, qint64> _sent;  // package bytes sent on a socket that streams it
  QTimer *_pace = nullptr;
  QStringList _paths;
  QString _error;
};

}  // namespace devbackend
