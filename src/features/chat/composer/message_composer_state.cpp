/*
 * Takes the typed text from the field through an optional translation to the conversation and
 * shows the outcome as a card. submit starts runSubmits, which awaits runSubmit for one text at a
 * time and then takes the next from _queued, so texts go out in the order submitted. runSubmit
 * translates, empties the field and awaits send; onSendFinished then picks the card and may refill
 * the field. The object can be destroyed during a wait, so coroutines that use members afterwards
 * test a QPointer to it first. The flags _submitting, _submittedInField, _isSending and
 * _isTranslating decide what a further submit or translation may do.
 */
#include "message_composer_state.h"

#include "composer_rules.h"
#include "core/models/kept_send_failure.h"
#include "core/providers/account_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/providers/settings_provider.h"
#include "core/services/translation_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/window/window_runtime.h"
#include "outgoing_translation.h"
#include "features/chat/message_rows/follow_ui_language.h"
#include "features/chat/workspace/chat_workspace_state.h"

MessageComposerState::MessageComposerState(QObject *parent) : QObject(parent) {}

MessageComposerState::~MessageComposerState() {
  // A typing report may still stand while the field holds text, so it is taken back before the
  // composer goes.
  if (_hasText && _ws) _ws->reportTyping(false);
}

// The language connection comes before the equality test, so it is handled even when the same
// workspace is set again. The old workspace's connections are cut before the pointer changes, so
// its later feedback cannot reach this composer.
void MessageComposerState::setWorkspaceState(ChatWorkspaceState *ws) {
  // The card's source texts are said again in a new language.
  followUiLanguage(this, _languageConnection, &MessageComposerState::feedbackChanged);
  if (_ws == ws) return;
  for (const QMetaObject::Connection &c : _wsConnections) disconnect(c);
  _wsConnections.clear();
  _ws = ws;
  if (_ws) {
    _wsConnections << connect(_ws, &ChatWorkspaceState::feedbackChanged, this,
                              &MessageComposerState::onWorkspaceFeedback)
                   << connect(_ws, &ChatWorkspaceState::inputsChanged, this, &MessageComposerState::inputsChanged);
    // canUseTranslation reads the permission from the auth provider, so a change there has to
    // reach the view as changed inputs too.
    if (AuthProvider *auth = _ws->authProvider())
      _wsConnections << connect(auth, &AuthProvider::changed, this, &MessageComposerState::inputsChanged);
  }
  emit inputsChanged();
}

// Disabling takes back the typing report. Enabling does not send it again; that waits for the next
// change of the text.
void MessageComposerState::setEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (!enabled && _hasText && _ws) _ws->reportTyping(false);
  emit inputsChanged();
}

bool MessageComposerState::canUseTranslation() const {
  return _ws && _ws->authProvider() && _ws->authProvider()->canUseTranslation();
}

// The text-change routine: typing report, a card with an action goes, the text flags.
void MessageComposerState::setFieldText(const QString &text) {
  // Callers in this class emit replaceText and then call this themselves. If the view hands the
  // same text back, the second call finds it equal and neither reports typing nor emits again.
  const bool changed = text != _fieldText;
  _fieldText = text;
  const bool hasText = !text.trimmed().isEmpty();
  if (changed && _enabled && _ws) _ws->reportTyping(hasText);
  if (changed && _input && (!_input->actionLabel.isEmpty() || _input->actionSource) && !_input->action.isEmpty())
    clearInputFeedback();
  const bool multiline = text.contains(QLatin1Char('\n'));
  if (hasText != _hasText || multiline != _isMultiline || changed) {
    _hasText = hasText;
    _isMultiline = multiline;
    emit textStateChanged();
  }
}

// The text flags stay as they are, so the next change of the text reports typing again.
void MessageComposerState::focusLost() {
  if (_hasText && _ws) _ws->reportTyping(false);
}

// The input card covers the control card. The control card shows again when the input card goes,
// provided its own timer has not run out by then.
QVariantMap MessageComposerState::feedback() const {
  std::optional<Feedback> f = _input;
  if (!f && _control) {
    f = *_control;
    f->kind = QStringLiteral("info");
  }
  if (!f) return {};
  // A source text wins over a ready one and is translated at each read; this is why a language
  // change needs no more than feedbackChanged.
  const QString title = f->titleSource ? tr(f->titleSource) : f->title;
  const QString detail = f->detailSource ? tr(f->detailSource) : f->detail;
  const QString actionLabel = f->actionSource ? tr(f->actionSource) : f->actionLabel;
  // A label without an action is held back, so the view gets no button that would do nothing. The
  // key joins the kind and the texts, so it differs when one of them does, also after a change of
  // language.
  return {{QStringLiteral("kind"), f->kind},
          {QStringLiteral("title"), title},
          {QStringLiteral("detail"), detail},
          {QStringLiteral("actionLabel"), f->action.isEmpty() ? QString() : actionLabel},
          {QStringLiteral("key"), f->kind + QLatin1Char('|') + title + QLatin1Char('|') + detail + QLatin1Char('|') +
                                      actionLabel}};
}

// A runtime already set wins over the lookup. The result can be null, so callers test it before
// use.
WindowRuntime *MessageComposerState::runtime() const {
  return _runtime ? _runtime : WindowRuntime::fromObject(this);
}

// The window's clock is preferred, so that the cards run on the same time as the rest of the
// window; the system clock serves an object without a window.
std::unique_ptr<Timer> MessageComposerState::makeTimer() {
  WindowRuntime *rt = runtime();
  Clock &clock = rt ? rt->clock() : *Clock::system();
  std::unique_ptr<Timer> t = clock.createTimer();
  t->setSingleShot(true);
  return t;
}

// Both flags change together under one signal, so the view sees no state in between, such as
// translating ended but sending not yet begun.
void MessageComposerState::setBusy(bool sending, bool translating) {
  if (sending == _isSending && translating == _isTranslating) return;
  _isSending = sending;
  _isTranslating = translating;
  emit busyChanged();
}

// ---- feedback -------------------------------------------------------------------------------

void MessageComposerState::setInputFeedback(const Feedback &f, int durationMs) {
  if (!_inputTimer) {
    _inputTimer = makeTimer();
    connect(_inputTimer.get(), &Timer::timeout, this, [this] { clearInputFeedback(); });
  }
  // Stopped even when no new time follows: otherwise the remaining time of the card before would
  // clear a card meant to stay, such as the loading one.
  _inputTimer->stop();
  _input = f;
  // A duration of 0 leaves the card up until it is replaced or cleared.
  if (durationMs > 0) _inputTimer->start(durationMs);
  emit feedbackChanged();
}

void MessageComposerState::clearInputFeedback() {
  if (_inputTimer) _inputTimer->stop();
  if (!_input) return;
  _input.reset();
  emit feedbackChanged();
}

// The texts are sources marked with QT_TR_NOOP, not translated ones; feedback() translates them
// when read.
void MessageComposerState::setControlFeedback(const char *titleSource, const char *detailSource, int durationMs) {
  if (!_controlTimer) {
    _controlTimer = makeTimer();
    connect(_controlTimer.get(), &Timer::timeout, this, [this] { clearControlFeedback(); });
  }
  _control = Feedback{QStringLiteral("info"), {}, {}, {}, {}, false, titleSource, detailSource};
  _controlTimer->start(durationMs);
  emit feedbackChanged();
}

void MessageComposerState::clearControlFeedback() {
  if (_controlTimer) _controlTimer->stop();
  if (!_control) return;
  _control.reset();
  emit feedbackChanged();
}

void MessageComposerState::dismissFeedback() {
  clearInputFeedback();
  clearControlFeedback();
}

// A blank title changes nothing, so the card before it stays. Loading takes precedence over error
// and gets no time limit: it ends when the workspace withdraws it or another card replaces it. The
// last value marks the card as coming from outside, which onWorkspaceFeedback tests.
void MessageComposerState::showFeedback(const QString &title, const QString &detail, bool isError, bool isLoading) {
  const QString t = title.trimmed();
  if (t.isEmpty()) return;
  const QString kind = isLoading ? QStringLiteral("loading") : isError ? QStringLiteral("error") : QStringLiteral("success");
  Feedback f{kind, t, detail.trimmed(), {}, {}, true};
  setInputFeedback(f, isLoading ? 0 : kShortFeedbackMs);
}

// An empty kind withdraws a loading card from outside and nothing else. The composer's own cards
// stay, and so do outside results, which end with their timer.
void MessageComposerState::onWorkspaceFeedback() {
  const QVariantMap f = _ws ? _ws->feedback() : QVariantMap();
  const QString kind = f.value(QStringLiteral("kind")).toString();
  if (kind.isEmpty()) {
    // The workspace withdrew its feedback (the conversation changed, the composer went).
    if (_input && _input->external && _input->kind == QLatin1String("loading")) clearInputFeedback();
    return;
  }
  showFeedback(f.value(QStringLiteral("message")).toString(), f.value(QStringLiteral("detail")).toString(),
               kind == QLatin1String("error"), kind == QLatin1String("loading"));
}

void MessageComposerState::runFeedbackAction() {
  if (!_input) return;
  // Copied first, because restoreOriginal replaces the card this text belongs to.
  const QString action = _input->action;
  if (action == QLatin1String("restore")) restoreOriginal();
  else if (action == QLatin1String("appeal") && _ws) _ws->appealLatestFailed();
}

// ---- submit ---------------------------------------------------------------------------------

void MessageComposerState::submit() {
  if (!_enabled) return;
  const QString typed = _fieldText.trimmed();
  if (typed.isEmpty()) return;
  // The text being translated for its send is still the field's: it is not submitted twice.
  if (_submittedInField) return;
  // This has to come before the busy test below. During a submitted send _isSending is set as
  // well, so that test would turn the text away instead of queueing it. With A under way,
  // submitting B and C leaves B, C in _queued.
  if (_submitting) {
    // A send is under way: this text waits its turn as a message of its own.
    _queued.append(typed);
    emit replaceText(QString());
    setFieldText(QString());
    emit focusRequested();
    emit busyChanged();
    showQueuedFeedback();
    return;
  }
  if (_isTranslating || _isSending) return;  // the manual translation is running
  runDetached(runSubmits(typed), QStringLiteral("composer.submit"));
}

// The count is put into the title at this moment, so this has to be called again whenever the
// queue grows or shrinks. The card has no time limit; runSubmit refreshes or clears it as the
// queue empties.
void MessageComposerState::showQueuedFeedback() {
  if (_queued.isEmpty()) return;
  setInputFeedback({QStringLiteral("info"), tr("%n 条消息等待发送", nullptr, int(_queued.size())), {}, {}, {}, false,
                    nullptr, QT_TR_NOOP("上一条消息发出后依次发送，每条单独发送。")},
                   0);
}

// Joins the returned texts and the field's text with line breaks. With B and C returned and D in
// the field, beforeField gives B, C, D; without it the result is D, B, C. Empty texts are dropped
// first, and if none is left the field is not touched.
void MessageComposerState::returnToField(QStringList texts, bool beforeField) {
  texts.removeAll(QString());
  if (texts.isEmpty()) return;
  if (!_fieldText.trimmed().isEmpty()) {
    if (beforeField)
      texts.append(_fieldText);
    else
      texts.prepend(_fieldText);
  }
  const QString text = texts.join(QLatin1Char('\n'));
  emit replaceText(text);
  setFieldText(text);
}

// The text is taken by value because the coroutine outlives the call in submit that started it.
QCoro::Task<void> MessageComposerState::runSubmits(QString typed) {
  QPointer<MessageComposerState> self(this);
  // Set before the first wait, so a submit during that wait joins the queue instead of starting a
  // second run beside this one.
  _submitting = true;
  bool queued = false;
  for (;;) {
    const Submitted submitted = co_await runSubmit(typed, queued);
    if (!self) co_return;
    // The run stops at the first text that did not go out, since those behind it would otherwise
    // overtake it. Suppose A went out, B came back unsent, C waits and D is being typed: the field
    // then reads B, C, D on separate lines. With inField the text is not returned again, and the
    // waiting ones go behind the field's text.
    if (submitted != Submitted::wentOut) {
      // What did not go out comes back with everything that waited behind it, in the order
      // submitted.
      QStringList back = std::exchange(self->_queued, {});
      if (submitted == Submitted::unsent) back.prepend(typed);
      self->returnToField(back, submitted == Submitted::unsent);
      break;
    }
    if (self->_queued.isEmpty()) break;
    typed = self->_queued.takeFirst();
    // From the second round on the text left the field when it was submitted, so runSubmit must
    // neither empty the field nor count on finding the text there.
    queued = true;
    emit self->busyChanged();
  }
  // Cleared after the queue is used up or handed back, so a submit cannot slip in ahead of waiting
  // texts.
  self->_submitting = false;
  emit self->busyChanged();
}

// The permission is an argument because the manual path checks it in translateInput and then
// passes true. Without a workspace the settings are looked up with an empty conversation id;
// without a window they keep their defaults.
outgoing::OutgoingRequest MessageComposerState::outgoingRequest(const QString &typed, bool canUseTranslation) const {
  outgoing::OutgoingRequest request;
  request.text = typed;
  request.canUseTranslation = canUseTranslation;
  if (WindowRuntime *rt = runtime()) {
    SettingsProvider &settings = rt->service<SettingsProvider>();
    request.settings = settings.getEffectiveTranslationSettings(_ws ? _ws->conversationId() : QString());
    request.config = settings.translationRuntimeConfig();
  }
  return request;
}

// The answer tells runSubmits who takes care of the text: wentOut means it is not given back,
// unsent that runSubmits must return it to the field, and inField that it must not be returned a
// second time.
QCoro::Task<MessageComposerState::Submitted> MessageComposerState::runSubmit(QString typed, bool queued) {
  QPointer<MessageComposerState> self(this);
  WindowRuntime *rt = runtime();
  const outgoing::OutgoingRequest request = outgoingRequest(typed, canUseTranslation());
  QPointer<TranslationService> service;
  const bool translate = outgoing::wantsTranslation(request.settings, request.canUseTranslation);
  if (translate && rt) service = &rt->service<TranslationService>();
  QString outgoingText = typed;
  bool keepWarning = false;
  if (translate) {
    if (!queued) clearInputFeedback();
    // A first text stays in the field while it is translated, so a blocked translation has nothing
    // to put back. The flag keeps submit from taking that same text again; a queued text is no
    // longer in the field.
    _submittedInField = !queued;
    setBusy(false, true);
    const outgoing::PreparedOutgoing prepared = co_await outgoing::prepareOutgoing(service, request);
    // The value does not matter here: runSubmits makes the same test before it looks at the
    // answer.
    if (!self) co_return Submitted::unsent;
    self->_submittedInField = false;
    self->setBusy(false, false);
    const QString detail = outgoing::translationErrorText(prepared.failureText);
    if (prepared.outcome == outgoing::PreparedOutgoing::Outcome::blocked) {
      self->setInputFeedback(
          {QStringLiteral("error"), {}, detail, {}, {}, false, QT_TR_NOOP("翻译失败，已阻止中文原文直发")},
          kTranslationFeedbackMs);
      co_return queued ? Submitted::unsent : Submitted::inField;
    }
    // The original text goes out in this case. keepWarning protects the card from being cleared
    // below, and a send that succeeds leaves it up as well.
    if (prepared.outcome == outgoing::PreparedOutgoing::Outcome::fellBack) {
      self->setInputFeedback({QStringLiteral("warning"), {}, detail, {}, {}, false, QT_TR_NOOP("翻译失败，已发送原文")},
                             kTranslationFeedbackMs);
      keepWarning = true;
    }
    if (!prepared.text.isEmpty()) outgoingText = prepared.text;
    // The composer may have been disabled during the translation, so this is tested once more
    // before anything is sent.
    if (!self->_enabled) co_return queued ? Submitted::unsent : Submitted::inField;
  }
  // A queued text keeps the card of the send before it (and the count of those still waiting).
  if (!keepWarning && !queued) self->clearInputFeedback();
  // Within the input cards "info" is the kind of the waiting card, so error and warning cards are
  // left alone. The text now being sent has already left the queue: with B under way and C waiting
  // the card counts 1, and with nothing behind B it goes.
  if (queued && !keepWarning && self->_input && self->_input->kind == QLatin1String("info")) {
    if (self->_queued.isEmpty())
      self->clearInputFeedback();
    else
      self->showQueuedFeedback();
  }
  // The typed text is kept, not its translation, so a returned message comes back as the user
  // wrote it. Busy must be set before the send, because onSendFinished ignores a result while
  // _isSending is false.
  self->_sendingTyped = typed;
  self->setBusy(true, false);
  if (!queued) {
    // Emptied before the send: a refusal answers at once and puts the text back. A queued
    // text left the field when it was submitted: the field holds what is typed now.
    emit self->replaceText(QString());
    self->setFieldText(QString());
    emit self->focusRequested();
  }
  const SendResult result = co_await self->send(outgoingText);
  if (!self) co_return Submitted::unsent;
  // A text that comes back while others wait goes to the field with them (runSubmits).
  const bool withOthers = queued || !self->_queued.isEmpty();
  // Blanking the kept text makes restoreFailedSendText do nothing, so runSubmits can return this
  // text together with the waiting ones, in order and without a double.
  if (withOthers && result.textReturned()) self->_sendingTyped.clear();
  self->onSendFinished(result);
  if (!result.textReturned()) co_return Submitted::wentOut;
  co_return withOthers ? Submitted::unsent : Submitted::inField;
}

QCoro::Task<SendResult> MessageComposerState::send(QString text) {
  QPointer<MessageComposerState> self(this);
  QPointer<ChatWorkspaceState> ws(_ws);
  // The target is fixed before the wait, so the message and the later textSent call refer to the
  // conversation admitted here, even if another is open by then.
  const std::optional<ChatSendTarget> target = ws ? ws->admitSend() : std::nullopt;
  QPointer<MessageProvider> mp(ws ? ws->messageProvider() : nullptr);
  if (!target || !mp) co_return SendResult{SendOutcome::Refused, {}};
  MessageStatus status = MessageStatus::failed;
  // KeptSendFailure has to be caught before the general exception. Caught as a plain failure it
  // would become NotSent, and the text would return to the field although its row still stands in
  // the conversation.
  try {
    status = co_await mp->sendMessage(target->accountId, text, target->conversationId, MessageType::text,
                                      target->replyTo);
  } catch (const KeptSendFailure &e) {
    // The row stays in the conversation with its own controls: the text is not given back.
    co_return SendResult{e.isUnconfirmed() ? SendOutcome::Unconfirmed : SendOutcome::Failed,
                         displayText(exceptionText(e))};
  } catch (const std::exception &e) {
    co_return SendResult{SendOutcome::NotSent, displayText(exceptionText(e))};
  }
  // Turned away before a row was made: the text goes back to the field.
  if (status == MessageStatus::failed) co_return SendResult{SendOutcome::NotSent, tr("消息发送失败")};
  // Both objects may have gone during the wait. Pending and unknown results count as sent here
  // too; a failed status has already returned above.
  if (ws && mp) ws->textSent(*target);
  switch (status) {
    case MessageStatus::pending:
      co_return SendResult{SendOutcome::Pending, {}};
    case MessageStatus::unknown:
      co_return SendResult{SendOutcome::Unconfirmed, {}};
    default:
      co_return SendResult{SendOutcome::Sent, {}};
  }
}

void MessageComposerState::onSendFinished(const SendResult &result) {
  if (!_isSending) return;
  const QString typed = _sendingTyped;
  _sendingTyped.clear();
  setBusy(false, false);
  // The text goes back before the card is set, because setFieldText clears a card that has an
  // action and would take the appeal card down at once.
  if (result.textReturned()) restoreFailedSendText(typed);
  switch (result.outcome) {
    case SendOutcome::Refused:
      // The send guard already said why.
      clearInputFeedback();
      return;
    case SendOutcome::NotSent:
    case SendOutcome::Failed: {
      // Failed before a row joined the conversation: the text went back to the field. Failed
      // after: the failed row keeps it (with Resend and Delete), so the field stays as it is
      // and a second send cannot repeat the message.
      Feedback f{QStringLiteral("error"), {}, {}, {}, {}, false, QT_TR_NOOP("消息发送失败")};
      if (!result.reason.isEmpty()) {
        f.detail = outgoing::sendFailureText(result.reason, 0);
        // The appeal is offered for content-risk and account-ban reasons, and needs a workspace
        // because runFeedbackAction passes it on there.
        if (_ws && (outgoing::isContentRiskText(result.reason) || outgoing::isAccountBanText(result.reason))) {
          f.actionSource = QT_TR_NOOP("申诉");
          f.action = QStringLiteral("appeal");
        }
      } else {
        f.detailSource = QT_TR_NOOP("可在失败的消息上重发或删除。");
      }
      setInputFeedback(f, kSendFeedbackMs);
      return;
    }
    case SendOutcome::Pending:
      setInputFeedback({QStringLiteral("warning"), {}, {}, {}, {}, false, QT_TR_NOOP("消息已提交，等待 TikTok 确认"),
                        QT_TR_NOOP("确认前请勿重复发送，可稍后刷新会话核对。")},
                       kSendFeedbackMs);
      return;
    case SendOutcome::Unconfirmed:
      setInputFeedback({QStringLiteral("warning"), {}, {}, {}, {}, false, QT_TR_NOOP("发送结果待确认"),
                        QT_TR_NOOP("请刷新会话核对，不要重复发送。")},
                       kSendFeedbackMs);
      return;
    // No card is set or cleared, so the warning that the original text was sent after a failed
    // translation stays visible.
    case SendOutcome::Sent:
      return;
  }
}

void MessageComposerState::restoreFailedSendText(const QString &typed) {
  // A blank text is what runSubmit leaves when runSubmits does the returning. A field that already
  // holds something is not overwritten.
  if (typed.trimmed().isEmpty() || !_fieldText.isEmpty()) return;
  emit replaceText(typed);
  setFieldText(typed);
}

// ---- manual translation ---------------------------------------------------------------------

void MessageComposerState::translateInput() {
  if (!_enabled || _isTranslating) return;
  // Tested before the text is looked at, so a user without the permission gets the explanation
  // even with an empty field.
  if (!canUseTranslation()) {
    setControlFeedback(QT_TR_NOOP("当前账号未开通翻译权限"),
                       QT_TR_NOOP("请联系管理员开启 can_use_translation 权限后再使用。"), kShortFeedbackMs);
    return;
  }
  if (_isSending) return;
  const QString typed = _fieldText.trimmed();
  if (typed.isEmpty()) return;
  runDetached(runManualTranslation(typed), QStringLiteral("composer.translate"));
}

// Translates into the field without sending. _isTranslating is set before the wait, which makes
// submit and a second translateInput turn away until the result is in.
QCoro::Task<void> MessageComposerState::runManualTranslation(QString typed) {
  QPointer<MessageComposerState> self(this);
  WindowRuntime *rt = runtime();
  const outgoing::OutgoingRequest request = outgoingRequest(typed, true);
  QPointer<TranslationService> service;
  if (rt) service = &rt->service<TranslationService>();
  clearInputFeedback();
  clearControlFeedback();
  setBusy(_isSending, true);
  const outgoing::PreparedOutgoing prepared = co_await outgoing::prepareOutgoing(service, request, true);
  if (!self) co_return;
  // Every other outcome, a fallback to the original included, counts as a failure: the field keeps
  // its text and the error card appears.
  if (prepared.outcome == outgoing::PreparedOutgoing::Outcome::translated && prepared.translation) {
    const TranslationResult &r = *prepared.translation;
    // The field is set before the card. The other way round, setFieldText would see a changed text
    // under a card with an action and clear the offer to restore.
    emit self->replaceText(prepared.text);
    self->setFieldText(prepared.text);
    self->_restoreTyped = typed;
    const QString detail = TranslationLanguage::labelOf(r.sourceLanguage) + QStringLiteral(" → ") +
                           TranslationLanguage::labelOf(r.targetLanguage) + QStringLiteral(" · ") +
                           outgoing::providerLabel(r.provider);
    const char *title = outgoing::isFallbackProvider(r.provider) ? QT_TR_NOOP("翻译成功（已自动回退 Google）")
                                                                 : QT_TR_NOOP("翻译成功，可直接发送");
    // The card has no time limit, so the original can be restored until the text is edited, which
    // clears the card, or another card takes its place.
    self->setInputFeedback({QStringLiteral("success"), {}, detail, {}, QStringLiteral("restore"), false, title,
                            nullptr, QT_TR_NOOP("恢复原文")},
                           0);
  } else {
    self->setInputFeedback({QStringLiteral("error"), {}, outgoing::translationErrorText(prepared.failureText), {}, {},
                            false, QT_TR_NOOP("翻译失败")},
                           kTranslationFeedbackMs);
  }
  self->setBusy(self->_isSending, false);
}

// setFieldText clears the card that offered the restore when the text changes, so the confirmation
// is set after it.
void MessageComposerState::restoreOriginal() {
  const QString typed = _restoreTyped.trimmed();
  if (typed.isEmpty()) return;
  emit replaceText(typed);
  setFieldText(typed);
  emit focusRequested();
  setInputFeedback({QStringLiteral("success"), {}, {}, {}, {}, false, QT_TR_NOOP("已恢复原文"),
                    QT_TR_NOOP("你可以继续编辑后再发送")},
                   kShortFeedbackMs);
}

// ---- emoji ----------------------------------------------------------------------------------

void MessageComposerState::addRecentEmoji(const QString &emoji) {
  // Picking the emoji that is already first gives an equal list, as does an empty one, so no
  // signal goes out and the picker need not be rebuilt.
  const QStringList next = composer::withRecentEmoji(_recentEmojis, emoji);
  if (next == _recentEmojis) return;
  _recentEmojis = next;
  emit recentEmojisChanged();
}

// ---- rules for the view ---------------------------------------------------------------------

QVariantMap MessageComposerState::layoutFor(double width) const { return composer::layoutFor(width).toMap(); }

// Neither argument is read; both texts come from the workspace's reply target at the time of the
// call. Without a target the map is empty.
QVariantMap MessageComposerState::replyPreview(const QString &, const QString &) const {
  if (!_ws || !_ws->replyTarget()) return {};
  const Message &m = *_ws->replyTarget();
  return {{QStringLiteral("title"), composer::replyTitle(m->isMe, m->senderName)},
          {QStringLiteral("summary"), composer::replySummary(m->type, m->content)}};
}

// Both system insets are passed as 0, so the whole window height counts as room. A negative
// buttonTop stands for a button that could not be measured.
QVariantMap MessageComposerState::emojiPickerPlacement(double windowWidth, double windowHeight, double buttonTop,
                                                       double buttonHeight) const {
  const composer::EmojiPickerPlacement p =
      composer::emojiPickerPlacement(QSizeF(windowWidth, windowHeight), 0, 0, buttonTop, buttonHeight);
  return {{QStringLiteral("width"), p.width}, {QStringLiteral("height"), p.height}, {QStringLiteral("above"), p.above}};
}

double MessageComposerState::shortcutPanelWidth(double windowWidth) const {
  return composer::shortcutPanelWidth(windowWidth);
}
double MessageComposerState::voicePanelWidth(double windowWidth) const { return composer::voicePanelWidth(windowWidth); }
// Computes the result without changing _fieldText or emitting a signal; the caller has to apply
// the text and the caret.
QVariantMap MessageComposerState::insertText(const QString &text, int start, int end, const QString &insert) const {
  const composer::Insertion i = composer::insertAt(text, start, end, insert);
  return {{QStringLiteral("text"), i.text}, {QStringLiteral("caret"), i.caret}};
}
