/*
 * Keeps the window's open dialogs in one list that the overlay reads through dialogs(). Each kind
 * of dialog fills an Entry and passes it to add(), which numbers it and signals the change; the
 * choice comes back through answer(), which removes the entry and then runs its callback. The
 * coroutine forms wrap the callback forms: a channel object held by the coroutine takes the choice
 * and wakes the waiting caller. The loading box stands apart from the list, with its own flag and
 * signal. AppDialog finds the window's helper and passes its questions on.
 */
#include "core/utils/dialog_helper.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include "core/utils/crash_hook.h"
#include "core/window/window_runtime.h"

namespace {

// A script error comes back from call() as an error value, not as a C++ exception, so the catch in
// answer() would not see it; it is reported here instead.
void callJs(QJSValue fn, const QJSValueList &args = {}) {
  if (!fn.isCallable()) return;
  const QJSValue result = fn.call(args);
  if (result.isError()) crash::report(QStringLiteral("FrameworkError"), result.toString());
}

// Carries one app-confirmation answer to the awaiting coroutine.
class AnswerChannel : public QObject {
  Q_OBJECT
 public:
  bool answered = false;
  std::optional<bool> value;
  void deliver(std::optional<bool> v) {
    // The first answer wins. The flag also tells a coroutine that has not started waiting yet that
    // the signal has already gone by.
    if (answered) return;
    answered = true;
    value = v;
    emit done();
  }
 signals:
  void done();
};

// Carries the choice that closed a panel dialog to the awaiting coroutine.
class ChoiceChannel : public QObject {
  Q_OBJECT
 public:
  bool answered = false;
  QString choice;
  void deliver(const QString &value) {
    if (answered) return;
    answered = true;
    choice = value;
    emit done();
  }
 signals:
  void done();
};

}  // namespace

DialogHelper::DialogHelper(WindowRuntime &runtime) : _runtime(runtime) {}
DialogHelper::~DialogHelper() = default;

DialogHelper *DialogHelper::create(QQmlEngine *qmlEngine, QJSEngine *) {
  WindowRuntime *runtime = WindowRuntime::fromEngine(qmlEngine);
  if (!runtime) return nullptr;
  DialogHelper *helper = &runtime->service<DialogHelper>();
  // The window runtime owns this service. Without the explicit C++ ownership the QML engine would
  // treat the singleton as its own and delete it as well.
  QJSEngine::setObjectOwnership(helper, QJSEngine::CppOwnership);
  return helper;
}

WindowRuntime *DialogHelper::runtimeOf(const QObject *context) {
  // The context may be the runtime itself, so that is tried before looking up the runtime an
  // object belongs to.
  auto *runtime = qobject_cast<WindowRuntime *>(const_cast<QObject *>(context));
  return runtime ? runtime : WindowRuntime::fromObject(context);
}

DialogHelper *DialogHelper::of(const QObject *object) {
  WindowRuntime *runtime = runtimeOf(object);
  return runtime ? &runtime->service<DialogHelper>() : nullptr;
}

DialogHelper &DialogHelper::of(WindowRuntime &runtime) { return runtime.service<DialogHelper>(); }

int DialogHelper::add(Entry entry) {
  entry.id = _nextId++;
  // The id is read before the entry is moved into the list. Ids count up and are not reused, so a
  // late answer to a closed dialog cannot hit a newer one.
  const int id = entry.id;
  _entries.append(std::move(entry));
  emit dialogsChanged();
  return id;
}

void DialogHelper::showConfirm(const QString &title, const QString &content, const QString &confirmLabel,
                               const QString &cancelLabel, Action onConfirm, bool isDanger, Action onCancel) {
  Entry e;
  e.type = QStringLiteral("confirm");
  e.title = title;
  e.content = content;
  e.confirmLabel = confirmLabel;
  e.cancelLabel = cancelLabel;
  e.danger = isDanger;
  e.onConfirm = std::move(onConfirm);
  e.onCancel = std::move(onCancel);
  add(std::move(e));
}

void DialogHelper::showConfirm(const QString &title, const QString &content, const QString &confirmLabel,
                               const QString &cancelLabel, const QJSValue &onConfirm, bool isDanger,
                               const QJSValue &onCancel) {
  Action cancel;
  // A missing cancel callback leaves the action empty, which answer() skips. The confirm callback
  // is wrapped in any case, since callJs ignores a value that cannot be called.
  if (onCancel.isCallable()) cancel = [onCancel] { callJs(onCancel); };
  showConfirm(title, content, confirmLabel, cancelLabel, Action([onConfirm] { callJs(onConfirm); }), isDanger,
              std::move(cancel));
}

// No action is stored, so whatever choice arrives simply closes the box.
void DialogHelper::showInfo(const QString &title, const QString &content, const QString &buttonLabel) {
  Entry e;
  e.type = QStringLiteral("info");
  e.title = title;
  e.content = content;
  e.confirmLabel = buttonLabel;
  add(std::move(e));
}

void DialogHelper::showAppConfirm(const QString &title, const QString &content, const QString &confirmLabel,
                                  const QString &cancelLabel, bool isDangerous, Answer answer) {
  Entry e;
  e.type = QStringLiteral("appConfirm");
  e.title = title;
  e.content = content;
  e.confirmLabel = confirmLabel;
  e.cancelLabel = cancelLabel;
  e.danger = isDangerous;
  e.answer = std::move(answer);
  add(std::move(e));
}

int DialogHelper::showPanel(const QString &source, QObject *panel, bool closeOnMask, Closed closed) {
  Entry e;
  e.type = QStringLiteral("panel");
  e.source = QStringLiteral("qrc:/qt/qml/Ravovod/") + source;
  e.panel = panel;
  e.closeOnMask = closeOnMask;
  e.closed = std::move(closed);
  return add(std::move(e));
}

QCoro::Task<QString> DialogHelper::showPanelUntilClosed(QString source, QObject *panel, bool closeOnMask) {
  // The helper becomes the parent before the first suspension, so the panel has an owner for the
  // whole wait.
  panel->setParent(this);
  // The panel goes with this helper when the window closes first.
  QPointer<QObject> livePanel(panel);
  auto channel = std::make_unique<ChoiceChannel>();
  QPointer<ChoiceChannel> weak(channel.get());
  // The entry in the list can outlive this coroutine, so its callback holds the channel weakly and
  // does nothing once the channel is gone.
  showPanel(source, panel, closeOnMask, [weak](const QString &choice) {
    if (weak) weak->deliver(choice);
  });
  // Waiting after the answer has been delivered would never end, because done() is emitted once.
  if (!channel->answered) co_await qCoro(channel.get(), &ChoiceChannel::done);
  // The panel may have been destroyed elsewhere during the wait; the QPointer is null then and
  // nothing is deleted twice.
  if (livePanel) livePanel->deleteLater();  // its card may still be on its way out
  co_return channel->choice;
}

void DialogHelper::closePanel(const QObject *panel, const QString &choice) {
  for (const Entry &e : std::as_const(_entries)) {
    if (e.type == QLatin1String("panel") && e.panel == panel) {
      // answer() takes the entry out of the list being walked, so the loop must end right after
      // it. The rule for "dismiss" applies here too: on a panel with closeOnMask off that choice
      // leaves it open.
      answer(e.id, choice);
      return;
    }
  }
}

void DialogHelper::showLoading(const QString &message) {
  _loadingMessage = message;
  _loadingVisible = true;
  emit loadingChanged();
}

void DialogHelper::dismissLoading() {
  // Dismissing twice sends no second signal. The message text stays, so it does not vanish before
  // the box does.
  if (!_loadingVisible) return;
  _loadingVisible = false;
  emit loadingChanged();
}

void DialogHelper::answer(int id, const QString &choice) {
  qsizetype index = -1;
  for (qsizetype i = 0; i < _entries.size(); ++i)
    if (_entries[i].id == id) index = i;
  if (index < 0) return;
  const Entry &open = _entries[index];
  // Only a click beside the panel is refused; "cancel" or a choice of the panel's own still closes
  // it.
  if (open.type == QLatin1String("panel") && choice == QLatin1String("dismiss") && !open.closeOnMask) return;
  // Close first, then run the action: the action may open the next dialog.
  Entry entry = _entries.takeAt(index);
  // The reference taken above is invalid once the entry has left the list, so everything from here
  // on uses the moved-out entry. Listeners already see the list without this dialog.
  emit dialogsChanged();
  try {
    if (entry.type == QLatin1String("appConfirm")) {
      if (!entry.answer) return;
      if (choice == QLatin1String("confirm"))
        entry.answer(true);
      else if (choice == QLatin1String("cancel"))
        entry.answer(false);
      else
        entry.answer(std::nullopt);
    } else if (entry.type == QLatin1String("panel")) {
      if (entry.closed) entry.closed(choice);
    } else if (entry.type == QLatin1String("confirm")) {
      // Everything other than "confirm" counts as a cancel here, a click beside the dialog
      // included.
      if (choice == QLatin1String("confirm")) {
        if (entry.onConfirm) entry.onConfirm();
      } else if (entry.onCancel) {
        entry.onCancel();
      }
    }
  } catch (const std::exception &e) {
    crash::report(QStringLiteral("dialog"), QString::fromUtf8(e.what()));
  }
}

QVariantList DialogHelper::dialogs() const {
  QVariantList list;
  for (const Entry &e : _entries) {
    // The keys are what the overlay's QML reads as properties of a dialog. A panel destroyed
    // meanwhile shows up as a null object.
    list.append(QVariantMap{{QStringLiteral("id"), e.id},
                            {QStringLiteral("type"), e.type},
                            {QStringLiteral("title"), e.title},
                            {QStringLiteral("content"), e.content},
                            {QStringLiteral("confirmLabel"), e.confirmLabel},
                            {QStringLiteral("cancelLabel"), e.cancelLabel},
                            {QStringLiteral("danger"), e.danger},
                            {QStringLiteral("source"), e.source},
                            {QStringLiteral("panel"), QVariant::fromValue(e.panel.data())},
                            {QStringLiteral("closeOnMask"), e.closeOnMask}});
  }
  return list;
}

AppDialog::AppDialog(WindowRuntime *runtime, QObject *parent) : QObject(parent), _runtime(runtime) {}

AppDialog *AppDialog::create(QQmlEngine *qmlEngine, QJSEngine *) {
  auto *dialog = new AppDialog(WindowRuntime::fromEngine(qmlEngine));
  // Unlike DialogHelper, this object is created for the engine alone, so the engine is given
  // ownership and deletes it.
  QJSEngine::setObjectOwnership(dialog, QJSEngine::JavaScriptOwnership);
  return dialog;
}

QCoro::Task<std::optional<bool>> DialogHelper::askAppConfirm(QString title, QString content, QString confirmLabel,
                                                             QString cancelLabel, bool isDangerous) {
  auto channel = std::make_unique<AnswerChannel>();
  QPointer<AnswerChannel> weak(channel.get());
  showAppConfirm(title, content, confirmLabel, cancelLabel, isDangerous, [weak](std::optional<bool> v) {
    if (weak) weak->deliver(v);
  });
  // As with panels, the wait is skipped when the answer came before it could begin.
  if (!channel->answered) co_await qCoro(channel.get(), &AnswerChannel::done);
  const std::optional<bool> value = channel->value;
  co_return value;
}

QCoro::Task<std::optional<bool>> AppDialog::showConfirm(const QObject *context, QString title, QString content,
                                                        QString confirmLabel, QString cancelLabel, bool isDangerous) {
  DialogHelper *helper = DialogHelper::of(context);
  // Without a window there is nobody to ask; the caller gets the same empty result as for a
  // dismissed dialog, which is not consent.
  if (!helper) co_return std::nullopt;
  QCoro::Task<std::optional<bool>> asked =
      helper->askAppConfirm(title, content, confirmLabel, cancelLabel, isDangerous);
  const std::optional<bool> answer = co_await asked;
  co_return answer;
}

void AppDialog::showConfirm(const QString &title, const QString &content, const QString &confirmLabel,
                            const QString &cancelLabel, bool isDangerous, const QJSValue &callback) {
  if (!_runtime) return;
  DialogHelper *helper = &DialogHelper::of(*_runtime);
  helper->showAppConfirm(title, content, confirmLabel, cancelLabel, isDangerous, [callback](std::optional<bool> v) {
    // An empty answer becomes undefined rather than false, so a script can tell a dismissed dialog
    // from a cancelled one.
    callJs(callback, {v ? QJSValue(*v) : QJSValue(QJSValue::UndefinedValue)});
  });
}

#include "dialog_helper.moc"
