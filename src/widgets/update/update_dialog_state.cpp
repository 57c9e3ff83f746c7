/*
 * Folds the opening snapshot and the provider's live values into one stored footer, which the
 * property getters read and the button handlers act on. Each provider change, the first download
 * press and a language change run `refresh`, which rebuilds the footer whole. The handlers
 * therefore decide by the footer last computed and do not ask the provider again.
 */
#include "widgets/update/update_dialog_state.h"

#include <QVariantMap>

#include "core/providers/update_provider.h"
#include "core/utils/async.h"

UpdateDialogState::UpdateDialogState(UpdateInfo info, update_view::DialogInputs inputs, QString downloadedFilePath,
                                     UpdateProvider *provider, QObject *parent)
    : QObject(parent),
      _info(std::move(info)),
      _inputs(std::move(inputs)),
      _downloadedFilePath(std::move(downloadedFilePath)),
      _provider(provider) {
  // Overwrites whatever size and version the caller put in the inputs, so the footer's estimate
  // and version checks describe the same update as the texts.
  _inputs.packageSize = _info.size;
  _inputs.version = _info.version;
  if (provider) connect(provider, &UpdateProvider::changed, this, &UpdateDialogState::refresh);
  refresh();
}

void UpdateDialogState::setActions(AsyncAction onDownload, AsyncAction onInstall, Action onLater) {
  _onDownload = std::move(onDownload);
  _onInstall = std::move(onInstall);
  _onLater = std::move(onLater);
}

QVariantList UpdateDialogState::changelog() const {
  QVariantList rows;
  for (const ChangelogItem &item : _info.changelog) {
    const update_view::ChangelogTag tag = update_view::changelogTag(item.type);
    rows.append(QVariantMap{{QStringLiteral("tag"), tag.text},
                            {QStringLiteral("kind"), tag.kind},
                            {QStringLiteral("description"), item.description}});
  }
  return rows;
}

void UpdateDialogState::refresh() {
  update_view::LiveUpdate live;
  // Without a provider, or once it is destroyed, `live` keeps its defaults and the footer rests on
  // the opening inputs.
  if (_provider) {
    live.isDownloading = _provider->isDownloading();
    live.downloadProgress = _provider->downloadProgress();
    live.downloadSpeed = _provider->downloadSpeed();
    live.errorMessage = _provider->errorMessage();
    live.installBlockedReason = _provider->installBlockedReason();
    live.hasDownloadedUpdate = _provider->hasDownloadedUpdate();
    live.isInstallCountdownActive = _provider->isInstallCountdownActive();
    live.installCountdownRemainingSeconds = _provider->installCountdownRemainingSeconds();
    live.failureVersion = _provider->downloadFailureVersion();
    live.failureText = _provider->downloadFailureText();
    live.downloadedVersion = _provider->downloadedVersion();
  }
  _footer = update_view::footer(_inputs, live, _downloadRequested);
  emit footerChanged();
}

// The footer holds finished strings and must be rebuilt; the size, changelog and status texts are
// translated when read, so a signal is enough.
void UpdateDialogState::retranslate() {
  refresh();
  emit textsChanged();
}

void UpdateDialogState::pressPrimary() {
  if (!_footer.primaryEnabled) return;
  if (_footer.installNow) {
    if (_onInstall) runDetached(_onInstall(), QStringLiteral("UpdateDialog.install"));
    return;
  }
  if (!_downloadRequested) {
    // Set before the download starts and never reset, so that the footer built next already
    // accepts this download's errors and result.
    _downloadRequested = true;
    refresh();
  }
  if (_onDownload) runDetached(_onDownload(), QStringLiteral("UpdateDialog.download"));
}

void UpdateDialogState::pressSecondary() {
  if (_footer.secondaryRunsLater && _onLater) _onLater();
  emit closeRequested();
}
