#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <memory>

#include <qcoro/qcorotask.h>

#include "features/chat/composer/send_result.h"

namespace outgoing {
struct OutgoingRequest;
}

class ChatWorkspaceState;
class SettingsProvider;
class Timer;
class TranslationService;
class WindowRuntime;

// The state of one composer (the bar in which the operator writes to the open conversation),
// for as long as it shows one conversation. QML owns the text field; the state is told every
// change of its text (fieldText) and answers with replaceText() when it puts a text there.
//
// - submit(): the trimmed text, translated first when the conversation's settings ask for it
//   (a failed translation of a text holding Chinese blocks the send under the block-Chinese
//   rule, any other text goes out untranslated with a warning), then sent (send()); the field
//   is emptied at once and a refused or failed send puts the typed text back unless the
//   operator already began a new one. The send's outcome shows as feedback: failed (with
//   "Appeal" for a content-risk or account-ban refusal), pending, unconfirmed.
// - A text submitted while a send is under way (its translation or its post) leaves the field
//   at once and waits its turn: each goes out as its own message, in the order submitted,
//   after the one before it ended. When one comes back unsent (refused, or failed before its
//   row), it and every text still waiting go back to the field, one per line, ahead of what
//   is being typed: none is lost, none goes out glued to another.
// - send(): through the workspace's send guard (which says why it refuses) to the chat core
//   (MessageProvider::sendMessage), answered as a SendResult; a send that went out ends the
//   reply it answered and brings the list to its end (the workspace's textSent).
// - translateInput(): the manual translation, with "Restore original" as the card's action.
// - Feedback: one input slot (with its timer) and one control slot (missing permission); the
//   card shows the input feedback, else the control one. An edit of the text clears a card
//   that carries an action. The workspace's own feedback (media sends, DM line actions)
//   arrives in the input slot.
// - The recent emoji of this composer (memory only, newest first, at most 24).
//
// Timers read the window clock. Every asynchronous step checks that the state still exists.
class MessageComposerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("features/chat/workspace/chat_workspace_state.h")
  Q_PROPERTY(ChatWorkspaceState *workspaceState READ workspaceState WRITE setWorkspaceState NOTIFY inputsChanged)
  Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY inputsChanged)
  Q_PROPERTY(QString fieldText READ fieldText WRITE setFieldText NOTIFY textStateChanged)
  Q_PROPERTY(bool hasText READ hasText NOTIFY textStateChanged)
  Q_PROPERTY(bool isMultiline READ isMultiline NOTIFY textStateChanged)
  Q_PROPERTY(bool isSending READ isSending NOTIFY busyChanged)
  Q_PROPERTY(bool isTranslating READ isTranslating NOTIFY busyChanged)
  // Texts submitted while a send was under way, waiting their turn.
  Q_PROPERTY(int queuedCount READ queuedCount NOTIFY busyChanged)
  Q_PROPERTY(bool canUseTranslation READ canUseTranslation NOTIFY inputsChanged)
  // The active card: kind (loading, success, warning, error, info), title, detail,
  // actionLabel, key (changes with any of them); empty when none.
  Q_PROPERTY(QVariantMap feedback READ feedback NOTIFY feedbackChanged)
  Q_PROPERTY(QStringList recentEmojis READ recentEmojis NOTIFY recentEmojisChanged)

 public:
  static constexpr int kTranslationFeedbackMs = 7000;
  static constexpr int kSendFeedbackMs = 8000;
  static constexpr int kShortFeedbackMs = 4000;

  explicit MessageComposerState(QObject *parent = nullptr);
  ~MessageComposerState() override;

  ChatWorkspaceState *workspaceState() const { return _ws; }
  void setWorkspaceState(ChatWorkspaceState *ws);
  bool enabled() const { return _enabled; }
  void setEnabled(bool enabled);
  QString fieldText() const { return _fieldText; }
  void setFieldText(const QString &text);
  bool hasText() const { return _hasText; }
  bool isMultiline() const { return _isMultiline; }
  bool isSending() const { return _isSending; }
  bool isTranslating() const { return _isTranslating; }
  int queuedCount() const { return int(_queued.size()); }
  bool canUseTranslation() const;
  QVariantMap feedback() const;
  QStringList recentEmojis() const { return _recentEmojis; }

  // Tests (and hosts without a QML engine) name the window explicitly.
  void setRuntime(WindowRuntime *runtime) { _runtime = runtime; }

  Q_INVOKABLE void submit();
  // Sends `text` (as it goes out, translated or not) into the open conversation.
  QCoro::Task<SendResult> send(QString text);
  Q_INVOKABLE void translateInput();
  // The card's action ("Restore original", "Appeal").
  Q_INVOKABLE void runFeedbackAction();
  Q_INVOKABLE void dismissFeedback();
  // The pane's feedback inside the composer: a blank title shows nothing; loading stays
  // until replaced, the others last 4 s.
  Q_INVOKABLE void showFeedback(const QString &title, const QString &detail = {}, bool isError = true,
                                bool isLoading = false);
  Q_INVOKABLE void addRecentEmoji(const QString &emoji);
  // The field lost the focus (the peer no longer sees the operator typing).
  Q_INVOKABLE void focusLost();

  // ---- rules for the view ----
  Q_INVOKABLE QVariantMap layoutFor(double width) const;
  // `targetId` and `language` are what the preview follows (the binding passes them so that
  // it is evaluated again when either changes); the preview itself reads the target held.
  Q_INVOKABLE QVariantMap replyPreview(const QString &targetId, const QString &language) const;
  Q_INVOKABLE QVariantMap emojiPickerPlacement(double windowWidth, double windowHeight, double buttonTop,
                                               double buttonHeight) const;
  Q_INVOKABLE double shortcutPanelWidth(double windowWidth) const;
  Q_INVOKABLE double voicePanelWidth(double windowWidth) const;
  Q_INVOKABLE QVariantMap insertText(const QString &text, int start, int end, const QString &insert) const;

 signals:
  void inputsChanged();
  void textStateChanged();
  void busyChanged();
  void feedbackChanged();
  void recentEmojisChanged();
  // The field should hold `text` with the caret at its end.
  void replaceText(const QString &text);
  // The field should take the focus (now and once more after the next frame).
  void focusRequested();

 private:
  // A card's texts are either given (said when the card was made) or source texts
  // (QT_TR_NOOP) said again whenever they are read, so that they follow a language switch.
  struct Feedback {
    QString kind, title, detail, actionLabel, action;
    bool external = false;
    const char *titleSource = nullptr;
    const char *detailSource = nullptr;
    const char *actionSource = nullptr;
    bool operator==(const Feedback &) const = default;
  };

  // The typed text with the open conversation's effective translation settings.
  outgoing::OutgoingRequest outgoingRequest(const QString &typed, bool canUseTranslation) const;
  // What became of one submitted text: it went out (as a row, whatever its outcome), it did
  // not and the field still holds it, or it did not and is nowhere but in the caller's hand.
  enum class Submitted { wentOut, inField, unsent };
  QCoro::Task<Submitted> runSubmit(QString typed, bool queued);
  // The first text and then the ones queued meanwhile, each in its turn.
  QCoro::Task<void> runSubmits(QString typed);
  void showQueuedFeedback();
  // Texts that did not go out back in the field, one per line, before (or after) what it
  // holds.
  void returnToField(QStringList texts, bool beforeField);
  QCoro::Task<void> runManualTranslation(QString typed);
  void onSendFinished(const SendResult &result);
  void onWorkspaceFeedback();
  void restoreFailedSendText(const QString &typed);
  void restoreOriginal();
  void setInputFeedback(const Feedback &f, int durationMs);
  void clearInputFeedback();
  void setControlFeedback(const char *titleSource, const char *detailSource, int durationMs);
  void clearControlFeedback();
  void setBusy(bool sending, bool translating);
  WindowRuntime *runtime() const;
  std::unique_ptr<Timer> makeTimer();

  QPointer<ChatWorkspaceState> _ws;
  QList<QMetaObject::Connection> _wsConnections;
  WindowRuntime *_runtime = nullptr;
  QMetaObject::Connection _languageConnection;
  bool _enabled = true;
  QString _fieldText;
  bool _hasText = false;
  bool _isMultiline = false;
  bool _isSending = false;
  bool _isTranslating = false;
  QString _sendingTyped;     // the typed text of the send in flight
  bool _submitting = false;  // a submitted text is on its way (translation or post)
  bool _submittedInField = false;  // it is being translated and the field still holds it
  QStringList _queued;       // submitted meanwhile, oldest first
  QString _restoreTyped;     // what "Restore original" puts back
  std::optional<Feedback> _input;
  std::optional<Feedback> _control;
  std::unique_ptr<Timer> _inputTimer;
  std::unique_ptr<Timer> _controlTimer;
  QStringList _recentEmojis;
};
