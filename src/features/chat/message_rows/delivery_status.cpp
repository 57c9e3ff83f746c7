/*
 * Turns a message's status, failure reason and error code into texts, controls and icons. The
 * functions in delivery_status keep no state; DeliveryLineState stores what QML sets and works out
 * each result when it is read, so its setters only store, signal and drive the icon swap.
 * _progress and _leavingStatus describe that swap together. On a hand-over the subject has to be
 * set before the status, or the new message's status plays a swap.
 */
#include "features/chat/message_rows/delivery_status.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QVariantAnimation>

#include "features/chat/message_rows/follow_ui_language.h"

namespace delivery_status {
namespace {

// Gives tr() the context "DeliveryStatus". The QT_TRANSLATE_NOOP marks below name the same
// context, and a lookup finds their translations only while the two agree.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(DeliveryStatus)
};

// Only marked here and translated at each use, so it follows a language switch.
const char *const kDefaultReason = QT_TRANSLATE_NOOP("DeliveryStatus", "消息发送失败，请检查私信连接后手动重发");

// The reasons the chat core stores in Chinese whatever the language, said in the current one.
QString storedReasonShown(const QString &text) {
  static const char *const stored[] = {
      QT_TRANSLATE_NOOP("DeliveryStatus", "当前会话尚未同步出可用的会话短 ID，请稍后重试"),
      QT_TRANSLATE_NOOP("DeliveryStatus", "该会话用户已被注销，暂不可发送消息"),
      kDefaultReason,
  };
  // Only a whole match is translated; a reason with anything added comes back unchanged.
  for (const char *zh : stored)
    if (text == QString::fromUtf8(zh)) return Text::tr(zh);
  return text;
}

}  // namespace

QString localizeFailureReason(const QString &stored) {
  if (stored.isEmpty()) return stored;
  static const QRegularExpression placeholder(QStringLiteral("\\{\\{[0-9]+\\}\\}"));
  QString text = stored;
  // Placeholders go first, so the comparison with the stored reasons sees the finished text.
  // "{{1}}" is replaced, "{{a}}" is not.
  text.replace(placeholder, Text::tr("申诉"));
  return storedReasonShown(text);
}

QString resolveFailureReason(const QString &stored, qint64 sendErrorCode) {
  // Trimmed first, so a reason of nothing but spaces counts as none and gets the default text.
  const QString reason = localizeFailureReason(stored.trimmed());
  if (reason.isEmpty()) return Text::tr(kDefaultReason);
  if (sendErrorCode <= 0) return reason;
  const QString prefix = QLatin1Char('[') + QString::number(sendErrorCode) + QStringLiteral("] ");
  // With code 7, "X" becomes "[7] X", and "[7] X" stays as it is.
  return reason.startsWith(prefix) ? reason : prefix + reason;
}

QString tooltip(MessageStatus status, const QString &failureReason, qint64 sendErrorCode) {
  switch (status) {
    case MessageStatus::sending:
      return Text::tr("正在发送");
    case MessageStatus::sent:
      return Text::tr("已发送");
    case MessageStatus::delivered:
      return Text::tr("已送达");
    case MessageStatus::read:
      return Text::tr("对方已读");
    case MessageStatus::failed:
      return resolveFailureReason(failureReason, sendErrorCode);
    case MessageStatus::pending:
      return Text::tr("已提交，等待确认");
    // Leaves the switch for the text below, which warns against sending again while the outcome is
    // open.
    case MessageStatus::unknown:
      break;
  }
  return Text::tr("结果待确认，请刷新核对，不要重复发送");
}

QString accessibleLabel(MessageStatus status, const QString &failureReason, qint64 sendErrorCode) {
  switch (status) {
    case MessageStatus::sending:
      return QString();
    case MessageStatus::failed:
      return Text::tr("发送失败，%1").arg(resolveFailureReason(failureReason, sendErrorCode));
    default:
      return tooltip(status, failureReason, sendErrorCode);
  }
}

FailedControls failedControls(MessageStatus status, const QString &appealStatus, bool canAppeal, bool hasVerify,
                              bool hasResend, bool hasAppeal) {
  FailedControls controls;
  if (status != MessageStatus::failed) return controls;
  controls.verify = hasVerify;
  controls.resend = hasResend;
  controls.appealPill = appealStatus == QLatin1String("submitted");
  // The pill and the button never show together: "submitted" hides the button even if canAppeal is
  // set.
  controls.appeal = !controls.appealPill && canAppeal && hasAppeal;
  return controls;
}

}  // namespace delivery_status

namespace {
// Searches the names for the status, which needs the enum's values to run from 0 without gaps. A
// name that matches none counts as unknown.
MessageStatus statusOf(const QString &name) {
  for (int i = 0; i < kMessageStatusCount; ++i)
    if (messageStatusName(MessageStatus(i)) == name) return MessageStatus(i);
  return MessageStatus::unknown;
}
}  // namespace

DeliveryLineState::DeliveryLineState(QObject *parent) : QObject(parent) {}

void DeliveryLineState::followLanguage() {
  followUiLanguage(this, _languageConnection, &DeliveryLineState::textsChanged);
}

void DeliveryLineState::setSubject(const QString &subject) {
  if (subject == _subject) return;
  _subject = subject;
  endSwap();
  // The new subject's status arrives in this same turn: it shows at once.
  _handingOver = true;
  // Queued, so the flag drops only once control is back in the event loop, after the bindings of
  // this turn have set the status. It drops too when the new message has the same status and
  // setStatus returns early.
  QMetaObject::invokeMethod(this, [this] { _handingOver = false; }, Qt::QueuedConnection);
  emit subjectChanged();
}

void DeliveryLineState::setStatus(const QString &status) {
  if (status == _status) return;
  // The first status shows at once, as does a new subject's.
  const bool swaps = !_status.isEmpty() && !_handingOver;
  // The icon leaving is the one shown until now; without a swap none leaves.
  if (swaps) {
    // Taken before _status is overwritten. If "delivered" arrives while "sending" is giving way to
    // "sent", "sent" becomes the leaving icon and "sending" is dropped at once.
    _leavingStatus = _status;
  } else {
    endSwap();
  }
  _status = status;
  followLanguage();
  emit statusChanged();
  emit textsChanged();
  emit controlsChanged();
  emit iconsChanged();
  if (swaps) startSwap();
}

void DeliveryLineState::startSwap() {
  if (!_swap) {
    _swap = new QVariantAnimation(this);
    _swap->setDuration(kSwapMs);
    _swap->setStartValue(0.0);
    _swap->setEndValue(1.0);
    connect(_swap, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
      _progress = v.toReal();
      emit swapChanged();
    });
    // Played out: the leaving icon goes with it.
    connect(_swap, &QAbstractAnimation::finished, this, &DeliveryLineState::endSwap);
  }
  // start() does nothing on a running animation, so it is stopped first. Stopping it midway emits
  // no finished(), so endSwap does not clear the leaving status just set.
  _swap->stop();
  _progress = 0.0;
  emit swapChanged();
  _swap->start();
}

void DeliveryLineState::endSwap() {
  if (_swap) _swap->stop();
  // Both fields are settled before any signal goes out, and each signal is sent only if its part
  // changed. After a swap that played out, progress is already 1, so only iconsChanged follows.
  const bool ended = _progress != 1.0;
  _progress = 1.0;
  const bool leaving = !_leavingStatus.isEmpty();
  _leavingStatus.clear();
  if (leaving) emit iconsChanged();
  if (ended) emit swapChanged();
}

qreal DeliveryLineState::shownOpacity() const {
  // Cubic ease-out: at progress 0.5 the new icon is already at 0.875. At rest progress is 1, which
  // gives full opacity.
  const qreal t = 1.0 - _progress;
  return 1.0 - t * t * t;
}

// Grows from 0.86 to 1 along the opacity's curve; at opacity 0.875 the scale is 0.9825.
qreal DeliveryLineState::shownScale() const { return 0.86 + 0.14 * shownOpacity(); }

// Starts slowly and drops late: 0.875 at progress 0.5, 0.488 at 0.8, and 0 at the end.
qreal DeliveryLineState::leavingOpacity() const { return 1.0 - _progress * _progress * _progress; }

qreal DeliveryLineState::leavingScale() const { return 0.86 + 0.14 * leavingOpacity(); }

QString DeliveryLineState::tooltip() const {
  return delivery_status::tooltip(statusOf(_status), _failureReason, _sendErrorCode);
}

QString DeliveryLineState::accessibleLabel() const {
  return delivery_status::accessibleLabel(statusOf(_status), _failureReason, _sendErrorCode);
}

delivery_status::FailedControls DeliveryLineState::controls() const {
  return delivery_status::failedControls(statusOf(_status), _appealStatus, _canAppeal, _hasVerify, _hasResend,
                                         _hasAppeal);
}

QString DeliveryLineState::iconName(const QString &status) {
  if (status.isEmpty()) return QString();
  if (status == u"sending" || status == u"pending") return QStringLiteral("spinner");
  if (status == u"sent") return QStringLiteral("check");
  if (status == u"delivered" || status == u"read") return QStringLiteral("done_all");
  if (status == u"failed") return QStringLiteral("error_outline");
  // Any other name, "unknown" included, gets the question icon.
  return QStringLiteral("help_outline");
}

int DeliveryLineState::iconSize(const QString &status) { return status == u"sending" || status == u"pending" ? 14 : 16; }

QColor DeliveryLineState::iconColor(const QString &status) const {
  if (status == u"read") return _readColor;
  if (status == u"failed") return _failedColor;
  // A pending message shares the spinner with a sending one but takes the colour of an unknown
  // one.
  if (status == u"pending" || status == u"unknown") return _pendingColor;
  return _plainColor;
}
