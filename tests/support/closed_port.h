#pragma once

#include <QHostAddress>
#include <QTcpServer>

// A loopback port that nothing listens on (taken and released at once): a connection to it
// is refused.
inline quint16 closedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  const quint16 port = server.serverPort();
  server.close();
  return port;
}
