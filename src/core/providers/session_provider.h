#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QSet>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/session.h"
#include "core/providers/session_list_model.h"

class SessionService;
class WindowRuntime;

// The window's session list: the operator's managed accounts read as sessions, loaded only
// when the session list screen asks (on opening and on its refresh), never following the
// account store's realtime changes. It keeps the filters and the search, the filtered list
// (a list model for QML, pinned first, then by id) and the filter sheet's counts over all
// sessions. A pin change is local: it lives in this list until the next load takes the
// flag from the reply again.
//
// A failed load keeps the sessions it had and holds the failure's text in `error`; a pin
// change the service refuses is put back and the failure passed on. Every change of a
// field notifies `changed`.
class SessionProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("SessionProvider belongs to the window root")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
  Q_PROPERTY(QString error READ errorText NOTIFY changed FINAL)
  Q_PROPERTY(bool hasError READ hasError NOTIFY changed FINAL)
  Q_PROPERTY(QString filterType READ filterType NOTIFY changed FINAL)
  Q_PROPERTY(QString statusFilter READ statusFilterText NOTIFY changed FINAL)
  Q_PROPERTY(QString accountTypeFilter READ accountTypeFilter NOTIFY changed FINAL)
  Q_PROPERTY(QString searchText READ searchText NOTIFY changed FINAL)
  Q_PROPERTY(bool hasActiveFilter READ hasActiveFilter NOTIFY changed FINAL)
  Q_PROPERTY(int activeFilterCount READ activeFilterCount NOTIFY changed FINAL)
  Q_PROPERTY(int sessionCount READ sessionCount NOTIFY changed FINAL)
  Q_PROPERTY(int loggedSessionsCount READ loggedSessionsCount NOTIFY changed FINAL)
  Q_PROPERTY(int unloggedSessionsCount READ unloggedSessionsCount NOTIFY changed FINAL)
  Q_PROPERTY(int openedSessionsCount READ openedSessionsCount NOTIFY changed FINAL)
  Q_PROPERTY(int ordinaryCount READ ordinaryCount NOTIFY changed FINAL)
  Q_PROPERTY(int businessCount READ businessCount NOTIFY changed FINAL)
  Q_PROPERTY(SessionListModel *filteredSessions READ filteredModel CONSTANT FINAL)

 public:
  explicit SessionProvider(WindowRuntime &runtime);
  ~SessionProvider() override;

  const QList<Session> &sessions() const { return _sessions; }
  bool isLoading() const { return _isLoading; }
  const std::optional<QString> &error() const { return _error; }
  QString errorText() const { return _error.value_or(QString()); }
  bool hasError() const { return _error.has_value(); }
  const QString &filterType() const { return _filters.filterType; }
  const std::optional<QString> &statusFilter() const { return _filters.statusFilter; }
  QString statusFilterText() const { return _filters.statusFilter.value_or(QString()); }
  const QString &accountTypeFilter() const { return _filters.accountTypeFilter; }
  const QString &searchText() const { return _filters.searchText; }
  bool hasActiveFilter() const { return session_rules::hasActiveFilter(_filters); }
  int activeFilterCount() const { return session_rules::activeFilterCount(_filters); }
  int sessionCount() const { return _counts.total; }
  int loggedSessionsCount() const { return _counts.logged; }
  int unloggedSessionsCount() const { return _counts.unlogged; }
  int openedSessionsCount() const { return int(_openedSessionIds.size()); }
  int ordinaryCount() const { return _counts.ordinary; }
  int businessCount() const { return _counts.business; }
  const session_rules::Counts &counts() const { return _counts; }
  // The entry of the status counts (on, off, expired, arrears, ban); 0 for another key.
  Q_INVOKABLE int statusCount(const QString &status) const { return _counts.status(status); }
  // The filtered sessions as a new list (the model holds the same rows).
  QList<Session> filteredSessions() const;
  SessionListModel *filteredModel() { return &_model; }

  // Loads the sessions; completes when done, never fails (see error()).
  QCoro::Task<void> fetchSessions();
  QCoro::Task<void> refreshSessions();
  // Flips the pin of the first session with that id at once, then asks the service; a
  // refusal puts the previous record back and is passed on. An unknown id does nothing.
  QCoro::Task<void> togglePin(qint64 sessionId);

  // QML: the same loads, started without waiting.
  Q_INVOKABLE void fetch();
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void clearFilters();
  Q_INVOKABLE void updateSearchText(const QString &text);
  Q_INVOKABLE void updateAccountTypeFilter(const QString &value);
  // An empty text clears the status filter (statuses are never empty).
  Q_INVOKABLE void updateStatusFilter(const QString &value);
  void updateStatusFilter(std::optional<QString> value);
  Q_INVOKABLE void updateFilterType(const QString &value);

  // How many times the filtered list was computed (for tests and benchmarks).
  int filterRuns() const { return _filterRuns; }

 signals:
  void changed();

 private:
  // The filtered list after a change of the sessions or the filters; the counts only after
  // a change of the sessions.
  void applySessions();
  void applyFilters();
  // After a change of a session's place in the list (a pin): the list order again.
  void reorder();

  std::unique_ptr<SessionService> _ownService;  // unless the window provides one
  SessionService &_service;
  QList<Session> _sessions;
  // The same sessions as the rows the model shares (position for position): a filter
  // change hands the model pointers, not copies.
  QList<SessionRow> _rows;
  bool _isLoading = false;
  std::optional<QString> _error;
  session_rules::Filters _filters;
  QSet<qint64> _openedSessionIds;  // nothing opens a session yet: stays empty
  session_rules::Counts _counts;
  // The positions of _sessions in list order, computed once per change of the sessions.
  QList<qsizetype> _order;
  // The positions the model shows and the filters that chose them, while valid (no change
  // of the sessions since): a search that narrows them looks only at these, and a result
  // equal to them leaves the model alone.
  QList<qsizetype> _shown;
  session_rules::Filters _shownFilters;
  bool _shownValid = false;
  SessionListModel _model;
  int _filterRuns = 0;
};
