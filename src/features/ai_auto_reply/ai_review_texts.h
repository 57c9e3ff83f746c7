#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The words and looks of the AI auto-reply review: labels, icons and tones of a run by its
// status, the explanations of runs that cannot be decided on, and the lines made from a
// run's fields. One per engine (a QML singleton); it keeps nothing.
class AIReviewTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  explicit AIReviewTexts(QObject *parent = nullptr) : QObject(parent) {}

  // Words and looks of a run by its status. `language` (Qt.uiLanguage) is passed so bindings
  // follow a language switch; it is not read. Tones: primary, secondary, tertiary, error, neutral.
  Q_INVOKABLE QString statusLabel(const QString &status, const QString &language = {}) const;
  // The badge of the focused run's header (`header` true) or of a recent tile.
  Q_INVOKABLE QString badgeIcon(const QString &status, bool header) const;
  Q_INVOKABLE QString badgeTone(const QString &status, bool header) const;
  // The explanation of a focused run that does not wait for review.
  Q_INVOKABLE QString hintIcon(const QString &status) const;
  Q_INVOKABLE QString hintTone(const QString &status) const;
  Q_INVOKABLE QString hintTitle(const QString &status, const QString &language = {}) const;
  Q_INVOKABLE QString hintMessage(const QString &status, const QString &language = {}) const;
  // The always-disabled button (and its explanation) shown instead of the two decisions.
  Q_INVOKABLE QString footerIcon(const QString &status) const;
  Q_INVOKABLE QString footerLabel(const QString &status, const QString &language = {}) const;
  Q_INVOKABLE QString footerExplanation(const QString &status, const QString &language = {}) const;
  // A run's title: the peer's label, else "会话 <id>".
  Q_INVOKABLE QString shortTitle(const QString &title, const QString &conversationId,
                                const QString &language = {}) const;
  // "会话 <id>", or "当前会话" without an id.
  Q_INVOKABLE QString conversationBadge(const QString &conversationId, const QString &language = {}) const;
  // The preview line from the list model's roles (previewKind, previewText, previewDelay).
  Q_INVOKABLE QString previewLine(int kind, const QString &text, qint64 delaySeconds,
                                 const QString &language = {}) const;
  // The time line: "计划时间 <t>" for a planned send, else the time.
  Q_INVOKABLE QString timeLine(const QString &timeText, bool planned, const QString &language = {}) const;
  // The knowledge-hit chips for the width: the titles shown, then "+N" when more exist.
  Q_INVOKABLE QStringList hitChips(const QStringList &titles, bool compact) const;
};
