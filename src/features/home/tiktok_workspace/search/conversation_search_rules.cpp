#include "features/home/tiktok_workspace/search/conversation_search_rules.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>
#include <cmath>

#include "core/l10n/translations.h"
#include "core/utils/account_display.h"

namespace conversation_search {

namespace {

struct Text {
  Q_DECLARE_TR_FUNCTIONS(conversation_search)
};

qsizetype codePoints(const QString &text) {
  qsizetype n = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    ++n;
  }
  return n;
}

QString shortened(double quotient, const char *suffix) {
  const bool whole = std::abs(quotient - std::round(quotient)) < 1e-9;
  const QString number = quotient >= 100 || whole ? QString::number(qint64(std::round(quotient)))
                                                  : QString::number(std::round(quotient * 10) / 10, 'f', 1);
  // "1.0" after rounding (0.96 → 1.0) reads as "1".
  QString out = number;
  if (out.endsWith(QLatin1String(".0"))) out.chop(2);
  return out + QString::fromUtf8(suffix);
}

}  // namespace

QString normalizeKeyword(const QString &text) {
  QString out = text.trimmed();
  while (out.startsWith(u'@')) {
    out.remove(0, 1);
    qsizetype i = 0;
    while (i < out.size() && out.at(i).isSpace()) ++i;
    out.remove(0, i);
  }
  return out;
}

bool isDigitsOnly(const QString &keyword) {
  if (keyword.isEmpty()) return false;
  for (QChar c : keyword)
    if (c < u'0' || c > u'9') return false;
  return true;
}

bool canSearchKeyword(const QString &keyword) {
  if (keyword.isEmpty()) return false;
  return codePoints(keyword) >= (isDigitsOnly(keyword) ? 5 : 2);
}

QString searchHintText(const QString &keyword) {
  if (keyword.isEmpty()) return Text::tr("支持用户名、@用户名、昵称、关键词和纯数字 UID");
  const qsizetype n = codePoints(keyword);
  if (isDigitsOnly(keyword) && n < 5) return Text::tr("请输入至少 5 位数字 UID 后再搜索");
  if (!isDigitsOnly(keyword) && n < 2) return Text::tr("请输入至少 2 个字符后再搜索");
  return Text::tr("点击搜索按钮或按回车发起搜索，结果会按当前 TikTok 账号的地区与代理上下文检索");
}

QList<CSConversationSearchCandidate> mergeCandidatesByUid(const QList<CSConversationSearchCandidate> &existing,
                                                          const QList<CSConversationSearchCandidate> &incoming) {
  QList<CSConversationSearchCandidate> out;
  out.reserve(existing.size() + incoming.size());
  QSet<QString> seen;
  seen.reserve(existing.size() + incoming.size());
  for (const auto *list : {&existing, &incoming}) {
    for (const CSConversationSearchCandidate &c : *list) {
      const QString uid = c.uid.trimmed();
      if (uid.isEmpty() || seen.contains(uid)) continue;
      seen.insert(uid);
      out.append(c);
    }
  }
  return out;
}

qint64 nextOffsetAfter(qint64 pageNextOffset, qsizetype shownCount) {
  return pageNextOffset >= 1 ? pageNextOffset : qint64(shownCount);
}

QString localizedAreaName(const QString &areaName, const QString &areaCode) {
  // The account card's rule, except that an account without an area name shows none,
  // whatever its code.
  if (areaName.trimmed().isEmpty()) return {};
  return account_display::localizedAreaName(areaName, areaCode);
}

QString busyKey(const QString &accountId, const QString &uid) { return accountId + u'|' + uid.trimmed(); }

QString formatCompactCount(qint64 n) {
  if (l10n::isEnglish()) {
    if (n >= 1'000'000) return shortened(double(n) / 1'000'000.0, "M");
    if (n >= 1'000) return shortened(double(n) / 1'000.0, "K");
  } else if (n >= 10'000) {
    return shortened(double(n) / 10'000.0, "万");
  }
  return QString::number(n);
}

QString candidateMetaLine(const CSConversationSearchCandidate &candidate) {
  QStringList parts{candidate.handleText()};
  const QString region = candidate.region.trimmed();
  if (!region.isEmpty()) parts << region;
  parts << Text::tr("粉 %1").arg(formatCompactCount(candidate.followerCount));
  return parts.join(QStringLiteral(" · "));
}

QString followButtonText(bool followed, bool loading) {
  if (loading) return Text::tr("关注中");
  if (followed) return Text::tr("已关注");
  return Text::tr("关注");
}

QString followToastText(const CSConversationSearchCandidate &candidate, bool alreadyFollowing) {
  const QString name = candidate.displayName();
  return alreadyFollowing ? Text::tr("%1 已处于关注状态").arg(name) : Text::tr("已关注 %1").arg(name);
}

}  // namespace conversation_search
