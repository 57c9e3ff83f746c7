#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

// The conversation rules QML asks for outside a row presenter (the avatar of the chat
// header, the pane's title badge and its empty state). A per-engine singleton without
// state; each call forwards to conversation_tile.
class ConversationTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit ConversationTexts(QObject *parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE QString firstVisibleChar(const QString &name) const;
  Q_INVOKABLE QString unreadBadgeText(qint64 count) const;
  Q_INVOKABLE QString unreadTotalText(qint64 total) const;
  // `language` is not read: QML passes Qt.uiLanguage so that its binding follows a switch.
  // A conversation's preview line: a stored placeholder ("[视频]") in the UI language, any
  // other text as it is. `language` as above.
  Q_INVOKABLE QString shownPreview(const QString &preview, const QString &language = QString()) const;
  Q_INVOKABLE QString emptyStateHint(const QString &accountId, const QString &status,
                                     const QString &language = QString()) const;
};
