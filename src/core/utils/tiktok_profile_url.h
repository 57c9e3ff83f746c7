#pragma once

#include <QString>
#include <QUrl>

// The https address of a TikTok profile page for `handle` (a leading '@' is optional). The
// handle is one percent-encoded path segment; an empty or unusable handle gives an invalid
// (empty) QUrl.
QUrl tiktokProfileUrl(const QString &handle);
