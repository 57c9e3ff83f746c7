#pragma once

// The chat pane of the first conversation of a workspace on the stand-in, opened at its end
// with its history loaded, and what the action tests read of it.
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "../chat_workspace/workspace_fixture.h"
#include "core/providers/messages/message_list_model.h"
#include "core/utils/dialog_helper.h"
#include "features/chat/dialogs/delivery_appeal_dialog.h"
#include "features/chat/message_rows/message_row_state.h"

namespace actionstest {

using namespace workspacetest;
namespace bj = boost::json;


inline QQuickItem *itemAtIndex(QQuickItem *list, int index) {
  QQuickItem *item = nullptr;
  QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
  return item;
}

// A workspace with its first conversation open, at its end, history loaded.
struct Pane {
  std::unique_ptr<Workspace> s;
  QString conversation, account;
  explicit Pane(const QStringList &extraDenied = {}) {
    Options o;
    o.conversations = 3;
    o.messages = 8;
    o.denied += extraDenied;
    s = std::make_unique<Workspace>(o);
    if (!s->openedAtEnd()) qFatal("conversation did not open");
    conversation = s->mp().selectedConversationId();
    if (!s->w.until([&] { return !s->mp().isConversationHistoryLoading(conversation); }, 10'000))
      qFatal("history did not load");
    for (int i = 0; i < 10; ++i) s->flush();
    account = s->ws->paneAccountId();
  }
  MessageListModel &model() { return *s->mp().messageModel(); }
  DialogHelper &dialogs() { return DialogHelper::of(*s->w.runtime); }
  ToastHelper &toasts() { return s->toasts(); }

  // The state object of the row showing `id` (brought into view first).
  MessageRowState *row(const QString &id) {
    const int index = model().indexOfId(id);
    if (index < 0) return nullptr;
    QMetaObject::invokeMethod(s->list(), "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 0));
    s->flush();
    QQuickItem *item = itemAtIndex(s->list(), model().indexOfId(id));
    auto *bubble = item ? qmltest::find<QQuickItem>(item, "chatMessageBubble") : nullptr;
    return bubble ? bubble->property("rowState").value<MessageRowState *>() : nullptr;
  }
  // The newest row of the operator's own, or of the customer's, with a backend id.
  QString newest(bool own) {
    for (int i = model().count() - 1; i >= 0; --i) {
      const Message &m = model().at(i);
      bool numeric = false;
      m->id.toLongLong(&numeric);
      if (m->isMe == own && numeric && m->type == MessageType::text) return m->id;
    }
    return {};
  }
  // Sends `text` as the operator and answers the new row's id once the send is over.
  QString sendOwn(const QString &text) {
    auto out = run(s->mp().sendMessage(account, text, conversation));
    if (!settled(out)) return {};
    for (int i = 0; i < 5; ++i) s->flush();
    for (int i = model().count() - 1; i >= 0; --i)
      if (model().at(i)->isMe && model().at(i)->content == text) return model().at(i)->id;
    return {};
  }
  // Answers the newest open dialog; its entry.
  QVariantMap answerLast(const QString &choice) {
    if (!s->w.until([&] { return !dialogs().dialogs().isEmpty(); }, 10'000)) return {};
    const QVariantMap d = dialogs().dialogs().last().toMap();
    dialogs().answer(d.value("id").toInt(), choice);
    return d;
  }
  // Waits (applying the list's batches) until the row `id` passes `test` (nullopt: no row).
  template <class Test>
  bool rowBecomes(const QString &id, Test test) {
    return s->w.until([&] {
      s->flush();
      const int i = model().indexOfId(id);
      return test(i < 0 ? std::optional<Message>() : std::optional<Message>(model().at(i)));
    }, 15'000);
  }
  bool toastIs(const QString &text) {
    return s->w.until([&] { return toasts().message() == text; }, 15'000);
  }
  QString feedback(const char *key) const { return s->ws->feedback().value(QString::fromLatin1(key)).toString(); }
  int requests(const char *path) { return s->w.server.requestsTo(s->w.api(QString::fromLatin1(path)), "POST").size(); }
};

inline QByteArray png(qint64 size) {
  QImage image(96, 96, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // Whatever follows the image's end marker is not read by decoders: the file has the size.
  bytes.append(QByteArray(size - bytes.size(), '\0'));
  return bytes;
}

inline QString writeFile(const QTemporaryDir &dir, const QString &name, qint64 size, bool picture) {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  if (picture) f.write(png(size));
  else f.resize(size);  // zeros, written sparse
  return path;
}


}  // namespace actionstest
