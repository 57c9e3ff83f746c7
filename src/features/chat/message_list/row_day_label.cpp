/*
 * Turns a row number, a starts-a-day flag and a scroll state into a label; each setter stores its
 * value and ends in refresh(), so they may come in any order.
 */
#include "features/chat/message_list/row_day_label.h"

#include "features/chat/message_list/message_list_scroll_state.h"

RowDayLabel::RowDayLabel(QObject *parent) : QObject(parent) {}

void RowDayLabel::setScroll(MessageListScrollState *scroll) {
  if (scroll == _scroll) return;
  // Otherwise the former state's dayRevisionChanged would still call refresh() here.
  disconnect(_revision);
  _scroll = scroll;
  if (scroll) _revision = connect(scroll, &MessageListScrollState::dayRevisionChanged, this, &RowDayLabel::refresh);
  emit scrollChanged();
  refresh();
}

void RowDayLabel::setListRow(int row) {
  if (row == _row) return;
  _row = row;
  emit listRowChanged();
  refresh();
}

void RowDayLabel::setStartsDay(bool startsDay) {
  if (startsDay == _startsDay) return;
  _startsDay = startsDay;
  emit startsDayChanged();
  refresh();
}

void RowDayLabel::refresh() {
  // Row -1, the initial value, or a destroyed scroll state (QPointer reads null) gives an empty
  // label.
  const QString label = _startsDay && _scroll && _row >= 0 ? _scroll->daySeparatorLabel(_row) : QString();
  if (label == _label) return;
  _label = label;
  emit labelChanged();
}
