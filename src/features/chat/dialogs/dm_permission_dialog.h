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
QString reasonText(const DMPermissionResult &result);
// The detail lines in their order; the allowed-relations, ban and block lines only when
// they apply.
QList<DetailRow> detailRows(const DMPermissionResult &result);

}  // namespace dm_permission_dialog

// The dialog's texts in the UI language (said again when the window's language changes),
// shown by the window's dialog layer. Created by showDMPermissionBlockedDialog.
class DMPermissionDialog : public QObject {
  Q_OBJECT
  // Anonymous: its QML file of the same name is the type screens know by that name.
  QML_ANONYMOUS
  Q_PROPERTY(bool banned READ banned CONSTANT)
  Q_PROPERTY(QString title READ title NOTIFY textsChanged)
  Q_PROPERTY(QString reason READ reason NOTIFY textsChanged)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY textsChanged)
  Q_PROPERTY(QString cacheNote READ cacheNote NOTIFY textsChanged)
  Q_PROPERTY(QString advice READ advice NOTIFY textsChanged)
  Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY textsChanged)

 public:
  explicit DMPermissionDialog(DMPermissionResult result, QObject *parent = nullptr);

  bool banned() const { return _result.banned; }
  QString title() const;
  QString reason() const { return dm_permission_dialog::reasonText(_result); }
  // [{label, value}] in order.
  QVariantList rows() const;
  // "" when the result did not come from the cache.
  QString cacheNote() const;
  QString advice() const;
  QString buttonLabel() const;

 signals:
  void textsChanged();

 private:
  DMPermissionResult _result;
};

// Shows why the DM was refused over the window of `context` (any object of the calling
// screen); completes when the operator closed it (its button or a click beside it).
QCoro::Task<void> showDMPermissionBlockedDialog(const QObject *context, DMPermissionResult result);
