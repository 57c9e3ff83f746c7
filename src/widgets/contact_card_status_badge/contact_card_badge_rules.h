#pragma once

#include <QString>

#include "core/services/conversation_contact_card_status_service.h"

// What a contact-card status badge says, in the language the process speaks.
namespace contact_card_badge {

// The label of a sales stage code, compared exactly after trimming ("new" is "新线索" /
// "New lead"); any other code, a capitalised one included, is "已建档" / "Ready".
QString stageLabel(const QString &stage);
// The badge's tooltip for a status.
QString tooltip(ContactCardStatusWatch::Kind kind, const QString &stage);
// The icon of a status: sync, flag (ready with a stage), badge (ready without), edit_note,
// lock, error.
QString icon(ContactCardStatusWatch::Kind kind, const QString &stage);

}  // namespace contact_card_badge
