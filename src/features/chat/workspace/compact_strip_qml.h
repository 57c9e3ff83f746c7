#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>

#include "features/chat/conversation_list/conversation_tile_hover.h"

// The compact strip's rules for QML (compact_strip): a per-engine singleton without state.
class CompactStripRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit CompactStripRules(QObject *parent = nullptr) : QObject(parent) {}

  // The metrics for a width (negative: unbounded) and a text scale, as a map of the fields.
  Q_INVOKABLE QVariantMap metrics(qreal width, qreal textScale) const;
  // {overflows, canScrollBack, canScrollForward}; a negative extent means not laid out.
  Q_INVOKABLE QVariantMap affordance(qreal maxExtent, qreal offset) const;
  // The offset an arrow step goes to, or -1 when there is nothing to do.
  Q_INVOKABLE qreal stepTarget(qreal maxExtent, qreal offset, qreal viewport, qreal width, bool backwards) const;
  // The offset a wheel event jumps to, or -1 when it is ignored.
  Q_INVOKABLE qreal wheelTarget(qreal maxExtent, qreal offset, qreal dx, qreal dy) const;
  // A chip's label with a count (negative: none).
  Q_INVOKABLE QString chipLabel(const QString &label, qint64 count) const;
  // `language` is not read: QML passes Qt.uiLanguage so that its binding follows a switch.
  Q_INVOKABLE QString searchChipLabel(const QString &searchQuery, const QString &language = QString()) const;
};

// The hover state of a strip card: as a list row's, but the popover goes below the card,
// above it, or beside it (compact_strip::popoverPosition).
class CompactCardHover : public ConversationTileHover {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit CompactCardHover(QObject *parent = nullptr) : ConversationTileHover(parent) {}

 protected:
  QRectF placePopover(const QRectF &card, const QSizeF &window) const override;
};
