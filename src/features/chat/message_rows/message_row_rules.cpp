/*
 * Decides how a message row is shown and which actions it offers, working from the message and the
 * values passed in. contentKind picks the presentation, leaning on the picture and sticker tests,
 * and rowKind shortens its answer to a row name with a side. The two menu lists share
 * messageActionEntries, which asks canReply, canRecall, canDelete and canDiscard in turn. A system
 * text goes through parseSystemContent, whose label and body then feed shouldShowRequestActions.
 * The current time comes in as a parameter, so an answer about recall holds only for the moment it
 * was asked.
 */
#include "features/chat/message_rows/message_row_rules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>

#include "core/models/message_merge.h"

namespace message_row {
namespace {

// Gives the free functions here a tr() in the "MessageRow" context. The QT_TRANSLATE_NOOP entries
// in systemLabelSource name the same context and must keep doing so, or their translations are not
// found.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(MessageRow)
};

bool startsWithWebScheme(const QString &text) {
  return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Compares as written, so the text must already be lower case and so must each part.
bool containsAnyOf(const QString &lower, std::initializer_list<const char *> parts) {
  for (const char *part : parts)
    if (lower.contains(QLatin1String(part))) return true;
  return false;
}

// The notice kinds that never offer reply, like or delete.
bool isNoticeType(MessageType type) {
  switch (type) {
    case MessageType::recalled:
    case MessageType::hidden:
    case MessageType::system:
    case MessageType::warning:
    case MessageType::error:
    case MessageType::success:
    case MessageType::ping:
    case MessageType::pong:
      return true;
    default:
      return false;
  }
}

// A whole number, optionally signed, any length. `positive` tells whether it is above 0.
bool readsAsWholeNumber(const QString &id, bool *positive = nullptr) {
  // Reads the characters instead of converting them, so an id longer than 64 bits cannot overflow.
  // "-5" and "000" are whole numbers but not positive; "12a" is not a number.
  const QString t = id.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (!t.isEmpty() && (t[0] == u'+' || t[0] == u'-')) {
    negative = t[0] == u'-';
    i = 1;
  }
  // Catches the empty id and a lone "+" or "-", which have no digit to read.
  if (i >= t.size()) return false;
  bool nonZero = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c < u'0' || c > u'9') return false;
    if (c != u'0') nonZero = true;
  }
  // Written only on success; a caller that passes a pointer has to initialise its variable for the
  // case of a false return.
  if (positive) *positive = nonZero && !negative;
  return true;
}

// The states that count as having reached the server side of a send; pending, failed and unknown
// do not, which keeps recall and delete away from them.
bool isDelivered(MessageStatus status) {
  return status == MessageStatus::sent || status == MessageStatus::delivered || status == MessageStatus::read;
}

// Words that veto the request buttons: a text saying the request was already accepted must not
// offer to accept it again. Like the two lists below, they cover several languages whatever the
// interface language, and are normalised when compared.
const QStringList &acceptedWords() {
  static const QStringList words{QStringLiteral("通过"),     QStringLiteral("接受"),  QStringLiteral("accepted"),
                                 QStringLiteral("approved"), QStringLiteral("accepté"), QStringLiteral("aceptó"),
                                 QStringLiteral("acepto")};
  return words;
}
// One of these must appear together with one of requestWords; neither list is enough by itself.
const QStringList &incomingWords() {
  static const QStringList words{QStringLiteral("收到"),     QStringLiteral("新的"),     QStringLiteral("新"),
                                 QStringLiteral("陌生"),     QStringLiteral("sent you"), QStringLiteral("received"),
                                 QStringLiteral("incoming"), QStringLiteral("new"),      QStringLiteral("wants"),
                                 QStringLiteral("requested"), QStringLiteral("stranger")};
  return words;
}
const QStringList &requestWords() {
  static const QStringList words{QStringLiteral("消息请求"),          QStringLiteral("对话请求"),
                                 QStringLiteral("聊天请求"),          QStringLiteral("message request"),
                                 QStringLiteral("conversation request"), QStringLiteral("chat request"),
                                 QStringLiteral("demande de message"), QStringLiteral("solicitud de mensaje")};
  return words;
}

MenuEntry divider() {
  MenuEntry e;
  e.divider = true;
  return e;
}

// The like, reply, recall and delete entries both lists start with.
QList<MenuEntry> messageActionEntries(const Message &message, const MenuInputs &in, bool sheet) {
  // `sheet` changes nothing but the accent on the like entry, so both menus stay in step on what
  // is allowed.
  QList<MenuEntry> entries;
  if (canReply(message)) {
    MenuEntry like{QStringLiteral("react"), in.reactedByMe ? QStringLiteral("heart_filled") : QStringLiteral("heart"),
                   in.reactedByMe ? Text::tr("取消点赞") : Text::tr("点赞")};
    like.accent = sheet;
    entries << like;
    entries << MenuEntry{QStringLiteral("reply"), QStringLiteral("reply"), Text::tr("回复")};
  }
  // Judged against the caller's clock value, so a list built earlier may still hold a recall entry
  // after the window has closed.
  if (canRecall(message, in.nowMs)) {
    MenuEntry recall{QStringLiteral("recall"), QStringLiteral("undo"), Text::tr("撤回")};
    recall.destructive = true;
    entries << recall;
  }
  // Delete and discard look alike to the user but carry different ids. They cannot both apply:
  // canDelete needs a delivered status and canDiscard a failed one. A delivered message without
  // hasDelete falls to the second test and gets neither.
  if (in.hasDelete && canDelete(message)) {
    MenuEntry remove{QStringLiteral("delete"), QStringLiteral("delete"), Text::tr("删除")};
    remove.destructive = true;
    entries << remove;
  } else if (canDiscard(message)) {
    MenuEntry discard{QStringLiteral("discard"), QStringLiteral("delete"), Text::tr("删除")};
    discard.destructive = true;
    entries << discard;
  }
  // The divider is added only after at least one action, so a list never opens with one.
  if (!entries.isEmpty()) entries << divider();
  return entries;
}

}  // namespace

// There is no default case: `fallback`, and a value outside the enum, both end at the last return.
QString contentKindName(ContentKind kind) {
  switch (kind) {
    case ContentKind::notice: return QStringLiteral("notice");
    case ContentKind::text: return QStringLiteral("text");
    case ContentKind::link: return QStringLiteral("link");
    case ContentKind::image: return QStringLiteral("image");
    case ContentKind::sticker: return QStringLiteral("sticker");
    case ContentKind::video: return QStringLiteral("video");
    case ContentKind::audio: return QStringLiteral("audio");
    case ContentKind::file: return QStringLiteral("file");
    case ContentKind::shareVideo: return QStringLiteral("shareVideo");
    case ContentKind::shareUser: return QStringLiteral("shareUser");
    case ContentKind::music: return QStringLiteral("music");
    case ContentKind::live: return QStringLiteral("live");
    case ContentKind::product: return QStringLiteral("product");
    case ContentKind::comment: return QStringLiteral("comment");
    case ContentKind::fallback: break;
  }
  return QStringLiteral("fallback");
}

// A data URL is accepted before the lower-casing below, which spares a copy of a long inline
// picture. The prefixes are matched case-sensitively here, unlike in startsWithWebScheme.
bool looksLikeRenderableImageUrl(const QString &text) {
  const QString t = text.trimmed();
  if (t.startsWith(QLatin1String("data:image/"))) return true;
  if (!t.startsWith(QLatin1String("http://")) && !t.startsWith(QLatin1String("https://"))) return false;
  const QString lower = t.toLower();
  // Looked for anywhere, not just at the end, so an address whose ".JPG" is followed by a query
  // still counts.
  if (containsAnyOf(lower, {".awebp", ".webp", ".png", ".jpg", ".jpeg", ".gif", ".bmp", ".image"})) return true;
  // A CDN address without a known extension counts as a picture only if it also says "sticker".
  return lower.contains(QLatin1String(kTikTokCdnFragment)) && lower.contains(QLatin1String("sticker"));
}

bool isSingleWebAddress(const QString &text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || !startsWithWebScheme(t)) return false;
  // White space inside means the text is more than one address, such as a link followed by a
  // remark; that stays ordinary text. The ends were trimmed above.
  for (const QChar c : t)
    if (c.isSpace()) return false;
  const QUrl url(t, QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The content can make a picture of a message of another type, for example a text message that
// holds just a picture's address.
bool canRenderAsImage(const Message &message) {
  const MessageType type = message.semanticDisplayType();
  return type == MessageType::image || type == MessageType::sticker || looksLikeRenderableImageUrl(message->content);
}

namespace {
// A character as a case-insensitive search compares it: case-folded.
char16_t folded(QChar c) {
  // ASCII letters are folded by hand (65 'A' + 32 = 97 'a'), which keeps the Unicode lookup for
  // the rarer characters; this runs for every character of a long address.
  const char16_t u = c.unicode();
  if (u < 0x80) return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
  return char16_t(QChar::toCaseFolded(char32_t(u)));
}
// `word` (lower case) stands at `at` of `t`, whatever the case of its letters after the first.
bool wordAt(QStringView t, qsizetype at, QLatin1StringView word) {
  // Without this length check the loop would read past the end when a word is cut off there. The
  // loop starts at 1, so the caller must have compared the first letter already.
  if (t.size() - at < word.size()) return false;
  for (qsizetype i = 1; i < word.size(); ++i)
    if (folded(t[at + i]) != char16_t(word[i].unicode())) return false;
  return true;
}
}  // namespace

bool isStickerLikeImageContent(const QString &text) {
  // Read in place, without a copy, and once for all the words (an inline picture's address is
  // long): "sticker", "emoji" or ".awebp" anywhere, or the TikTok CDN's name and ".webp" both.
  const QStringView t = QStringView(text).trimmed();
  if (t.isEmpty()) return false;
  // Has no letter case, so it can be searched for directly before the folding scan.
  if (t.contains(u"表情")) return true;
  const QLatin1StringView cdnName(kTikTokCdnFragment);
  // Both this first letter and wordAt compare against folded text, so kTikTokCdnFragment has to be
  // non-empty and lower case to be found.
  const char16_t cdnFirst = char16_t(cdnName.front().unicode());
  bool cdn = false, webp = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const char16_t c = folded(t[i]);
    if (c == u's' && wordAt(t, i, QLatin1StringView("sticker"))) return true;
    if (c == u'e' && wordAt(t, i, QLatin1StringView("emoji"))) return true;
    if (c == u'.') {
      // ".awebp" settles it alone, while ".webp" is also used by ordinary pictures and needs the
      // CDN name beside it. The shorter word does not match inside the longer one, since the dot
      // is followed by "a".
      if (wordAt(t, i, QLatin1StringView(".awebp"))) return true;
      webp = webp || wordAt(t, i, QLatin1StringView(".webp"));
    }
    if (c == cdnFirst) cdn = cdn || wordAt(t, i, cdnName);
    // The two flags may be set in either order; the scan ends at whichever comes second.
    if (cdn && webp) return true;
  }
  return false;
}

// Goes from the cheapest and surest evidence to the weakest: the semantic type, then the media's
// declared type, then words in the content and the media's addresses. A message that cannot be
// drawn as a picture is turned away early, so a file merely named "sticker" does not become one.
bool isStickerMessage(const Message &message) {
  if (message.semanticDisplayType() == MessageType::sticker) return true;
  if (!canRenderAsImage(message)) return false;
  const SharedPart<MessageMedia> &media = message->media;
  if (media) {
    const QString kind = media->type.trimmed().toLower();
    if (kind == QLatin1String("sticker") || kind == QLatin1String("emoji") || kind == QLatin1String("emoticon"))
      return true;
  }
  // The candidates in order, stopping at the first that reads as a sticker.
  if (isStickerLikeImageContent(message->content)) return true;
  if (!media) return false;
  // The type is tried again here because this test finds a word inside it: "animated_emoji" fails
  // the exact comparison above but matches now.
  for (const QString *candidate :
       {&media->type, &media->url, &media->proxyUrl, &media->coverUrl, &media->proxyCoverUrl, &media->fileName})
    if (isStickerLikeImageContent(*candidate)) return true;
  for (const QString &url : media->urls)
    if (isStickerLikeImageContent(url)) return true;
  return false;
}

// A picture loses its bubble only when it stands alone; a reply quote or an operator marker needs
// the bubble to sit in.
bool usesBareMediaBubble(const Message &message) {
  return (isStickerMessage(message) || canRenderAsImage(message)) && !message.tail().replyTo &&
         !message.tail().operatorMarker;
}

// Saves running the sticker scan again when the kind is known. `kind` must be what contentKind
// returned for this same message, otherwise the two overloads can disagree.
bool usesBareMediaBubble(const Message &message, ContentKind kind) {
  if (kind != ContentKind::image && kind != ContentKind::sticker) return false;
  // Of these two kinds the sticker check said "sticker" for the one and not for the other.
  return (kind == ContentKind::sticker || canRenderAsImage(message)) && !message.tail().replyTo &&
         !message.tail().operatorMarker;
}

// The order of the tests matters. Notices come first, so a recalled message is not drawn from
// leftover content where it has its own presentation. A picture address then wins over the type,
// and has to precede the link test: a text message holding one https address ending in ".png" is
// an image, and the same address without a picture extension is a link.
ContentKind contentKind(const Message &message) {
  if (message.usesDedicatedSystemPresentation()) return ContentKind::notice;
  const MessageType type = message.semanticDisplayType();
  if (looksLikeRenderableImageUrl(message->content))
    return isStickerMessage(message) ? ContentKind::sticker : ContentKind::image;
  if (type == MessageType::text && isSingleWebAddress(message->content)) return ContentKind::link;
  switch (type) {
    case MessageType::text: return ContentKind::text;
    case MessageType::image:
    case MessageType::sticker: return isStickerMessage(message) ? ContentKind::sticker : ContentKind::image;
    case MessageType::video: return ContentKind::video;
    case MessageType::audio: return ContentKind::audio;
    case MessageType::file: return ContentKind::file;
    case MessageType::shareVideo: return ContentKind::shareVideo;
    case MessageType::shareUser: return ContentKind::shareUser;
    case MessageType::link: return ContentKind::link;
    case MessageType::music: return ContentKind::music;
    case MessageType::live: return ContentKind::live;
    case MessageType::product: return ContentKind::product;
    case MessageType::comment: return ContentKind::comment;
    default: return ContentKind::fallback;
  }
}

// Groups the kinds into coarser names and adds the side, such as "image.me" for an own sticker or
// "card.peer" for a received file. Kinds not listed keep "card". A notice has no side and returns
// without a suffix.
QString rowKind(const Message &message) {
  const char *part = "card";
  switch (contentKind(message)) {
    case ContentKind::notice: return QStringLiteral("notice");
    case ContentKind::text: part = "text"; break;
    case ContentKind::image:
    case ContentKind::sticker: part = "image"; break;
    case ContentKind::audio: part = "audio"; break;
    case ContentKind::video:
    case ContentKind::shareVideo: part = "video"; break;
    case ContentKind::fallback: part = "fallback"; break;
    default: break;
  }
  return QLatin1String(part) + (message->isMe ? QLatin1String(".me") : QLatin1String(".peer"));
}

// The heart is accepted with and without the variation selector U+FE0F, because the two spellings
// are different strings for the same sign.
bool isHeartReaction(const QString &key) {
  const QString k = key.trimmed().toLower();
  return k == QStringLiteral("e:\u2764\ufe0f") || k == QStringLiteral("e:\u2764") || k == QLatin1String("e:love");
}

// Counts matching list entries, so one entry adds one whatever else it holds.
int heartCount(const QList<MessageReaction> &reactions) {
  int count = 0;
  for (const MessageReaction &r : reactions)
    if (isHeartReaction(r.key)) ++count;
  return count;
}

// A single heart needs no number: 0 and 1 give "", 2 gives "2", 99 gives "99" and 100 gives "99+".
QString heartCountText(int count) {
  if (count <= 1) return {};
  return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QString heartTooltip(bool reacted) {
  return reacted ? Text::tr("你赞了这条消息，点击取消") : Text::tr("点击点赞这条消息");
}

// Blank texts count as absent, so a quote of spaces falls through to the fallback text and then to
// the fixed notice; the result is not empty.
QString replyQuoteText(const MessageReply &reply) {
  const QString quote = reply.quoteText.trimmed();
  if (!quote.isEmpty()) return quote;
  const QString fallback = reply.fallbackText.trimmed();
  if (!fallback.isEmpty()) return fallback;
  return Text::tr("原消息不可用");
}

QString supervisorMarkerText(const MessageOperatorMarker &marker) {
  const QString name = marker.ownerDisplayName.trimmed();
  const QString base = Text::tr("主管代发");
  return name.isEmpty() ? base : base + QStringLiteral(" · ") + name;
}

QString sendAuditTitle(const Message &message) {
  return message.tail().sendAudit ? message.tail().sendAudit->quickReplyTitle.trimmed() : QString();
}

// The limit counts UTF-16 units, not visible characters, and a negative one is treated as 0.
QString boundedText(const QString &text, qsizetype limit) {
  if (limit < 0) limit = 0;
  if (text.size() <= limit) return text;
  qsizetype cut = limit;
  // Avoids keeping half of a surrogate pair. With limit 5 and an emoji at positions 4 and 5, the
  // cut moves back to 4, so the result can be one unit shorter than the limit.
  if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut);
}

// Shown in the computer's local time zone, as is detailedTime.
QString shortTime(qint64 timestampMs) {
  return QDateTime::fromMSecsSinceEpoch(timestampMs).toString(QStringLiteral("HH:mm"));
}

QString detailedTime(qint64 timestampMs) {
  return QDateTime::fromMSecsSinceEpoch(timestampMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Takes unfilled template slots out of a text. The slots go first because removing one leaves two
// spaces behind: "A {{1}} B" becomes "A  B" and then "A B". A run that includes line breaks also
// shrinks to one space, while a single line break stays.
QString sanitizeSystemTemplate(const QString &text) {
  static const QRegularExpression placeholder(QStringLiteral("\\{\\{\\s*\\d+\\s*\\}\\}"));
  static const QRegularExpression runs(QStringLiteral("\\s{2,}"));
  QString t = text;
  t.remove(placeholder);
  t.replace(runs, QStringLiteral(" "));
  return t.trimmed();
}

namespace {

// Returns the untranslated source so that parseSystemContent can compare a body with it as well as
// with the translated label.
const char *systemLabelSource(MessageType type) {
  switch (type) {
    case MessageType::recalled: return QT_TRANSLATE_NOOP("MessageRow", "消息已撤回");
    case MessageType::hidden: return QT_TRANSLATE_NOOP("MessageRow", "消息不可见");
    case MessageType::warning: return QT_TRANSLATE_NOOP("MessageRow", "风险提醒");
    case MessageType::error: return QT_TRANSLATE_NOOP("MessageRow", "异常提示");
    case MessageType::success: return QT_TRANSLATE_NOOP("MessageRow", "状态更新");
    case MessageType::ping:
    case MessageType::pong: return QT_TRANSLATE_NOOP("MessageRow", "连接状态");
    default: return QT_TRANSLATE_NOOP("MessageRow", "系统消息");
  }
}

}  // namespace

QString systemLabelForType(MessageType type) { return Text::tr(systemLabelSource(type)); }

SystemContent parseSystemContent(const QString &content, MessageType semanticType) {
  const QString t = content.trimmed();
  // With nothing to show, the general label is used whatever the type, and the body stays empty.
  if (t.isEmpty()) return {Text::tr("系统消息"), QString()};
  // "[label] body" on one line; a text with a line break is not split.
  static const QRegularExpression bracketed(QStringLiteral("\\A\\[(.*?)\\]\\s*(.*)\\z"));
  // Takes both the ASCII and the full-width colon. Line breaks directly around the colon are
  // allowed, but "." does not cross a line feed, so a body of several lines does not match.
  static const QRegularExpression prefixed(
      QStringLiteral("\\A(系统消息|系统提示|system message|system notice)\\s*[:：]\\s*(.*)\\z"),
      QRegularExpression::CaseInsensitiveOption);
  const bool oneLine = !t.contains(u'\n') && !t.contains(u'\r');
  // A default-constructed match reports no match, so a text with line breaks goes straight on to
  // the prefix pattern.
  QRegularExpressionMatch match;
  if (oneLine) match = bracketed.match(t);
  if (!match.hasMatch()) match = prefixed.match(t);
  if (match.hasMatch()) {
    // "[Notice] {{0}} joined" gives the label "Notice" and the body "joined"; empty brackets give
    // the general label.
    const QString labelPart = match.captured(1).trimmed();
    const QString label = labelPart.isEmpty() ? Text::tr("系统消息")
                                              : sanitizeSystemTemplate(labelPart);
    return {label, sanitizeSystemTemplate(match.captured(2).trimmed())};
  }
  // A body that only says the label again (a recall stored as "消息已撤回", in either
  // language) is no body: the chip says it once.
  const QString label = systemLabelForType(semanticType);
  QString body = sanitizeSystemTemplate(t);
  if (body == label || body == QString::fromUtf8(systemLabelSource(semanticType))) body.clear();
  return {label, body};
}

// Pairs an icon name with a tone name for the notice chip; types without a case of their own look
// like plain information.
SystemVisual systemVisual(MessageType type) {
  switch (type) {
    case MessageType::recalled: return {QStringLiteral("undo"), QStringLiteral("neutral")};
    case MessageType::hidden: return {QStringLiteral("eye_off"), QStringLiteral("neutral")};
    case MessageType::warning: return {QStringLiteral("warning"), QStringLiteral("tertiary")};
    case MessageType::error: return {QStringLiteral("error_outline"), QStringLiteral("error")};
    case MessageType::success: return {QStringLiteral("check_circle"), QStringLiteral("secondary")};
    case MessageType::ping:
    case MessageType::pong: return {QStringLiteral("sync"), QStringLiteral("primary")};
    default: return {QStringLiteral("info"), QStringLiteral("info")};
  }
}

// Brings text and search words to one form: punctuation turns into spaces, runs of white space
// shrink to one, and letters become lower case. "Message-Request: New" becomes "message request
// new".
QString normalizeRequestText(const QString &text) {
  static const QString punctuation = QStringLiteral("[]():：,./\\_-\"'");
  QString t = text;
  for (QChar &c : t)
    if (punctuation.contains(c)) c = u' ';
  return t.simplified().toLower();
}

// The words are normalised here, but the text must come in normalised already. Matching is by
// substring, so a word is also found inside a longer one.
bool containsAnyRequestWord(const QString &normalizedText, const QStringList &words) {
  for (const QString &word : words) {
    const QString w = normalizeRequestText(word);
    // An empty word has to be skipped, because every string contains the empty string.
    if (!w.isEmpty() && normalizedText.contains(w)) return true;
  }
  return false;
}

// Needs an available action, a system or unknown type, and wording that announces an incoming
// request. "New message request" passes with "new" and "message request"; "Message request
// accepted" is stopped by the veto before the other lists are read.
bool shouldShowRequestActions(const std::optional<ConversationRequestActionState> &context, MessageType semanticType,
                              const SystemContent &content, const QString &rawContent) {
  if (!context || !context->hasAvailableAction()) return false;
  if (semanticType != MessageType::system && semanticType != MessageType::unknown) return false;
  // The raw content is added because parsing may have cleared a body that repeated its label or
  // removed parts of the text.
  const QString text = normalizeRequestText(content.label + u' ' + content.body + u' ' + rawContent);
  if (text.isEmpty()) return false;
  if (containsAnyRequestWord(text, acceptedWords())) return false;
  return containsAnyRequestWord(text, incomingWords()) && containsAnyRequestWord(text, requestWords());
}

QString requestMissingSecUidNote() {
  return Text::tr("当前会话缺少 sec_uid，仅支持删除请求。如需批准，请先刷新会话列表。");
}

// Also decides the like entry. It looks at the stored type, not the semantic one, and unlike
// canDelete accepts an id of zero or below.
bool canReply(const Message &message) { return readsAsWholeNumber(message->id) && !isNoticeType(message->type); }

bool canRecall(const Message &message, qint64 nowMs) {
  if (!message->isMe) return false;
  if (message->type == MessageType::recalled || message->type == MessageType::hidden) return false;
  if (!readsAsWholeNumber(message->id) || !isDelivered(message->status)) return false;
  // A timestamp later than `nowMs` gives a negative age and refuses the recall; both ends of the
  // window are included.
  const qint64 age = nowMs - message->timestampMs;
  return age >= 0 && age <= kRecallWindowMs;
}

// Does not ask who sent the message, so received ones qualify too. The id must be above 0.
bool canDelete(const Message &message) {
  bool positive = false;
  if (!readsAsWholeNumber(message->id, &positive) || !positive) return false;
  return !isNoticeType(message->type) && isDelivered(message->status);
}

// Every condition that can fail here for an own failed message is explained by resendRefusal; a
// new condition needs a matching text there.
bool canResend(const Message &message, bool peerBlocked) {
  const MessageHead &m = *message;
  const MessageTail &mTail = message.tail();
  return !peerBlocked && m.isMe && m.status == MessageStatus::failed && m.type == MessageType::text &&
         mTail.sendErrorCode != 7202 && !mTail.sendErrorName.toUpper().contains(QLatin1String("RECEIVER_PERMISSION")) &&
         mTail.appealStatus != QLatin1String("submitted") && !m.content.trimmed().isEmpty();
}

// Empty when there is nothing to refuse: the message is not an own failed one, or it can be
// resent. The reasons are tested in order of precedence, a filed appeal first. Once appeal, block,
// type and empty content are ruled out, only the error code or the error name can have stopped
// canResend, which is why the last text speaks of the recipient.
QString resendRefusal(const Message &message, bool peerBlocked) {
  const MessageHead &m = *message;
  const MessageTail &mTail = message.tail();
  if (!m.isMe || m.status != MessageStatus::failed || canResend(message, peerBlocked)) return {};
  if (mTail.appealStatus == QLatin1String("submitted"))
    return Text::tr("该消息正在申诉审核中，请等待平台处理，不要重复发送相同内容");
  if (peerBlocked) return Text::tr("对方当前无法接收消息，无法重发");
  if (m.type != MessageType::text || m.content.trimmed().isEmpty())
    return Text::tr("该消息类型不支持直接重发，请重新选择文件发送");
  // Refused by the recipient: the stored reason says why.
  const QString reason = mTail.failureReason.value_or(QString()).trimmed();
  return reason.isEmpty() ? Text::tr("对方已拒收这条消息，重发也无法送达") : Text::tr("无法重发：%1").arg(reason);
}

// Applies to own failed messages that still carry a UUID id, the counterpart to the whole-number
// ids canDelete asks for.
bool canDiscard(const Message &message) {
  return message->isMe && message->status == MessageStatus::failed &&
         message_merge::isUuidMessageId(message->id.trimmed());
}

bool canCopyText(const Message &message) {
  return !message->content.trimmed().isEmpty() && !message.usesDedicatedSystemPresentation();
}

// A message whose content is a picture address gets both the text copy and the picture entries,
// whereas sheetEntries offers one or the other.
QList<MenuEntry> contextMenuEntries(const Message &message, const MenuInputs &in) {
  QList<MenuEntry> entries = messageActionEntries(message, in, false);
  if (canCopyText(message))
    entries << MenuEntry{QStringLiteral("copyText"), QStringLiteral("copy"), Text::tr("复制文本")};
  if (canRenderAsImage(message)) {
    entries << MenuEntry{QStringLiteral("copyImageLink"), QStringLiteral("link"),
                         Text::tr("复制图片链接")};
    entries << MenuEntry{QStringLiteral("openImage"), QStringLiteral("open_in_full"),
                         Text::tr("查看大图")};
  }
  return entries;
}

QList<MenuEntry> sheetEntries(const Message &message, const MenuInputs &in) {
  QList<MenuEntry> entries = messageActionEntries(message, in, true);
  // Picks exactly one copy entry, so the sheet does not show two rows with the same icon. A
  // picture counts as such by its type or by its content.
  const bool image = canRenderAsImage(message);
  if (image) {
    entries << MenuEntry{QStringLiteral("copyImageLink"), QStringLiteral("copy"),
                         Text::tr("复制图片链接")};
    entries << MenuEntry{QStringLiteral("openImage"), QStringLiteral("open_in_full"),
                         Text::tr("查看大图")};
  } else {
    entries << MenuEntry{QStringLiteral("copyText"), QStringLiteral("copy"),
                         Text::tr("复制消息内容")};
  }
  if (in.hasTranslation)
    entries << MenuEntry{QStringLiteral("copyTranslation"), QStringLiteral("translate"),
                         Text::tr("复制译文")};
  const MessageHead &m = *message;
  const MessageTail &mTail = message.tail();
  const bool failedOwn = m.isMe && m.status == MessageStatus::failed;
  const bool appealFiled = mTail.appealStatus == QLatin1String("submitted");
  // Does not ask canResend, so the entry can appear on a message for which resendRefusal has a
  // reason.
  if (failedOwn && !appealFiled)
    entries << MenuEntry{QStringLiteral("resend"), QStringLiteral("refresh"),
                         Text::tr("重发消息")};
  // A filed appeal replaces the appeal entry with a disabled one, so the same message cannot show
  // both.
  if (failedOwn && appealFiled) {
    MenuEntry pending{QStringLiteral("appealPending"), QStringLiteral("hourglass"),
                      Text::tr("申诉审核中")};
    pending.enabled = false;
    entries << pending;
  } else if (message.canAppeal() && in.hasAppeal) {
    entries << MenuEntry{QStringLiteral("appeal"), QStringLiteral("policy"),
                         Text::tr("提交风控申诉")};
  }
  // These states leave the outcome of the send open. They exclude the failed state, so this entry
  // does not meet the resend entry.
  if (m.isMe && (m.status == MessageStatus::pending || m.status == MessageStatus::unknown))
    entries << MenuEntry{QStringLiteral("verify"), QStringLiteral("sync"),
                         Text::tr("核对发送结果")};
  // A disabled row that only informs. It is added without a condition and last, so the sheet is
  // never empty.
  MenuEntry time{QStringLiteral("time"), QStringLiteral("clock"), detailedTime(m.timestampMs)};
  time.enabled = false;
  entries << time;
  return entries;
}

// Width 360 gives a bubble of 259.2 and inset 10; width 400 would give 288, is capped at 260, and
// gets inset 12.
TypingLayout typingLayout(double width) {
  // A NaN width would pass through std::min into the bubble width, so a width that is not finite
  // is replaced by 360.
  const double w = (std::isnan(width) || std::isinf(width)) ? 360.0 : width;
  TypingLayout layout;
  layout.wide = w >= 380;
  layout.bubbleMaxWidth = std::min(w * 0.72, 260.0);
  layout.inset = layout.wide ? 12 : 10;
  return layout;
}

namespace {
// A blank name becomes a general word for the other person, so neither text below starts with a
// gap.
QString typingName(const QString &userName) {
  const QString name = userName.trimmed();
  return name.isEmpty() ? Text::tr("对方") : name;
}
}  // namespace

QString typingText(const QString &userName) {
  return Text::tr("%1 正在输入…").arg(typingName(userName));
}

// The same sentence as typingText without the trailing ellipsis.
QString typingAccessibleLabel(const QString &userName) {
  return Text::tr("%1 正在输入").arg(typingName(userName));
}

}  // namespace message_row
