#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>

#include "core/models/message.h"

class QVariantAnimation;

// The delivery status line of an own message: which icon, which tooltip and accessibility
// text, and which of the verify / resend / appeal controls a failed message offers. Pure
// rules; the row draws them (DeliveryStatusLine.qml) and only calls the chat pane's callbacks.
namespace delivery_status {

// A stored failure reason as shown now: "{{n}}" placeholders become the appeal word, and the
// few reasons the chat core stores in Chinese are said in the current language.
QString localizeFailureReason(const QString &stored);

// The reason a failed row shows: the localised stored reason with the send error's "[code] "
// in front (once), or the default text (without a code) when no reason was stored.
QString resolveFailureReason(const QString &stored, qint64 sendErrorCode);

// The tooltip over the status icon (a failed row shows its reason).
QString tooltip(MessageStatus status, const QString &failureReason, qint64 sendErrorCode);

// What assistive technology reads for the icon; empty for a message still being sent.
QString accessibleLabel(MessageStatus status, const QString &failureReason, qint64 sendErrorCode);

// The controls beside a failed row's icon, each only when the chat pane handed the row its
// callback; the appeal button gives way to the "under review" pill once an appeal was filed.
struct FailedControls {
  bool verify = false;
  bool resend = false;
  bool appealPill = false;
  bool appeal = false;
  bool operator==(const FailedControls &) const = default;
};
FailedControls failedControls(MessageStatus status, const QString &appealStatus, bool canAppeal, bool hasVerify,
                              bool hasResend, bool hasAppeal);

}  // namespace delivery_status

// The delivery line of one own message, for its QML: the rules above for the line's status
// (by its name: "sending", "failed", ...), in the current language, and the status icon as
// the status moves on. A new status swaps the icons: the one shown fades and shrinks out
// while the new one fades and grows in (180 ms). The swap is for one message's status moving
// on: a line handed another message (`subject`) ends a swap still playing and shows the new
// message's status at once. Everything the line binds is a property, read without script.
class DeliveryLineState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY subjectChanged FINAL)
  Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged FINAL)
  Q_PROPERTY(QString failureReason READ failureReason WRITE setFailureReason NOTIFY textsChanged FINAL)
  Q_PROPERTY(int sendErrorCode READ sendErrorCode WRITE setSendErrorCode NOTIFY textsChanged FINAL)
  Q_PROPERTY(QString appealStatus READ appealStatus WRITE setAppealStatus NOTIFY controlsChanged FINAL)
  Q_PROPERTY(bool canAppeal READ canAppeal WRITE setCanAppeal NOTIFY controlsChanged FINAL)
  Q_PROPERTY(bool hasVerify READ hasVerify WRITE setHasVerify NOTIFY controlsChanged FINAL)
  Q_PROPERTY(bool hasResend READ hasResend WRITE setHasResend NOTIFY controlsChanged FINAL)
  Q_PROPERTY(bool hasAppeal READ hasAppeal WRITE setHasAppeal NOTIFY controlsChanged FINAL)
  // The icon's colours: a read message's, a failed one's, one whose outcome is not known yet
  // (pending, unknown), and every other status's.
  Q_PROPERTY(QColor readColor READ readColor WRITE setReadColor NOTIFY iconsChanged FINAL)
  Q_PROPERTY(QColor failedColor READ failedColor WRITE setFailedColor NOTIFY iconsChanged FINAL)
  Q_PROPERTY(QColor pendingColor READ pendingColor WRITE setPendingColor NOTIFY iconsChanged FINAL)
  Q_PROPERTY(QColor plainColor READ plainColor WRITE setPlainColor NOTIFY iconsChanged FINAL)

  Q_PROPERTY(QString tooltip READ tooltip NOTIFY textsChanged FINAL)
  Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY textsChanged FINAL)
  // The failed row's controls (failedControls).
  Q_PROPERTY(bool showsVerify READ showsVerify NOTIFY controlsChanged FINAL)
  Q_PROPERTY(bool showsResend READ showsResend NOTIFY controlsChanged FINAL)
  Q_PROPERTY(bool showsAppealPill READ showsAppealPill NOTIFY controlsChanged FINAL)
  Q_PROPERTY(bool showsAppeal READ showsAppeal NOTIFY controlsChanged FINAL)

  // The icon shown, and the one leaving while a swap plays: none ("") otherwise, so a line
  // whose swap is over (or was ended by a hand-over) keeps no glyph of an earlier status to
  // draw, whatever its opacity or visibility left behind.
  Q_PROPERTY(QString shownIcon READ shownIcon NOTIFY iconsChanged FINAL)
  Q_PROPERTY(QColor shownColor READ shownColor NOTIFY iconsChanged FINAL)
  Q_PROPERTY(int shownSize READ shownSize NOTIFY iconsChanged FINAL)
  Q_PROPERTY(QString leavingIcon READ leavingIcon NOTIFY iconsChanged FINAL)
  Q_PROPERTY(QColor leavingColor READ leavingColor NOTIFY iconsChanged FINAL)
  Q_PROPERTY(int leavingSize READ leavingSize NOTIFY iconsChanged FINAL)
  Q_PROPERTY(qreal shownOpacity READ shownOpacity NOTIFY swapChanged FINAL)
  Q_PROPERTY(qreal shownScale READ shownScale NOTIFY swapChanged FINAL)
  Q_PROPERTY(qreal leavingOpacity READ leavingOpacity NOTIFY swapChanged FINAL)
  Q_PROPERTY(qreal leavingScale READ leavingScale NOTIFY swapChanged FINAL)
  // Whether a swap plays now (the leaving icon is shown only meanwhile).
  Q_PROPERTY(bool swapping READ swapping NOTIFY swapChanged FINAL)

 public:
  static constexpr int kSwapMs = 180;

  explicit DeliveryLineState(QObject *parent = nullptr);

  QString subject() const { return _subject; }
  void setSubject(const QString &subject);
  QString status() const { return _status; }
  void setStatus(const QString &status);
  QString failureReason() const { return _failureReason; }
  void setFailureReason(const QString &v) { setText(_failureReason, v); }
  int sendErrorCode() const { return _sendErrorCode; }
  void setSendErrorCode(int v) { setText(_sendErrorCode, v); }
  QString appealStatus() const { return _appealStatus; }
  void setAppealStatus(const QString &v) { setControl(_appealStatus, v); }
  bool canAppeal() const { return _canAppeal; }
  void setCanAppeal(bool v) { setControl(_canAppeal, v); }
  bool hasVerify() const { return _hasVerify; }
  void setHasVerify(bool v) { setControl(_hasVerify, v); }
  bool hasResend() const { return _hasResend; }
  void setHasResend(bool v) { setControl(_hasResend, v); }
  bool hasAppeal() const { return _hasAppeal; }
  void setHasAppeal(bool v) { setControl(_hasAppeal, v); }
  QColor readColor() const { return _readColor; }
  void setReadColor(const QColor &c) { setColor(_readColor, c); }
  QColor failedColor() const { return _failedColor; }
  void setFailedColor(const QColor &c) { setColor(_failedColor, c); }
  QColor pendingColor() const { return _pendingColor; }
  void setPendingColor(const QColor &c) { setColor(_pendingColor, c); }
  QColor plainColor() const { return _plainColor; }
  void setPlainColor(const QColor &c) { setColor(_plainColor, c); }

  QString tooltip() const;
  QString accessibleLabel() const;
  bool showsVerify() const { return controls().verify; }
  bool showsResend() const { return controls().resend; }
  bool showsAppealPill() const { return controls().appealPill; }
  bool showsAppeal() const { return controls().appeal; }

  QString shownIcon() const { return iconName(_status); }
  QColor shownColor() const { return iconColor(_status); }
  int shownSize() const { return iconSize(_status); }
  QString leavingIcon() const { return iconName(_leavingStatus); }
  QColor leavingColor() const { return iconColor(_leavingStatus); }
  int leavingSize() const { return iconSize(_leavingStatus); }
  // The swap's curves: the leaving icon eases in to nothing, the new one eases out to full.
  qreal shownOpacity() const;
  qreal shownScale() const;
  qreal leavingOpacity() const;
  qreal leavingScale() const;
  bool swapping() const { return _progress < 1.0; }

  // The icon of a status by its name ("spinner" for one still on its way; none for no
  // status), and its size.
  static QString iconName(const QString &status);
  static int iconSize(const QString &status);

 signals:
  void subjectChanged();
  void statusChanged();
  void textsChanged();
  void controlsChanged();
  void iconsChanged();
  void swapChanged();

 private:
  template <class T>
  void setText(T &field, const T &v) {
    if (field == v) return;
    field = v;
    followLanguage();
    emit textsChanged();
  }
  template <class T>
  void setControl(T &field, const T &v) {
    if (field == v) return;
    field = v;
    emit controlsChanged();
  }
  void setColor(QColor &field, const QColor &c) {
    if (field == c) return;
    field = c;
    emit iconsChanged();
  }
  void followLanguage();
  delivery_status::FailedControls controls() const;
  QColor iconColor(const QString &status) const;
  void startSwap();
  // Ends a swap still playing (a hand-over), or the one that played out: the leaving icon goes.
  void endSwap();

  QString _subject;
  QString _status;
  QString _failureReason;
  int _sendErrorCode = 0;
  QString _appealStatus;
  bool _canAppeal = false;
  bool _hasVerify = false;
  bool _hasResend = false;
  bool _hasAppeal = false;
  QColor _readColor, _failedColor, _pendingColor, _plainColor;

  QString _leavingStatus;  // the status shown before `_status` while a swap plays, else empty
  // Set while a new subject's values arrive (all in the turn that hands it over).
  bool _handingOver = false;
  qreal _progress = 1.0;  // of the swap: 1 when none plays
  QVariantAnimation *_swap = nullptr;  // made for the line's first swap
  QMetaObject::Connection _languageConnection;
};
