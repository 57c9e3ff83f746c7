#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>

// What the loading placeholders ask of C++: whether the window system wants animations
// disabled (the sweep then stands still), and the geometry rules of skeleton_geometry.h.
class SkeletonSupport : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(bool animationsDisabled READ animationsDisabled NOTIFY changed)

 public:
  using QObject::QObject;
  void classBegin() override {}
  void componentComplete() override;
  bool animationsDisabled() const { return _disabled; }

  Q_INVOKABLE double fillAlpha(bool dark) const;
  Q_INVOKABLE double sweepBaseAlpha(bool dark) const;
  Q_INVOKABLE double sweepHighlightAlpha(bool dark) const;
  Q_INVOKABLE double stripCardWidth(double available) const;
  // {outgoing, mainWidth, secondWidth} of chat placeholder row `row`.
  Q_INVOKABLE QVariantMap bubbleRow(int row, double available) const;
  // {columns, tileWidth, tileHeight, compactTiles} of a dashboard grid.
  Q_INVOKABLE QVariantMap dashboardGrid(double width) const;
  Q_INVOKABLE bool dashboardChartsSideBySide(double width) const;
  // {narrow, radius, bodyGap, titleWidth} of a titled panel `width` wide.
  Q_INVOKABLE QVariantMap panelFrame(double width, double breakpoint, double titleWidthFactor) const;
  Q_INVOKABLE int statsSummaryColumns(double width) const;
  Q_INVOKABLE double statsSummaryCardWidth(double width) const;
  Q_INVOKABLE double statsHeroSideCardWidth(double width) const;
  Q_INVOKABLE bool statsOverviewSideBySide(double width) const;
  // {figure, bar} widths of the profile analysis body.
  Q_INVOKABLE QVariantMap statsProfileWidths(double width) const;
  Q_INVOKABLE double statsPriorityTileWidth(double width) const;

 signals:
  void changed();

 private:
  bool _disabled = false;
};
