/*
 * Translates the shared reorder rule's decision on a drop into a map that QML can read. The rule
 * itself lives in account_display; decide only names the outcome, logs it and passes on the
 * adjusted positions, and it moves nothing.
 */
#include "features/accounts/optimized_account_list/account_list_reorder.h"

#include "core/utils/account_display.h"
#include "core/utils/logging.h"

QVariantMap AccountListReorder::decide(int oldIndex, int newIndex, int pinnedCount) const {
  const account_display::ReorderDecision d = account_display::adjustReorder(oldIndex, newIndex, pinnedCount);
  QString kind;
  switch (d.kind) {
    case account_display::ReorderDecision::Ignore:
      kind = QStringLiteral("ignore");
      break;
    case account_display::ReorderDecision::RefusePinnedArea:
      kind = QStringLiteral("refusePinnedArea");
      break;
    case account_display::ReorderDecision::RefusePinnedDrag:
      kind = QStringLiteral("refusePinnedDrag");
      break;
    case account_display::ReorderDecision::Accept:
      kind = QStringLiteral("accept");
      break;
  }
  // Logs the reported indices before the arrow and the adjusted ones after the outcome, so that a
  // shift is traceable.
  qCDebug(lcAccounts).noquote() << QStringLiteral("列表拖动: %1 -> %2 (顶置 %3) => %4 %5 -> %6")
                                       .arg(oldIndex)
                                       .arg(newIndex)
                                       .arg(pinnedCount)
                                       .arg(kind)
                                       .arg(d.oldIndex)
                                       .arg(d.newIndex);
  // All four keys are present for every outcome, so a caller must look at kind before using the
  // positions.
  return {{QStringLiteral("kind"), kind},
          {QStringLiteral("oldIndex"), d.oldIndex},
          {QStringLiteral("newIndex"), d.newIndex},
          {QStringLiteral("warning"), d.warning()}};
}
