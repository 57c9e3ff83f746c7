#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class WindowRuntime;

// The session list's state: the selected filter and the search text.
class SessionProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("SessionProvider belongs to the window root")
  Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)

 public:
  explicit SessionProvider(WindowRuntime &runtime);

  const QString &filter() const { return _filter; }
  void setFilter(const QString &filter);
  const QString &searchText() const { return _searchText; }
  void setSearchText(const QString &text);

 signals:
  void changed();

 private:
  QString _filter = QStringLiteral("all");
  QString _searchText;
};
