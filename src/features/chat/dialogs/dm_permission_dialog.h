#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include "core/models/dm_permission.h"

// Why a DM to a TikTok user could not start: the recipient's DM rules against how the two
// accounts follow each other, a ban or a block, and what to do instead. It only informs.
namespace dm_permission_dialog {

struct DetailRow {
  QString label;
  QString value;
  bool operator==(const DetailRow &) const = default;
};

// The trimmed reason, or the standard sentence when there is none.
QString reasonText(const DMPermissionResult &result, bool english);
// The detail lines in their order; the allowed-relations, ban and block lines only when
// they apply.
QList<DetailRow> detailRows(const DMPermissionResult &result, bool english);

}  // namespace dm_permission_dialog

// The dialog's texts, shown by the window's dialog layer. Created by
// showDMPermissionBlockedDialog.
class DMPermissionDialog : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("shown through showDMPermissionBlockedDialog")
  Q_PROPERTY(bool banned READ banned CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString reason READ reason CONSTANT)
  Q_PROPERTY(QVariantList rows READ rows CONSTANT)
  Q_PROPERTY(QString cacheNote READ cacheNote CONSTANT)
  Q_PROPERTY(QString advice READ advice CONSTANT)
  Q_PROPERTY(QString buttonLabel READ buttonLabel CONSTANT)

 public:
  DMPermissionDialog(DMPermissionResult result, bool english, QObject *parent = nullptr);

  bool banned() const { return _result.banned; }
  QString title() const;
  QString reason() const { return dm_permission_dialog::reasonText(_result, _english); }
  // [{label, value}] in order.
  QVariantList rows() const;
  // "" when the result did not come from the cache.
  QString cacheNote() const;
  QString advice() const;
  QString buttonLabel() const;

 private:
  QString pick(const char *zh, const char *en) const;

  DMPermissionResult _result;
  bool _english = false;
};

// Shows why the DM was refused over the window of `context` (any object of the calling
// screen); completes when the operator closed it (its button or a click beside it).
QCoro::Task<void> showDMPermissionBlockedDialog(const QObject *context, DMPermissionResult result);
