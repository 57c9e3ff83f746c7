/*
 * Prepares statistics for QML: list models that answer by role, and a line chart that holds
 * finished paths, grid lines and labels. In the chart, new data, a new size and each progress step
 * all lead to rebuild, which works out the values shown at that moment, turns them into geometry
 * through statistics_charts and emits geometryChanged. StatisticsTween supplies the progress, and
 * beginChange has to reset it before rebuild runs, so that a move starts from the lines as they
 * stand.
 */
#include "features/statistics/statistics_models.h"

#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "features/statistics/statistics_rules.h"

namespace rules = statistics_rules;
namespace charts = statistics_charts;

// ---- rows -----------------------------------------------------------------------------

QVariant StatisticsRowModel::data(const QModelIndex &index, int role) const {
  // A row past the end gives an empty QVariant, as does a role the switch does not list.
  if (!index.isValid() || index.row() >= rows().size()) return {};
  const StatisticsRow &r = at(index.row());
  switch (role) {
    case KeyRole:
      return r.key;
    case LabelRole:
      return r.label;
    case ValueRole:
      return r.value;
    case FractionRole:
      return r.fraction;
    case PercentRole:
      return r.percentText;
    case PathRole:
      return r.path;
    case LabelXRole:
      return r.labelX;
    case LabelYRole:
      return r.labelY;
  }
  return {};
}

// Delegates bind to these names at run time, so renaming one breaks them without a compile error.
QHash<int, QByteArray> StatisticsRowModel::roleNames() const {
  return {{KeyRole, "rowKey"},         {LabelRole, "label"}, {ValueRole, "value"},   {FractionRole, "fraction"},
          {PercentRole, "percentText"}, {PathRole, "path"},   {LabelXRole, "labelX"}, {LabelYRole, "labelY"}};
}

// ---- priority tiles -------------------------------------------------------------------

PriorityTile PriorityTile::of(const Account &a, int rank) {
  // Everything a tile shows is worked out here once; the model's data() then only hands out
  // fields.
  PriorityTile t;
  t.accountId = a.id;
  t.rank = rank;
  t.displayName = a.displayName();
  // Without a tiktokId the username takes its place, with the same "@" in front.
  t.handle = QLatin1Char('@') + (a.tiktokId.isEmpty() ? a.username : a.tiktokId);
  t.status = a.status;
  // 0 to 4 are the known states, 5 is a text that is not listed and 6 an empty one. The raw text
  // stays in t.status, so case 5 can still be told apart.
  if (a.status == QLatin1String("on"))
    t.statusKind = 0;
  else if (a.status == QLatin1String("off"))
    t.statusKind = 1;
  else if (a.status == QLatin1String("expired"))
    t.statusKind = 2;
  else if (a.status == QLatin1String("arrears"))
    t.statusKind = 3;
  else if (a.status == QLatin1String("ban"))
    t.statusKind = 4;
  else
    t.statusKind = a.status.isEmpty() ? 6 : 5;
  t.unreadCount = a.unreadCount;
  t.notificationCount = a.notificationCount;
  t.dangerous = a.isDangerous;
  // 0 is business, 1 personal, and 2 anything else, an empty type included.
  t.typeKind = a.type == QLatin1String("business") ? 0 : a.type == QLatin1String("personal") ? 1 : 2;
  t.followers = rules::formatCompactValue(a.followerCount);
  t.sent = rules::formatCompactValue(a.sentMessageCount);
  t.videos = rules::formatCompactValue(a.videoCount);
  // Blanks alone count as no area; any other name is kept untrimmed.
  t.areaName = a.areaName.trimmed().isEmpty() ? QString() : a.areaName;
  // Only the first two reasons are kept, in the order priorityReasons returns them; -1 marks an
  // absent one.
  const QList<rules::PriorityReason> reasons = rules::priorityReasons(a);
  t.firstReason = reasons.size() > 0 ? int(reasons.at(0)) : -1;
  t.secondReason = reasons.size() > 1 ? int(reasons.at(1)) : -1;
  return t;
}

QVariant PriorityAccountModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rows().size()) return {};
  const PriorityTile &t = at(index.row());
  switch (role) {
    case AccountIdRole:
      return t.accountId;
    case RankRole:
      return t.rank;
    case DisplayNameRole:
      return t.displayName;
    case HandleRole:
      return t.handle;
    case StatusRole:
      return t.status;
    case StatusKindRole:
      return t.statusKind;
    case UnreadRole:
      return t.unreadCount;
    case NotificationRole:
      return t.notificationCount;
    case DangerousRole:
      return t.dangerous;
    case TypeKindRole:
      return t.typeKind;
    case FollowersRole:
      return t.followers;
    case SentRole:
      return t.sent;
    case VideosRole:
      return t.videos;
    case AreaRole:
      return t.areaName;
    case FirstReasonRole:
      return t.firstReason;
    case SecondReasonRole:
      return t.secondReason;
  }
  return {};
}

QHash<int, QByteArray> PriorityAccountModel::roleNames() const {
  return {{AccountIdRole, "accountId"},
          {RankRole, "rank"},
          {DisplayNameRole, "displayName"},
          {HandleRole, "handle"},
          {StatusRole, "status"},
          {StatusKindRole, "statusKind"},
          {UnreadRole, "unreadCount"},
          {NotificationRole, "notificationCount"},
          {DangerousRole, "dangerous"},
          {TypeKindRole, "typeKind"},
          {FollowersRole, "followers"},
          {SentRole, "sent"},
          {VideosRole, "videos"},
          {AreaRole, "areaName"},
          {FirstReasonRole, "firstReason"},
          {SecondReasonRole, "secondReason"}};
}

// ---- chart moves ----------------------------------------------------------------------

void StatisticsTween::setAnimates(bool on) {
  if (on == _animates) return;
  _animates = on;
  // Switching off in the middle of a move jumps to its end, so the chart is not left between two
  // data sets.
  if (!on) setProgress(1);
  emit animatesChanged();
}

void StatisticsTween::setProgress(double progress) {
  // Clamping before the comparison means that 1.2 at a progress of 1 is no change and emits
  // nothing.
  progress = std::clamp(progress, 0.0, 1.0);
  if (progress == _progress) return;
  _progress = progress;
  emit progressChanged();
}

// Starts at 0 only when animation is on and there is something to move from; otherwise the new
// values show at once. The result tells the caller whether to announce a move.
bool StatisticsTween::beginChange(bool somethingShown) {
  const bool move = _animates && somethingShown;
  // Quietly: the chart recomputes once with the new values and this progress.
  const QSignalBlocker quiet(this);
  setProgress(move ? 0.0 : 1.0);
  return move;
}

// ---- line chart -----------------------------------------------------------------------

StatisticsLineChart::StatisticsLineChart(QObject *parent) : StatisticsTween(parent) {
  // Every progress step redraws the chart through this connection, which is the signal beginChange
  // has to block.
  connect(this, &StatisticsTween::progressChanged, this, &StatisticsLineChart::rebuild);
}

void StatisticsLineChart::setData(const Data &data) {
  // Equal data return early, so a running move goes on undisturbed.
  if (data == _data) return;
  // A move starts where the lines stand now, also in the middle of another move.
  const bool move = beginChange(!_shownFirst.isEmpty() || !_shownSecond.isEmpty());
  // Copied before rebuild, which overwrites the shown lists.
  _fromFirst = move ? _shownFirst : QList<double>{};
  _fromSecond = move ? _shownSecond : QList<double>{};
  _data = data;
  rebuild();
  // Emitted last, so a listener that starts the animation finds the geometry for progress 0
  // already in place.
  if (move) emit transitionStarted();
}

void StatisticsLineChart::setPlotWidth(double w) {
  if (w == _width) return;
  _width = w;
  rebuild();
}

void StatisticsLineChart::setPlotHeight(double h) {
  if (h == _height) return;
  _height = h;
  rebuild();
}

// Sizes below zero are taken as 0. With a single point xMax is 0, which makes map centre it.
charts::Plot StatisticsLineChart::plot() const {
  const int n = pointCount();
  return {std::max(_width, 0.0), std::max(_height, 0.0), n > 1 ? double(n - 1) : 0.0, _data.yMax};
}

void StatisticsLineChart::rebuild() {
  const charts::Plot p = plot();
  // Right after beginChange the progress is 0 and the old values are drawn again. From 1 on the
  // data are taken directly, without the rounding of an interpolation.
  _shownFirst = progress() < 1 ? charts::tween(_fromFirst, _data.first, progress()) : _data.first;
  _shownSecond = progress() < 1 ? charts::tween(_fromSecond, _data.second, progress()) : _data.second;
  _firstLine = charts::linePath(_shownFirst, p);
  _firstArea = charts::areaPath(_shownFirst, p);
  _secondLine = charts::linePath(_shownSecond, p);
  _secondArea = charts::areaPath(_shownSecond, p);
  _gridY.clear();
  _gridLabels.clear();
  // The axis does not take part in the move: grid and labels jump to the new scale at once, and
  // the old values are drawn on that scale too.
  for (double v : charts::axisTicks(_data.yMax, _data.step)) {
    _gridY.append(p.map(0, v).y());
    // Percent labels drop the fraction, so 62.5 reads "62%"; other axes round and use the compact
    // form.
    _gridLabels.append(_data.axis == AxisFormat::Percent
                           ? QString::number(qint64(std::trunc(v))) + QLatin1Char('%')
                           : rules::formatCompactValue(rules::roundHalfAway(v)));
  }
  _bottomX.clear();
  _bottomLabels.clear();
  const int n = pointCount();
  // The labels may be fewer than the points, so both bounds are checked. Positions and texts are
  // appended in pairs and keep the same indexes.
  for (int i = 0; i < n && i < _data.pointLabels.size(); ++i) {
    if (_data.thinBottomLabels && !charts::showsBottomLabel(i, n)) continue;
    _bottomX.append(p.map(i, 0).x());
    _bottomLabels.append(_data.pointLabels.at(i));
  }
  emit geometryChanged();
}

// Uses the same plot as rebuild, so the pointer is matched against the points as drawn.
int StatisticsLineChart::hitIndex(double px) const { return charts::hitIndex(px, pointCount(), plot()); }

double StatisticsLineChart::pointX(int index) const { return plot().map(index, 0).x(); }

// Read from the target data, not the shown values, so during a move this is where the point will
// end. An index out of range gives 0.
double StatisticsLineChart::firstY(int index) const {
  return index >= 0 && index < _data.first.size() ? plot().map(index, _data.first.at(index)).y() : 0;
}

double StatisticsLineChart::secondY(int index) const {
  return index >= 0 && index < _data.second.size() ? plot().map(index, _data.second.at(index)).y() : 0;
}

// Like firstY this reports the target, rounded to a whole number, so no in-between value appears
// during a move.
qint64 StatisticsLineChart::firstValue(int index) const {
  return index >= 0 && index < _data.first.size() ? rules::roundHalfAway(_data.first.at(index)) : 0;
}

qint64 StatisticsLineChart::secondValue(int index) const {
  return index >= 0 && index < _data.second.size() ? rules::roundHalfAway(_data.second.at(index)) : 0;
}

// Checked against the label list itself, which may be shorter than the data.
QString StatisticsLineChart::pointLabel(int index) const {
  return index >= 0 && index < _data.pointLabels.size() ? _data.pointLabels.at(index) : QString();
}
