#include "features/chat/message_list/message_rows_ahead.h"

#include <QBuffer>
#include <QColor>
#include <QDebug>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <iterator>
#include <memory>

#include "core/models/message.h"
#include "core/providers/messages/message_list_model.h"
#include "core/utils/clock.h"
#include "core/window/window_runtime.h"
#include "features/chat/message_list/message_list_pacing.h"
#include "features/chat/message_rows/message_row_state.h"
#include "features/chat/workspace/chat_text_warm_up.h"

namespace {

// A step a frame, as the text styles' warm-up takes its steps.
constexpr int kStepIntervalMs = 16;

// The rows made ahead, in this order: the kinds every conversation shows first (a peer's
// text with its avatar, the operator's with its delivery line), then the parts fewer rows
// make (a notice's card, hearts, a link's card, a failed send's reason and icon). A row of
// its own kind each: every part a kind makes is made once.
struct SampleRow {
  bool isMe;
  bool continuesSender;
  bool startsDay;
};

constexpr SampleRow kRows[] = {
    {false, false, true},  // a peer's text, its avatar beside it
    {true, false, false},  // the operator's text, read
    {false, false, false}, // a notice
    {false, false, false}, // a peer's text with hearts
    {false, true, false},  // a link from the peer, under the peer's row
    {true, false, false},  // the operator's text that failed to send
    {false, false, false}, // a picture from the peer
    // Then (after the list's own rows, see kCommonRows) one row of each less common state and
    // part, so that a conversation's first rows find every part made once and its icons and
    // labels drawn: the delivery line's other states, a failure that can be appealed and one
    // appealed, the notices of a recall, a warning and a connection, an operator's marker with
    // its quick reply, a count of hearts over 99, a quote, a shared video and a sticker.
    {true, false, false},  // sending
    {true, false, false},  // waiting for TikTok
    {true, false, false},  // delivery not confirmed
    {true, false, false},  // failed: may be appealed
    {true, false, false},  // failed: appealed
    {false, false, false}, // a recall
    {false, false, false}, // a warning
    {true, false, false},  // sent by a supervisor, from a quick reply
    {false, false, false}, // a peer's text with many hearts
    {false, false, false}, // a notice of the connection
    {true, false, false},  // the operator's reply quoting the peer
    {false, false, false}, // a shared video
    {false, false, false}, // a sticker
};

// The rows of the kinds every conversation shows, made before the list's own rows ahead (which
// an opening takes first); the less common ones come after those.
constexpr int kCommonRows = 7;

// A small picture the row shows without the network (an inline PNG).
QString inlinePicture() {
  QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(0xC9, 0xEE, 0xE8));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

QList<Message> sampleMessages(qint64 nowMs) {
  QList<Message> out;
  const auto make = [&](int i, bool isMe, MessageType type, const QString &content) {
    MessageFields f;
    f.id = QStringLiteral("rows-ahead-%1").arg(i);
    f.isMe = isMe;
    f.senderId = isMe ? QStringLiteral("me") : QStringLiteral("peer");
    f.type = type;
    f.content = content;
    f.timestampMs = nowMs - qint64(std::size(kRows) - i) * 60'000;
    f.isRead = true;
    f.status = isMe ? MessageStatus::read : MessageStatus::sent;
    return f;
  };
  // The first text holds every printable ASCII character: its frame rasterises the glyphs the
  // Latin text of most messages is drawn from.
  QString ascii;
  for (char c = 0x21; c < 0x7F; ++c) ascii += QLatin1Char(c);
  out << Message(make(0, false, MessageType::text, QStringLiteral("你好，这件还有蓝色的吗？Is it still available in blue? ") + ascii));
  out << Message(make(1, true, MessageType::text, QStringLiteral("您好，蓝色 M 码有货，今天下单明天发出。")));
  out << Message(make(2, false, MessageType::system, QStringLiteral("[消息请求] 你收到了一位陌生用户的消息")));
  MessageFields hearts = make(3, false, MessageType::text, QStringLiteral("Love it!"));
  hearts.reactions = QList<MessageReaction>(3, MessageReaction{QStringLiteral("e:love")});
  out << Message(hearts);
  out << Message(make(4, false, MessageType::text, QStringLiteral("https://shop.example.com/item/2041")));
  MessageFields failed = make(5, true, MessageType::text, QStringLiteral("好的，马上为您安排。"));
  failed.status = MessageStatus::failed;
  failed.sendErrorCode = 7202;
  failed.failureReason = QStringLiteral("[7202] 对方设置了私信权限，暂时无法发送");
  out << Message(failed);
  out << Message(make(6, false, MessageType::image, inlinePicture()));
  const auto own = [&](int i, MessageStatus status, const QString &content) {
    MessageFields f = make(i, true, MessageType::text, content);
    f.status = status;
    return f;
  };
  out << Message(own(7, MessageStatus::sending, QStringLiteral("正在发送")));
  out << Message(own(8, MessageStatus::pending, QStringLiteral("已提交，等待确认")));
  out << Message(own(9, MessageStatus::unknown, QStringLiteral("尚未确认送达")));
  for (const bool appealed : {false, true}) {
    MessageFields violation = own(appealed ? 11 : 10, MessageStatus::failed, QStringLiteral("稍后联系您"));
    violation.sendErrorCode = 7290;
    violation.failureReason = QStringLiteral("[7290] 内容可能违反社区准则");
    if (appealed) violation.appealStatus = QStringLiteral("submitted");
    out << Message(violation);
  }
  out << Message(make(12, false, MessageType::recalled, QStringLiteral("对方撤回了一条消息")));
  out << Message(make(13, false, MessageType::warning, QStringLiteral("请勿在私信中发送站外联系方式")));
  MessageFields marked = own(14, MessageStatus::sent, QStringLiteral("欢迎光临本店！"));
  marked.operatorMarker = MessageOperatorMarker{QStringLiteral("supervisor"), {}, QStringLiteral("王主管")};
  MessageSendAudit audit;
  audit.quickReplyTitle = QStringLiteral("欢迎语");
  marked.sendAudit = audit;
  out << Message(marked);
  MessageFields loved = make(15, false, MessageType::text, QStringLiteral("Love it!!"));
  loved.reactions = QList<MessageReaction>(120, MessageReaction{QStringLiteral("e:love")});
  out << Message(loved);
  out << Message(make(16, false, MessageType::ping, QStringLiteral("连接已恢复")));
  MessageFields quoting = own(17, MessageStatus::read, QStringLiteral("有的，今天发货。"));
  quoting.replyTo = MessageReply{QStringLiteral("rows-ahead-0"), QStringLiteral("peer"), 7, QStringLiteral("还有蓝色的吗？"), {}};
  out << Message(quoting);
  out << Message(make(18, false, MessageType::shareVideo, QStringLiteral("开箱")));
  MessageFields sticker = make(19, false, MessageType::sticker, inlinePicture());
  MessageMedia media;
  media.type = QStringLiteral("sticker");
  sticker.media = media;
  out << Message(sticker);
  Q_ASSERT(out.size() == qsizetype(std::size(kRows)));
  return out;
}

// The list's rows made ahead for an opening, by kind: the peer's texts and the operator's in
// turn, as many of each as a conversation's end shows and the list keeps made below it. A
// step makes at most two (3 to 4 ms each with the list's layouts, once the types are ready;
// the first of each kind one alone: the list's first row of a kind also readies the delegate
// it is made from) and takes the ones of its kind already in the pool again (under 1 ms
// each): each step stays well inside a frame.
struct PoolStep {
  bool isMe;
  int rows;
};
constexpr PoolStep kPoolSteps[] = {{false, 1}, {true, 1}, {false, 2}, {true, 2}, {false, 4}, {true, 4}, {false, 6}, {true, 6}};
// How many steps a busy list may put the pool's steps off by.
constexpr int kPoolPolls = 120;

QList<Message> pooledMessages(bool isMe, int count, qint64 nowMs) {
  QList<Message> out;
  for (int i = 0; i < count; ++i) {
    MessageFields f;
    f.id = QStringLiteral("rows-ahead-pool-%1").arg(i);
    f.isMe = isMe;
    // A sender of its own each: every row shows its avatar (and keeps it when reused).
    f.senderId = (isMe ? QStringLiteral("me-") : QStringLiteral("peer-")) + QString::number(i);
    f.content = i % 3 == 2 ? QStringLiteral("好的，收到。我们今天会为您安排发货，物流单号稍后发给您，请留意查收。")
                           : QStringLiteral("请问这件还有蓝色的吗？");
    f.timestampMs = nowMs - qint64(count - i) * 60'000;
    f.isRead = true;
    f.status = isMe ? MessageStatus::read : MessageStatus::sent;
    out << Message(f);
  }
  return out;
}

// One engine's run: the rows' component, the messages they show and the row of the last step.
class RowsAheadRun : public QObject {
 public:
  RowsAheadRun(QQmlEngine *engine, Clock &clock, MessageRowsAhead *source)
      : QObject(engine),
        _engine(engine),
        _source(source),
        _clock(clock),
        _model(std::make_unique<MessageListModel>(clock)),
        _actions(std::make_unique<MessageRowActions>()) {
    setObjectName(QStringLiteral("messageRowsAheadRun"));
    _actions->setModel(_model.get());
    QTimer::singleShot(kStepIntervalMs, this, [this] { step(); });
  }

  int taken() const { return _taken; }
  int pooled() const { return _pooled; }
  bool done() const { return _done; }

  static RowsAheadRun *of(const QQmlEngine *engine) {
    return engine ? engine->findChild<RowsAheadRun *>(QStringLiteral("messageRowsAheadRun"), Qt::FindDirectChildrenOnly)
                  : nullptr;
  }

 private:
  void step() {
    // The text styles first: a row made before them would open their fonts in its step.
    chat_text_warm_up::schedule();
    if (chat_text_warm_up::stepsTaken() < chat_text_warm_up::stepCount()) {
      QTimer::singleShot(kStepIntervalMs, this, [this] { step(); });
      return;
    }
    delete _row;
    // After the common kinds, the list's own rows, a few a step; then the other kinds.
    if (_taken >= kCommonRows && !_poolOver) {
      if (!poolStep()) _poolOver = true;
      QTimer::singleShot(kStepIntervalMs, this, [this] { step(); });
      return;
    }
    if (_taken >= int(std::size(kRows))) {
      // What the rows were made from goes.
      letGoOfSamples();
      _done = true;
      return;
    }
    // The less common kinds wait while the list is busy: an opening's frames are its own.
    if (_taken >= kCommonRows && listBusy()) {
      QTimer::singleShot(kStepIntervalMs, this, [this] { step(); });
      return;
    }
    if (!_component) {
      // The messages the rows show (their picture drawn and encoded), in the first step's idle
      // frame rather than as the list is made.
      _model->schedule(QStringLiteral("rows-ahead"), sampleMessages(_clock.nowMs()));
      _model->flush();
      _component = std::make_unique<QQmlComponent>(
          _engine, QUrl(QStringLiteral("qrc:/qt/qml/Ravovod/features/chat/message_rows/ChatMessageRow.qml")));
    }
    if (_component->isError()) {
      qWarning().noquote() << "message rows ahead:" << _component->errorString();
      _taken = int(std::size(kRows));
      letGoOfSamples();
      _done = true;
      return;
    }
    if (_component->isReady()) {
      const SampleRow &row = kRows[_taken];
      // The list's width once it has one (the element that started the run is gone otherwise).
      const qreal width = _source && _source->rowWidth() >= 100 ? _source->rowWidth() : 600;
      const QVariantMap properties{
          {QStringLiteral("index"), _taken},
          {QStringLiteral("isMe"), row.isMe},
          {QStringLiteral("continuesSender"), row.continuesSender},
          {QStringLiteral("startsDay"), row.startsDay},
          {QStringLiteral("rowActions"), QVariant::fromValue(_actions.get())},
          {QStringLiteral("width"), width},
      };
      if (QObject *made = _component->createWithInitialProperties(properties)) {
        QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
        made->setParent(this);
        _row = made;
        show(qobject_cast<QQuickItem *>(made));
      }
    }
    ++_taken;
    QTimer::singleShot(kStepIntervalMs, this, [this] { step(); });
  }

  // The standalone rows' component and what they read.
  void letGoOfSamples() {
    _component.reset();
    _actions.reset();
    _model.reset();
  }

  // The list's own rows of the common kinds, made ahead by the list itself: a few sample rows
  // put in front of the rows it shows and let go again before the window draws
  // (MessageListPacing::beginAhead), so that their items wait in its reuse pool for the
  // opening of a conversation longer than the one shown (a switch from a conversation whose
  // rows fill the view takes those instead). A step a kind; a step that finds the list busy
  // (a batch due, a page being handed over, the operator scrolling) waits for the next. False
  // once done, or when the list cannot make rows in front of its own (it shows a conversation
  // from further down than its first row, whose rows fill its pool at the next switch).
  bool poolStep() {
    QQuickItem *list = _source ? _source->host() : nullptr;
    MessageListPacing *rows = rowsOf(list);
    if (!rows || _pooled >= int(std::size(kPoolSteps))) return false;
    if (++_polls > kPoolPolls) return false;
    if (scrolled(list)) return true;
    if (list->property("count").toInt() > 0) {
      QQuickItem *first = nullptr;
      QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
      if (!first) return false;
    }
    const PoolStep &step = kPoolSteps[_pooled];
    if (!rows->beginAhead(pooledMessages(step.isMe, step.rows, _clock.nowMs()))) return true;
    QMetaObject::invokeMethod(list, "forceLayout");
    rows->endAhead();
    QMetaObject::invokeMethod(list, "forceLayout");
    ++_pooled;
    return _pooled < int(std::size(kPoolSteps));
  }

  // The operator scrolls the list, or the rows it shows are changing.
  bool listBusy() const {
    QQuickItem *list = _source ? _source->host() : nullptr;
    if (!list) return false;
    const MessageListPacing *rows = rowsOf(list);
    return scrolled(list) || (rows && rows->changing());
  }

  // The list's rows (a message list's own model), if it is one.
  static MessageListPacing *rowsOf(const QQuickItem *list) {
    return list ? qobject_cast<MessageListPacing *>(list->property("model").value<QObject *>()) : nullptr;
  }
  static bool scrolled(const QQuickItem *list) {
    return list->property("moving").toBool() || list->property("dragging").toBool();
  }

  // Drawn once in the list's window, outside its area and taking no input: its first frame
  // rasterises the texts' glyphs and draws the icons' pictures, which a row's first frame did
  // otherwise. Nothing looks it up by name (its parts' names are cleared) and it is let go at
  // the next step.
  void show(QQuickItem *row) {
    QQuickItem *host = _source ? _source->host() : nullptr;
    QQuickWindow *window = host ? host->window() : nullptr;
    if (!row || !window) return;
    for (QObject *part : row->findChildren<QObject *>()) part->setObjectName(QString());
    row->setObjectName(QString());
    row->setEnabled(false);
    row->setX(-2 * (row->width() + window->width()) - 10'000);
    row->setParentItem(window->contentItem());
  }

  QQmlEngine *_engine;
  QPointer<MessageRowsAhead> _source;
  Clock &_clock;
  // What the standalone rows read (let go with them).
  std::unique_ptr<MessageListModel> _model;
  std::unique_ptr<MessageRowActions> _actions;
  std::unique_ptr<QQmlComponent> _component;
  QPointer<QObject> _row;
  int _taken = 0;
  int _pooled = 0;
  int _polls = 0;
  bool _poolOver = false;
  bool _done = false;
};

}  // namespace

MessageRowsAhead::MessageRowsAhead(QObject *parent) : QObject(parent) {}

void MessageRowsAhead::setRowWidth(qreal width) {
  if (qFuzzyCompare(_rowWidth, width)) return;
  _rowWidth = width;
  emit rowWidthChanged();
}

void MessageRowsAhead::setHost(QQuickItem *host) {
  if (_host == host) return;
  _host = host;
  emit hostChanged();
}

void MessageRowsAhead::componentComplete() {
  QQmlEngine *engine = qmlEngine(this);
  WindowRuntime *runtime = engine ? WindowRuntime::fromEngine(engine) : nullptr;
  if (!runtime || RowsAheadRun::of(engine)) return;
  new RowsAheadRun(engine, runtime->clock(), this);
}

int MessageRowsAhead::stepCount() { return int(std::size(kRows)); }

int MessageRowsAhead::stepsTaken(const QQmlEngine *engine) {
  const RowsAheadRun *run = RowsAheadRun::of(engine);
  return run ? run->taken() : 0;
}

int MessageRowsAhead::poolStepCount() { return int(std::size(kPoolSteps)); }

int MessageRowsAhead::poolStepsTaken(const QQmlEngine *engine) {
  const RowsAheadRun *run = RowsAheadRun::of(engine);
  return run ? run->pooled() : 0;
}

bool MessageRowsAhead::done(const QQmlEngine *engine) {
  const RowsAheadRun *run = RowsAheadRun::of(engine);
  return run && run->done();
}
