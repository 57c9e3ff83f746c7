#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQmlParserStatus>

class QQmlEngine;

// The first message rows a window makes cost about twice what later ones do: the row's types
// are made ready in the engine on their first use (property caches, compiled bindings linked,
// the types of the parts each kind makes: the avatar, the delivery line and its icons, the
// notice card, the hearts, a link's card), and the first texts are laid out. In the frame that
// opened the first conversation that was some 15 ms of the frame's 30 to 40 ms.
//
// MessageRowsAhead, placed in a message list, makes one row of each common kind ahead of the
// first opening: one row a step, a step a frame apart, so that each step is a turn of the event
// loop of its own with the window's frames and input between them. The steps start once the
// chat text styles are warm (chat_text_warm_up, which it starts if nothing has), so a row's
// step opens no font. Then the list makes rows of its own ahead, a few a step, which wait in
// its reuse pool for the opening of a conversation longer than the one it shows (see
// MessageListPacing::beginAhead). Then one row of each less common state and part (the
// delivery line's other states, failures and appeals, the other notices, markers, quotes,
// shared videos, stickers): a conversation's first rows find each part's type ready and its
// icons and labels drawn. The rows are made from messages of its own, at the list's width,
// and drawn once in the list's window outside its area (their glyphs rasterised, their icons'
// pictures drawn), taking no input and with their parts' names cleared; each is let go at the
// next step: what stays is the engine's ready types and the window's glyph and picture caches.
// Once per engine: a second list of the same window makes none.
class MessageRowsAhead : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // The width the rows are laid out at (the list's); a width under 100 px takes 600 px.
  Q_PROPERTY(qreal rowWidth READ rowWidth WRITE setRowWidth NOTIFY rowWidthChanged FINAL)
  // The list: the rows are drawn once in its window.
  Q_PROPERTY(QQuickItem *host READ host WRITE setHost NOTIFY hostChanged FINAL)

 public:
  explicit MessageRowsAhead(QObject *parent = nullptr);

  qreal rowWidth() const { return _rowWidth; }
  void setRowWidth(qreal width);
  QQuickItem *host() const { return _host; }
  void setHost(QQuickItem *host);

  void classBegin() override {}
  void componentComplete() override;

  // How many rows a run makes, and how many the run of `engine` has made so far (for the tests
  // and the benchmarks).
  static int stepCount();
  static int stepsTaken(const QQmlEngine *engine);
  // The same for the steps in which the list makes its own rows ahead (after the others); a
  // run that found the list unable to make them ends with fewer.
  static int poolStepCount();
  static int poolStepsTaken(const QQmlEngine *engine);
  // Whether the run of `engine` has ended.
  static bool done(const QQmlEngine *engine);

 signals:
  void rowWidthChanged();
  void hostChanged();

 private:
  qreal _rowWidth = 0;
  QPointer<QQuickItem> _host;
};
