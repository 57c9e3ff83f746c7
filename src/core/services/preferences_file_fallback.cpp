#include "core/services/preferences_file_fallback.h"

#include <QHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <cmath>
#include <map>

#include "core/json/json.h"
#include "core/utils/app_exception.h"
#include "core/utils/logging.h"
#include "core/utils/private_files.h"

namespace prefs_file {

std::optional<QVariant> PrefMap::value(const QString &key) const {
  auto it = _values.constFind(key);
  if (it == _values.constEnd()) return std::nullopt;
  return *it;
}

void PrefMap::set(const QString &key, const QVariant &value) {
  if (!_values.contains(key)) _order.append(key);
  _values.insert(key, value);
}

bool PrefMap::remove(const QString &key) {
  if (!_values.remove(key)) return false;
  _order.removeOne(key);
  return true;
}

void PrefMap::clear() {
  _order.clear();
  _values.clear();
}

QVariant normaliseValue(const QVariant &value) {
  switch (value.typeId()) {
    case QMetaType::QString:
      return value;
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
      return QVariant::fromValue<qint64>(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
      return QVariant::fromValue<qint64>(qint64(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
      return value.toDouble();
    case QMetaType::QStringList:
      return value.toStringList();
    case QMetaType::QVariantList: {
      QStringList texts;
      for (const QVariant &item : value.toList()) texts.append(item.toString());
      return texts;
    }
    default:
      break;
  }
  if (!value.isValid()) return QStringLiteral("null");
  return QString::fromUtf8(json::serialize(json::fromVariant(value)));
}

namespace {

std::optional<QVariant> restoreValue(const boost::json::value &v) {
  switch (v.kind()) {
    case boost::json::kind::string:
      return QVariant(json::toQString(v.get_string()));
    case boost::json::kind::bool_:
      return QVariant(v.get_bool());
    case boost::json::kind::int64:
      return QVariant::fromValue<qint64>(v.get_int64());
    case boost::json::kind::uint64:
      return QVariant(double(v.get_uint64()));
    case boost::json::kind::double_:
      return QVariant(v.get_double());
    case boost::json::kind::array: {
      QStringList texts;
      for (const auto &item : v.get_array()) {
        if (item.is_string())
          texts.append(json::toQString(item.get_string()));
        else
          texts.append(QString::fromUtf8(json::serialize(item)));
      }
      return QVariant(texts);
    }
    default:
      return std::nullopt;
  }
}

boost::json::value storeValue(const QVariant &value) {
  const QVariant v = normaliseValue(value);
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool();
    case QMetaType::LongLong:
      return v.toLongLong();
    case QMetaType::Double:
      return v.toDouble();
    case QMetaType::QStringList: {
      boost::json::array array;
      for (const QString &item : v.toStringList()) array.push_back(json::str(item));
      return array;
    }
    default:
      return json::str(v.toString());
  }
}

// What the process last wrote to one file: a digest of its bytes (the file's text is held
// once, as the members, not twice), the map they hold and each key's encoded member. A write
// whose file still holds those bytes starts from that map instead of decoding the file again,
// and encodes again only the keys it changes.
struct WrittenFile {
  bool known = false;
  QByteArray digest;
  PrefMap map;
  QHash<QString, QByteArray> members;
};

// Writes to one file are serialised across the windows of the process; its written state
// is guarded by the same lock.
struct FileSlot {
  QMutex mutex;
  WrittenFile written;
};

FileSlot &fileSlot(const QString &path) {
  static QMutex guard;
  static std::map<QString, std::unique_ptr<FileSlot>> files;
  QMutexLocker lock(&guard);
  auto &slot = files[QFileInfo(path).absoluteFilePath()];
  if (!slot) slot = std::make_unique<FileSlot>();
  return *slot;
}

QMutex &fileLock(const QString &path) { return fileSlot(path).mutex; }

// Tells whether a file still holds the bytes this process wrote: their length and two
// 64-bit hashes under this process's random seed (the file is read and compared at every
// write, so a cryptographic digest would cost more than the write itself; nothing outside
// the process sees these).
QByteArray digestOf(const QByteArray &bytes) {
  const size_t seed = QHashSeed::globalSeed();
  const quint64 parts[3] = {quint64(bytes.size()), quint64(qHashBits(bytes.constData(), size_t(bytes.size()), seed)),
                            quint64(qHashBits(bytes.constData(), size_t(bytes.size()), ~seed ^ 0x9e3779b97f4a7c15ULL))};
  return QByteArray(reinterpret_cast<const char *>(parts), sizeof(parts));
}

// Moves an unreadable file to "<path>.corrupt-<UTC time>" so that the next write does not
// replace what may still be recovered by hand. Throws when it cannot be moved.
QString setAside(const QString &path) {
  const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  QString target = path + QStringLiteral(".corrupt-") + stamp;
  for (int n = 2; QFileInfo::exists(target); ++n)
    target = path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
  if (!QFile::rename(path, target))
    throw AppException(QStringLiteral("无法读取 %1，且无法将其移到一旁").arg(path));
  return target;
}

// Caller holds fileLock(path).
PrefMap loadUnlocked(const QString &path, QString *decodeError) {
  QFile file(path);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly))
    throw AppException(QStringLiteral("无法读取 %1: %2").arg(path, file.errorString()));
  QString error;
  PrefMap map = parse(file.readAll(), &error);
  file.close();
  if (error.isEmpty()) return map;
  const QString kept = setAside(path);
  qCWarning(lcPrefs).noquote() << QStringLiteral("偏好文件 %1 无法解析（%2），已另存为 %3，改用默认值")
                                      .arg(path, error, kept);
  if (decodeError) *decodeError = error;
  return {};
}

}  // namespace

PrefMap parse(const QByteArray &text, QString *error) {
  PrefMap map;
  if (text.trimmed().isEmpty()) return map;
  boost::json::value root;
  try {
    root = json::parse(text, QStringLiteral("preferences"));
  } catch (const std::exception &e) {
    if (error) *error = exceptionText(e);
    return map;
  }
  const boost::json::object *values = json::asObject(json::find(root, "values"));
  if (!values) {
    if (error) *error = QStringLiteral("preferences: no \"values\" object");
    return map;
  }
  for (const auto &member : *values) {
    const QString key = json::toQString(member.key()).trimmed();
    if (key.isEmpty()) continue;
    if (auto v = restoreValue(member.value())) map.set(key, *v);
  }
  return map;
}

namespace {

// One member of the `values` object as encode() writes it: "key":value.
QByteArray encodeMember(const QString &key, const QVariant &value) {
  QByteArray out = json::serialize(json::str(key));
  out += ':';
  out += json::serialize(storeValue(value));
  return out;
}

// The file's text from its members in the map's order; `members` holds each key's encoded
// member (missing ones are encoded and added).
QByteArray encodeFromMembers(const PrefMap &map, QHash<QString, QByteArray> &members) {
  QByteArray out = QByteArrayLiteral("{\"version\":1,\"values\":{");
  bool first = true;
  for (const QString &key : map.keys()) {
    auto it = members.find(key);
    if (it == members.end()) it = members.insert(key, encodeMember(key, *map.value(key)));
    if (!first) out += ',';
    first = false;
    out += *it;
  }
  out += "}}";
  return out;
}

}  // namespace

QByteArray encode(const PrefMap &map) {
  boost::json::object values;
  for (const QString &key : map.keys()) values[key.toStdString()] = storeValue(*map.value(key));
  boost::json::object root;
  root["version"] = 1;
  root["values"] = std::move(values);
  return json::serialize(root);
}

PrefMap load(const QString &path, QString *decodeError) {
  QMutexLocker lock(&fileLock(path));
  return loadUnlocked(path, decodeError);
}

PrefMap applyChanges(const QString &path, const QList<Change> &changes) {
  FileSlot &slot = fileSlot(path);
  QMutexLocker lock(&slot.mutex);
  WrittenFile &written = slot.written;
  // The file as this process left it needs no decoding; anything else (another process's
  // write, a file removed or replaced by hand) is read afresh.
  std::optional<QByteArray> onDisk;
  {
    QFile file(path);
    if (file.exists()) {
      if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("无法读取 %1: %2").arg(path, file.errorString()));
      onDisk = file.readAll();
    }
  }
  const bool ours = written.known && onDisk && digestOf(*onDisk) == written.digest;
  PrefMap map;
  QHash<QString, QByteArray> members;
  if (ours) {
    map = written.map;
    members = written.members;
  } else {
    written = {};
    map = loadUnlocked(path, nullptr);
  }
  // A change that a read of the file would not give back as it is (a key with blanks around
  // it, a number JSON cannot hold) leaves the next write to read the file.
  bool keepable = true;
  for (const Change &change : changes) {
    members.remove(change.key);
    if (change.key.isEmpty() || change.key.trimmed().size() != change.key.size()) keepable = false;
    if (change.value) {
      const QVariant value = normaliseValue(*change.value);
      if (value.typeId() == QMetaType::Double && !std::isfinite(value.toDouble())) keepable = false;
      map.set(change.key, value);
    } else {
      map.remove(change.key);
    }
  }
  const QByteArray bytes = encodeFromMembers(map, members);
  const QByteArray digest = digestOf(bytes);
  // Nothing to change: the file keeps its bytes (and its time).
  if (ours && digest == written.digest) return map;
  if (!private_files::makeFolder(QFileInfo(path).absolutePath()))
    throw AppException(QStringLiteral("无法创建目录 %1").arg(QFileInfo(path).absolutePath()));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw AppException(QStringLiteral("无法写入 %1: %2").arg(path, file.errorString()));
  // The new file is the operator's alone before anything is in it (it replaces the old one,
  // whatever mode that had).
  file.setPermissions(private_files::kFile);
  written = {};
  if (file.write(bytes) != bytes.size() || !file.commit())
    throw AppException(QStringLiteral("无法写入 %1: %2").arg(path, file.errorString()));
  if (!keepable) return map;
  written.known = true;
  written.digest = digest;
  written.map = map;
  written.members = std::move(members);
  return map;
}

QString fallbackFolder() {
  for (const char *name : {"LOCALAPPDATA", "APPDATA", "HOME"}) {
    const QString value = qEnvironmentVariable(name).trimmed();
    if (!value.isEmpty()) return QDir(value).filePath(QStringLiteral("RavovodChat"));
  }
  return {};
}

QString fallbackFilePath() {
  const QString folder = fallbackFolder();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("preferences_fallback.json"));
}

}  // namespace prefs_file
