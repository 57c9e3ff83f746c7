#pragma once

#include <QObject>
#include <QString>

class WindowRuntime;

// The route observer registered on the window shell's navigator: it follows page changes
// so that screens may subscribe to being covered or uncovered. One per window.
class AppRouteObserver : public QObject {
  Q_OBJECT
 public:
  explicit AppRouteObserver(WindowRuntime &runtime);

  void didReplace(const QString &from, const QString &to);
  const QString &currentRoute() const { return _current; }

 signals:
  void routeChanged(const QString &from, const QString &to);

 private:
  QString _current;
};
