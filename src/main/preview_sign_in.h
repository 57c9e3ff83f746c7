#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class ZirAdaDAVov;

// Screenshot previews of the signed-in pages ("home" and "home-<state>"): the window signs
// in as a stand-in operator and loads its accounts, so the page shows real demo data.
//
// The operator comes from RAVOVOD_PREVIEW_USER and RAVOVOD_PREVIEW_PASSWORD (set by the
// screenshot script from the stand-in's demo settings; nothing is built in). The slide
// puzzle is passed through the stand-in's development control that tells its answer, so
// this only ever works against the local stand-in. Failures are logged and leave the page
// signed out.
namespace preview {

// Whether `previewScreen` names a signed-in page.
bool wantsSignedIn(const QString &previewScreen);

QCoro::Task<void> signIn(ZirAdaDAVov *root);

}  // namespace preview
