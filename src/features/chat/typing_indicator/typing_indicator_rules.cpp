/*
 * Hands QML the typing row's layout for a width as a map, leaving the calculation itself to
 * message_row::typingLayout.
 */
#include "features/chat/typing_indicator/typing_indicator_rules.h"

#include "features/chat/message_rows/message_row_rules.h"

QVariantMap TypingIndicatorRules::layout(double width) const {
  const message_row::TypingLayout l = message_row::typingLayout(width);
  return {{QStringLiteral("wide"), l.wide},
          {QStringLiteral("bubbleMaxWidth"), l.bubbleMaxWidth},
          {QStringLiteral("inset"), l.inset}};
}
