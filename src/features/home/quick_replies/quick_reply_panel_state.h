#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "quick_reply_models.h"
#include "quick_reply_rules.h"

class AuthProvider;
class MessageProvider;
class WindowRuntime;

// The quick-replies panel's state, one per opened panel (the host makes the panel afresh
// for every account): the templates of the last load with the search and category filter,
// the category options with the recent categories (kept in the window's preferences), the
// manager's editor, ticks, batch enable/disable and delete, and sending a template into the
// open conversation through translate-before-send and the chat core's send path.
//
// Every asynchronous step checks that the state still exists before it touches it; a send
// whose panel went away still completes and still marks the template used.
class QuickReplyPanelState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_MOC_INCLUDE("core/providers/message_provider.h")
  Q_MOC_INCLUDE("core/providers/auth_provider.h")
  // Inputs from the host.
  Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY inputsChanged)
  Q_PROPERTY(bool chatViewOpen READ chatViewOpen WRITE setChatViewOpen NOTIFY inputsChanged)
  // The window's chat core and sign-in (the window root's when not given).
  Q_PROPERTY(MessageProvider *messageProvider READ messageProvider WRITE setMessageProvider NOTIFY inputsChanged)
  Q_PROPERTY(AuthProvider *authProvider READ authProvider WRITE setAuthProvider NOTIFY inputsChanged)
  // Off in tests and previews that start the panel by hand.
  Q_PROPERTY(bool autoStart MEMBER _autoStart)

  Q_PROPERTY(bool loading READ loading NOTIFY busyChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY busyChanged)
  Q_PROPERTY(bool batchUpdating READ batchUpdating NOTIFY busyChanged)
  Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY listChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
  Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY listChanged)
  Q_PROPERTY(QString selectedCategory READ selectedCategory NOTIFY listChanged)
  Q_PROPERTY(QStringList recentCategories READ recentCategories NOTIFY listChanged)
  Q_PROPERTY(int availableCount READ availableCount NOTIFY listChanged)
  Q_PROPERTY(int filteredCount READ filteredCount NOTIFY listChanged)
  Q_PROPERTY(int selectedCount READ selectedCount NOTIFY marksChanged)
  Q_PROPERTY(QuickReplyListModel *items READ items CONSTANT)
  Q_PROPERTY(QuickReplyCategoryModel *categories READ categories CONSTANT)
  // What the list area shows: "loading", "error", "empty" or "list"; with emptyText.
  Q_PROPERTY(QString listMode READ listMode NOTIFY listChanged)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)

  Q_PROPERTY(bool canManage READ canManage NOTIFY inputsChanged)
  Q_PROPERTY(bool canSend READ canSend NOTIFY inputsChanged)
  Q_PROPERTY(QString summaryTitle READ summaryTitle NOTIFY inputsChanged)
  Q_PROPERTY(QString summaryDetail READ summaryDetail NOTIFY inputsChanged)

  // The editor.
  Q_PROPERTY(bool editorOpen READ editorOpen NOTIFY editorChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY editorChanged)
  Q_PROPERTY(bool editingActive READ editingActive NOTIFY editorChanged)
  // The editor's field texts (the view's fields show them and write every edit back).
  Q_PROPERTY(QString editorTitle MEMBER _editorTitle NOTIFY editorFieldsChanged)
  Q_PROPERTY(QString editorContent MEMBER _editorContent NOTIFY editorFieldsChanged)
  Q_PROPERTY(QString editorCategory MEMBER _editorCategory NOTIFY editorFieldsChanged)
  Q_PROPERTY(QString editorLanguage MEMBER _editorLanguage NOTIFY editorFieldsChanged)
  Q_PROPERTY(QString editorSortOrder MEMBER _editorSortOrder NOTIFY editorFieldsChanged)

 public:
  static constexpr int kNoticeMs = 4000;

  explicit QuickReplyPanelState(QObject *parent = nullptr);
  ~QuickReplyPanelState() override;

  void classBegin() override {}
  void componentComplete() override;
  // Tests (and hosts without a QML engine) name the window explicitly.
  void setRuntime(WindowRuntime *runtime) { _runtime = runtime; }

  QString accountId() const { return _accountId; }
  void setAccountId(const QString &id);
  bool chatViewOpen() const { return _chatViewOpen; }
  void setChatViewOpen(bool open);
  MessageProvider *messageProvider() const;
  void setMessageProvider(MessageProvider *provider);
  AuthProvider *authProvider() const;
  void setAuthProvider(AuthProvider *provider);

  bool loading() const { return _loading; }
  bool saving() const { return _saving; }
  bool batchUpdating() const { return _batchUpdating; }
  bool hasLoaded() const { return _hasLoaded; }
  QString errorText() const { return _errorText; }
  QString searchQuery() const { return _searchQuery; }
  QString selectedCategory() const { return _selectedCategory; }
  QStringList recentCategories() const { return _recentCategories; }
  int availableCount() const;
  int filteredCount() const { return _model->count(); }
  int selectedCount() const { return int(_selectedIds.size()); }
  QList<qint64> selectedIds() const { return _selectedIds; }
  bool isSending(qint64 id) const { return _sendingIds.contains(id); }
  QuickReplyListModel *items() const { return _model; }
  QuickReplyCategoryModel *categories() const { return _categoryModel; }
  const QList<quick_replies::Item> &allItems() const { return _items; }
  QStringList knownCategories() const { return _categories; }
  QString listMode() const;
  QString emptyText() const;
  bool canManage() const;
  bool canSend() const;
  QString summaryTitle() const;
  QString summaryDetail() const;
  bool editorOpen() const { return _editorOpen; }
  bool editing() const { return _editingItem.has_value(); }
  bool editingActive() const { return !_editingItem || _editingItem->isActive; }
  void setEditorFields(const QString &title, const QString &content, const QString &category,
                       const QString &language, const QString &sortOrder);

  // ---- the panel ----
  // Starts the panel: recent categories, the operator's profile, the first load.
  Q_INVOKABLE void start();
  Q_INVOKABLE void reload();
  QCoro::Task<void> loadQuickReplies();
  QCoro::Task<void> loadRecentCategories();
  Q_INVOKABLE void setSearchText(const QString &text);
  Q_INVOKABLE void selectCategory(const QString &option);
  // Accent colour slot of a category (-1 primary, 0…6).
  Q_INVOKABLE int accentOf(const QString &category) const { return quick_replies::accentIndex(category); }
  Q_INVOKABLE QString categoryLabel(const QString &name) const { return quick_replies::displayCategory(name); }

  // ---- management ----
  Q_INVOKABLE void startCreate();
  Q_INVOKABLE void startEdit(qint64 id);
  Q_INVOKABLE void cancelEdit();
  Q_INVOKABLE void submitEdit();
  Q_INVOKABLE void deleteOne(qint64 id);
  Q_INVOKABLE void batchToggle(bool enable);
  Q_INVOKABLE void toggleSelected(qint64 id);
  QCoro::Task<void> runSubmit();
  QCoro::Task<void> runDelete(qint64 id);
  QCoro::Task<void> runBatch(bool enable);
  QCoro::Task<void> rememberCategoryUsage(QString name);

  // ---- sending ----
  Q_INVOKABLE void send(qint64 id);
  // A card's tap for an operator without the manage permission.
  Q_INVOKABLE void tapCard(qint64 id);
  QCoro::Task<void> sendQuickReply(quick_replies::Item item);

 signals:
  void inputsChanged();
  void busyChanged();
  void listChanged();
  void errorChanged();
  void marksChanged();
  void editorChanged();
  void editorFieldsChanged();

 private:
  WindowRuntime *runtime() const;
  void rebindProviders();
  const quick_replies::Item *itemById(qint64 id) const;
  // The texts shown are said again in the window's new language.
  void retranslate();
  void setError(const QString &text);
  void setBusy(bool *flag, bool on);
  void refilter();
  void refreshCategories();
  void refreshMarks();
  void noteUsed(qint64 id);
  void setSending(qint64 id, bool on);
  // The check at send time: false (with the warning toast) when sending is not possible.
  bool ensureCanSend();
  QString sendAccountId() const;
  void toastWarning(const QString &message, int ms = 0);
  void toastSuccess(const QString &message, int ms = 0);
  void toastError(const QString &message, int ms = 0);
  QCoro::Task<void> refreshPermissionSnapshot();

  WindowRuntime *_runtime = nullptr;
  QPointer<MessageProvider> _messageProvider;
  QPointer<AuthProvider> _authProvider;
  QList<QMetaObject::Connection> _inputConnections;
  bool _autoStart = true;
  bool _started = false;
  QString _accountId;
  bool _chatViewOpen = false;

  bool _loading = false;
  bool _saving = false;
  bool _batchUpdating = false;
  bool _hasLoaded = false;
  QString _errorText;
  QString _searchQuery;
  QString _selectedCategory = quick_replies::kAll;
  QList<quick_replies::Item> _items;
  QStringList _categories;
  QStringList _recentCategories;
  QList<qint64> _selectedIds;  // in the order they were ticked
  QSet<qint64> _sendingIds;
  QuickReplyListModel *_model;
  QuickReplyCategoryModel *_categoryModel;

  bool _editorOpen = false;
  std::optional<quick_replies::Item> _editingItem;
  QString _editorTitle, _editorContent, _editorCategory;
  QString _editorLanguage = quick_replies::kDefaultLanguage;
  QString _editorSortOrder = QStringLiteral("0");
};
