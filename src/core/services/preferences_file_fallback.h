#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The JSON preference files shared by every window of the process: the platform store's
// file and the fallback file. Both hold {"version": 1, "values": {key: value}} where a value
// is a text, a boolean, an integer, a real number or an array of texts.
//
// Windows never write their whole map over a shared file: a write re-reads the file under a
// process-wide lock, applies only the writer's own changes and replaces the file atomically
// (QSaveFile), so one window never erases another's keys and a crash never leaves half a file.
namespace prefs_file {

// An insertion-ordered key-value map (a replaced value keeps its place).
class PrefMap {
 public:
  bool contains(const QString &key) const { return _values.contains(key); }
  std::optional<QVariant> value(const QString &key) const;
  void set(const QString &key, const QVariant &value);
  bool remove(const QString &key);
  const QStringList &keys() const { return _order; }
  int size() const { return int(_order.size()); }
  bool isEmpty() const { return _order.isEmpty(); }
  void clear();

 private:
  QStringList _order;
  QHash<QString, QVariant> _values;
};

// Normalises a value to one of the five stored kinds: QString, bool, qint64, double,
// QStringList (a list as the texts of its items). Anything else becomes its JSON text.
QVariant normaliseValue(const QVariant &value);

// Restores a map from a file's text: only an object whose `values` member is an object
// counts; keys are trimmed, blank keys and values of other kinds (objects, null) are
// skipped. `error` receives a decoding error (text that is not JSON, or JSON without a
// `values` object); the map is then empty. Blank text is an empty map without error.
PrefMap parse(const QByteArray &text, QString *error = nullptr);
QByteArray encode(const PrefMap &map);

// One change of a write: a value to set, or a removal (no value).
struct Change {
  QString key;
  std::optional<QVariant> value;
};

// Re-reads `path`, applies `changes` in order and replaces the file atomically. Safe to call
// from any thread; calls for the same file are serialised process-wide. Returns the map now
// on disk, or throws AppException with the failure text.
PrefMap applyChanges(const QString &path, const QList<Change> &changes);
// Reads `path` (an absent file gives an empty map); throws AppException when it cannot be
// read.
//
// Both calls keep a file that does not decode: it is renamed to "<path>.corrupt-<UTC time>"
// and logged, and the read goes on as from an absent file (`decodeError` receives why), so
// the next write starts from defaults without destroying the old content. When the rename
// fails they throw, and the file stays untouched.
PrefMap load(const QString &path, QString *decodeError = nullptr);

// The folder for the fallback file: the first of LOCALAPPDATA, APPDATA and HOME whose value
// is not blank, then "RavovodChat". Empty when none is set.
QString fallbackFolder();
// fallbackFolder() + "preferences_fallback.json", or empty.
QString fallbackFilePath();

}  // namespace prefs_file
