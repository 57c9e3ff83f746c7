/*
 * Maps a contact card's status kind and sales stage to the words and the icon name of its badge.
 * Texts are looked up on each call, so a caller that asks again after a language switch gets the
 * new language.
 */
#include "widgets/contact_card_status_badge/contact_card_badge_rules.h"

#include <QCoreApplication>

namespace {
// Gives the free functions below a static tr() in the context ContactCardStatusBadge. Changing
// that name would detach the texts from their translations.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(ContactCardStatusBadge)
};
}  // namespace

namespace contact_card_badge {

QString stageLabel(const QString &stage) {
  const QString s = stage.trimmed();
  if (s == u"new") return Text::tr("新线索");
  if (s == u"engaged") return Text::tr("已接触");
  if (s == u"negotiating") return Text::tr("洽谈中");
  if (s == u"converted") return Text::tr("已转化");
  if (s == u"repeat") return Text::tr("复购");
  if (s == u"dormant") return Text::tr("沉睡");
  if (s == u"blocked") return Text::tr("阻断");
  return Text::tr("已建档");
}

QString tooltip(ContactCardStatusWatch::Kind kind, const QString &stage) {
  switch (kind) {
    case ContactCardStatusWatch::Loading:
      return Text::tr("名片状态同步中");
    case ContactCardStatusWatch::Ready:
      // A ready card without a stage is answered here, because stageLabel() would give its
      // fallback label and the tooltip would claim a stage. icon() makes the same test, so picture
      // and words agree.
      if (stage.trimmed().isEmpty()) return Text::tr("名片已建档");
      return Text::tr("名片已建档，当前阶段：%1").arg(stageLabel(stage));
    case ContactCardStatusWatch::Empty:
      return Text::tr("该会话尚未创建名片");
    case ContactCardStatusWatch::Restricted:
      return Text::tr("当前客服无查看名片权限");
    case ContactCardStatusWatch::Error:
      return Text::tr("名片状态加载失败，稍后会自动重试");
  }
  // Reached only by a value outside the listed kinds. With no default case, a compiler can point
  // out a kind that was added but not handled.
  return {};
}

QString icon(ContactCardStatusWatch::Kind kind, const QString &stage) {
  switch (kind) {
    case ContactCardStatusWatch::Loading:
      return QStringLiteral("sync");
    case ContactCardStatusWatch::Ready:
      return stage.trimmed().isEmpty() ? QStringLiteral("badge") : QStringLiteral("flag");
    case ContactCardStatusWatch::Empty:
      return QStringLiteral("edit_note");
    case ContactCardStatusWatch::Restricted:
      return QStringLiteral("lock");
    case ContactCardStatusWatch::Error:
      return QStringLiteral("error");
  }
  return {};
}

}  // namespace contact_card_badge
