// The fuzz programs install no translators: the revision of the installed texts stays the
// first one (the application's own is in core/l10n/translations.cpp, with the windows).
#include "core/l10n/translations.h"

namespace l10n {
quint64 textsRevision() { return 0; }
}  // namespace l10n
