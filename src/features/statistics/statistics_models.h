#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/models/account.h"
#include "core/providers/keyed_list_model.h"
#include "features/statistics/statistics_charts.h"

// One row of the statistics panels: a status slice, a region or label bar, or a source of
// pending work. `fraction` is unclamped (a backend count may exceed the local base); the
// bar clamps it. Slices also carry their ring geometry.
struct StatisticsRow {
  QString key;
  QString label;
  qint64 value = 0;
  double fraction = 0;
  QString percentText;
  QString path;  // slices only
  double labelX = 0;
  double labelY = 0;
  bool operator==(const StatisticsRow &) const = default;
};

class StatisticsRowModel : public KeyedListModel<StatisticsRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("StatisticsRowModel belongs to the statistics screen's state")
  Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

 public:
  enum Role { KeyRole = Qt::UserRole + 1, LabelRole, ValueRole, FractionRole, PercentRole, PathRole, LabelXRole, LabelYRole };

  using KeyedListModel::KeyedListModel;
  int count() const { return int(rows().size()); }
  void setRows(const QList<StatisticsRow> &rows) {
    if (applyRows(rows)) emit countChanged();
  }
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 protected:
  QString keyOf(const StatisticsRow &row) const override { return row.key; }
  bool sameRow(const StatisticsRow &held, const StatisticsRow &incoming) const override { return held == incoming; }
};

// One tile of the priority list.
struct PriorityTile {
  QString accountId;
  int rank = 0;
  QString displayName;
  QString handle;      // "@" + TikTok id, else "@" + username
  QString status;      // as stored
  int statusKind = 0;  // 0 on, 1 off, 2 expired, 3 arrears, 4 ban, 5 another text, 6 empty
  qint64 unreadCount = 0;
  qint64 notificationCount = 0;
  bool dangerous = false;
  int typeKind = 2;  // 0 business, 1 personal, 2 standard
  QString followers;
  QString sent;
  QString videos;
  QString areaName;  // empty: unassigned
  int firstReason = -1;  // statistics_rules::PriorityReason, −1 none
  int secondReason = -1;
  bool operator==(const PriorityTile &) const = default;

  static PriorityTile of(const Account &account, int rank);
};

class PriorityAccountModel : public KeyedListModel<PriorityTile> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("PriorityAccountModel belongs to the statistics screen's state")
  Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

 public:
  enum Role {
    AccountIdRole = Qt::UserRole + 1,
    RankRole,
    DisplayNameRole,
    HandleRole,
    StatusRole,
    StatusKindRole,
    UnreadRole,
    NotificationRole,
    DangerousRole,
    TypeKindRole,
    FollowersRole,
    SentRole,
    VideosRole,
    AreaRole,
    FirstReasonRole,
    SecondReasonRole
  };

  using KeyedListModel::KeyedListModel;
  int count() const { return int(rows().size()); }
  void setRows(const QList<PriorityTile> &rows) {
    if (applyRows(rows)) emit countChanged();
  }
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 protected:
  QString keyOf(const PriorityTile &row) const override { return row.accountId; }
  bool sameRow(const PriorityTile &held, const PriorityTile &incoming) const override { return held == incoming; }
};

// A line chart of two series over the same points (the message trend: inbound and
// outbound; the monitor: CPU and memory). The state gives the values, the scale and the
// labels; the view gives the plot's size; the paths, the grid and the axis labels are
// computed here.
// A chart's change of values shown as a move over 150 ms, when its view animates: the chart
// says a move started and the view runs `progress` from 0 to 1 (shown = from + (to − from) ×
// progress). Without a view, or before anything was shown, the chart jumps.
class StatisticsTween : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A statistics chart's move belongs to its chart")
  Q_PROPERTY(bool animates READ animates WRITE setAnimates NOTIFY animatesChanged FINAL)
  Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged FINAL)

 public:
  using QObject::QObject;

  bool animates() const { return _animates; }
  void setAnimates(bool on);
  double progress() const { return _progress; }
  void setProgress(double progress);
  // A change of the values: a move from what is shown when the view animates and
  // something is shown (progress 0, transitionStarted follows), else a jump (progress 1).
  // True for a move.
  bool beginChange(bool somethingShown);

 signals:
  void animatesChanged();
  void progressChanged();
  // Emitted after the chart has taken the new values: the view restarts its animation.
  void transitionStarted();

 private:
  bool _animates = false;
  double _progress = 1;
};

class StatisticsLineChart : public StatisticsTween {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("StatisticsLineChart belongs to the statistics screen's state")
  Q_PROPERTY(double plotWidth READ plotWidth WRITE setPlotWidth NOTIFY geometryChanged FINAL)
  Q_PROPERTY(double plotHeight READ plotHeight WRITE setPlotHeight NOTIFY geometryChanged FINAL)
  Q_PROPERTY(int pointCount READ pointCount NOTIFY geometryChanged FINAL)
  Q_PROPERTY(QString firstLine READ firstLine NOTIFY geometryChanged FINAL)
  Q_PROPERTY(QString firstArea READ firstArea NOTIFY geometryChanged FINAL)
  Q_PROPERTY(QString secondLine READ secondLine NOTIFY geometryChanged FINAL)
  Q_PROPERTY(QString secondArea READ secondArea NOTIFY geometryChanged FINAL)
  Q_PROPERTY(QList<qreal> gridY READ gridY NOTIFY geometryChanged FINAL)
  Q_PROPERTY(QStringList gridLabels READ gridLabels NOTIFY geometryChanged FINAL)
  Q_PROPERTY(QList<qreal> bottomX READ bottomX NOTIFY geometryChanged FINAL)
  Q_PROPERTY(QStringList bottomLabels READ bottomLabels NOTIFY geometryChanged FINAL)

 public:
  enum class AxisFormat { Compact, Percent };

  explicit StatisticsLineChart(QObject *parent = nullptr);

  struct Data {
    QList<double> first;
    QList<double> second;
    QStringList pointLabels;  // bottom-axis and tooltip labels (may be empty)
    double yMax = 100;
    double step = 25;
    AxisFormat axis = AxisFormat::Percent;
    bool thinBottomLabels = true;
    bool operator==(const Data &) const = default;
  };
  void setData(const Data &data);
  const Data &data() const { return _data; }

  double plotWidth() const { return _width; }
  double plotHeight() const { return _height; }
  void setPlotWidth(double w);
  void setPlotHeight(double h);
  int pointCount() const { return int(std::max(_data.first.size(), _data.second.size())); }
  const QString &firstLine() const { return _firstLine; }
  const QString &firstArea() const { return _firstArea; }
  const QString &secondLine() const { return _secondLine; }
  const QString &secondArea() const { return _secondArea; }
  const QList<qreal> &gridY() const { return _gridY; }
  const QStringList &gridLabels() const { return _gridLabels; }
  const QList<qreal> &bottomX() const { return _bottomX; }
  const QStringList &bottomLabels() const { return _bottomLabels; }

  // The point nearest to pixel x within 10 px, or −1; and what the tooltip needs of it.
  Q_INVOKABLE int hitIndex(double px) const;
  Q_INVOKABLE double pointX(int index) const;
  Q_INVOKABLE double firstY(int index) const;
  Q_INVOKABLE double secondY(int index) const;
  Q_INVOKABLE qint64 firstValue(int index) const;
  Q_INVOKABLE qint64 secondValue(int index) const;
  Q_INVOKABLE QString pointLabel(int index) const;

  statistics_charts::Plot plot() const;

  // The values the lines stand at now (the targets once a move has ended).
  const QList<double> &shownFirst() const { return _shownFirst; }
  const QList<double> &shownSecond() const { return _shownSecond; }

 signals:
  void geometryChanged();

 private:
  void rebuild();

  Data _data;
  QList<double> _fromFirst, _fromSecond, _shownFirst, _shownSecond;
  double _width = 0;
  double _height = 0;
  QString _firstLine, _firstArea, _secondLine, _secondArea;
  QList<qreal> _gridY;
  QStringList _gridLabels;
  QList<qreal> _bottomX;
  QStringList _bottomLabels;
};
