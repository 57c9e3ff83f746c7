#include "bubble_outline.h"

#include <algorithm>

namespace {
// Seventeen significant digits: every double reads back as itself.
QString num(qreal v) { return QString::number(v, 'g', 17); }
}  // namespace

void BubbleOutline::set(qreal &field, qreal v) {
  if (field == v) return;
  field = v;
  _stale = true;
  emit pathChanged();
}

QString BubbleOutline::path() const {
  if (_stale) {
    _path = pathData(_width, _height, _topLeft, _topRight, _bottomRight, _bottomLeft, _inset);
    _stale = false;
  }
  return _path;
}

QString BubbleOutline::pathData(qreal w, qreal h, qreal tl, qreal tr, qreal br, qreal bl, qreal i) {
  // A corner's radius: at most half the box either way, and never 0 (an arc of no radius is
  // no arc).
  const auto r = [w, h](qreal v) { return std::max<qreal>(0.01, std::min({v, w / 2, h / 2})); };
  const qreal rtl = r(tl), rtr = r(tr), rbr = r(br), rbl = r(bl);
  QString d;
  d.reserve(320);
  const auto line = [&d](qreal x, qreal y) { d += QLatin1String(" L ") + num(x) + QLatin1Char(' ') + num(y); };
  const auto arc = [&d](qreal radius, qreal x, qreal y) {
    d += QLatin1String(" A ") + num(radius) + QLatin1Char(' ') + num(radius) + QLatin1String(" 0 0 1 ") + num(x) +
         QLatin1Char(' ') + num(y);
  };
  d += QLatin1String("M ") + num(rtl) + QLatin1Char(' ') + num(i);
  line(w - rtr, i);
  arc(rtr, w - i, rtr);
  line(w - i, h - rbr);
  arc(rbr, w - rbr, h - i);
  line(rbl, h - i);
  arc(rbl, i, h - rbl);
  line(i, rtl);
  arc(rtl, rtl, i);
  return d;
}
