#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

class MessageListScrollState;

// The day label one row of the message list shows above its message: the scroll state's
// daySeparatorLabel for the row, asked again when the row is handed another one, when it
// comes to start a day or stops, and when the state's day labels move (dayRevision). Only a
// row that starts a day asks at all; the label is told only when it changed, so a reused row
// handed a row of the same day rebinds nothing.
class RowDayLabel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(MessageListScrollState *scroll READ scroll WRITE setScroll NOTIFY scrollChanged FINAL)
  Q_PROPERTY(int listRow READ listRow WRITE setListRow NOTIFY listRowChanged FINAL)
  Q_PROPERTY(bool startsDay READ startsDay WRITE setStartsDay NOTIFY startsDayChanged FINAL)
  Q_PROPERTY(QString label READ label NOTIFY labelChanged FINAL)

 public:
  explicit RowDayLabel(QObject *parent = nullptr);

  MessageListScrollState *scroll() const { return _scroll; }
  void setScroll(MessageListScrollState *scroll);
  int listRow() const { return _row; }
  void setListRow(int row);
  bool startsDay() const { return _startsDay; }
  void setStartsDay(bool startsDay);
  QString label() const { return _label; }

 signals:
  void scrollChanged();
  void listRowChanged();
  void startsDayChanged();
  void labelChanged();

 private:
  void refresh();

  QPointer<MessageListScrollState> _scroll;
  QMetaObject::Connection _revision;
  int _row = -1;
  bool _startsDay = false;
  QString _label;
};
