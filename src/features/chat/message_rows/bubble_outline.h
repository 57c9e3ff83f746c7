#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

// The outline of a chat bubble (BubbleShape) as SVG path data for one PathSvg: a box of
// `width` × `height` whose four corners have radii of their own (each at most half the
// box's width and height, and never 0), traced `inset` in from the box's edges (half the
// border, so the border lies inside the box). Clockwise from the end of the top-left
// corner: the top edge, each corner an arc, the left edge last, as four PathLine and four
// PathArc elements would trace it. The numbers are written so that they read back as the
// same doubles, so the path is the one those elements make.
//
// One object and no script where a row used eight path elements, each with bindings that
// called a script function: a list reuses its rows, and every new size ran them all.
class BubbleOutline : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY pathChanged FINAL)
  Q_PROPERTY(qreal height READ height WRITE setHeight NOTIFY pathChanged FINAL)
  Q_PROPERTY(qreal topLeft READ topLeft WRITE setTopLeft NOTIFY pathChanged FINAL)
  Q_PROPERTY(qreal topRight READ topRight WRITE setTopRight NOTIFY pathChanged FINAL)
  Q_PROPERTY(qreal bottomRight READ bottomRight WRITE setBottomRight NOTIFY pathChanged FINAL)
  Q_PROPERTY(qreal bottomLeft READ bottomLeft WRITE setBottomLeft NOTIFY pathChanged FINAL)
  Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY pathChanged FINAL)
  Q_PROPERTY(QString path READ path NOTIFY pathChanged FINAL)

 public:
  explicit BubbleOutline(QObject *parent = nullptr) : QObject(parent) {}

  qreal width() const { return _width; }
  void setWidth(qreal v) { set(_width, v); }
  qreal height() const { return _height; }
  void setHeight(qreal v) { set(_height, v); }
  qreal topLeft() const { return _topLeft; }
  void setTopLeft(qreal v) { set(_topLeft, v); }
  qreal topRight() const { return _topRight; }
  void setTopRight(qreal v) { set(_topRight, v); }
  qreal bottomRight() const { return _bottomRight; }
  void setBottomRight(qreal v) { set(_bottomRight, v); }
  qreal bottomLeft() const { return _bottomLeft; }
  void setBottomLeft(qreal v) { set(_bottomLeft, v); }
  qreal inset() const { return _inset; }
  void setInset(qreal v) { set(_inset, v); }

  // Made when asked for after a change (a row's bindings set several values in a row).
  QString path() const;

  // The path data for a box of `w` × `h` with corner radii `tl`, `tr`, `br`, `bl`, traced `i`
  // in from its edges.
  static QString pathData(qreal w, qreal h, qreal tl, qreal tr, qreal br, qreal bl, qreal i);

 signals:
  void pathChanged();

 private:
  void set(qreal &field, qreal v);

  qreal _width = 0;
  qreal _height = 0;
  qreal _topLeft = 20;
  qreal _topRight = 20;
  qreal _bottomRight = 20;
  qreal _bottomLeft = 20;
  qreal _inset = 0;
  mutable QString _path;
  mutable bool _stale = true;
};
