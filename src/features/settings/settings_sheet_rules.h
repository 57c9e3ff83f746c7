#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The settings sheet's rules over plain values: the account-card display fields (their
// options, the presets compared as sets, a tap on an option), the outcome of a start-with-
// the-system change and the sound search. Texts in the current interface language.
namespace settings_sheet {

struct DisplayOption {
  QString key;
  QString label;
  QString description;
  QString icon;
};
struct DisplayPreset {
  QString key;
  QString label;
  QString description;
  QStringList fields;
};

// The fourteen fields in their fixed order.
QList<DisplayOption> displayOptions();
QStringList allDisplayKeys();
// minimal, standard, detailed.
QList<DisplayPreset> displayPresets();
// The same fields, order aside: as many distinct current fields in the preset as the current
// list is long, and that length is the preset's.
bool presetSelected(const QStringList &current, const QStringList &preset);
// A tap on an option: a listed key leaves (an emptied list becomes just "name"), another
// key is appended at the end.
QStringList toggledDisplay(const QStringList &current, const QString &key);

// What a start-with-the-system change ended in.
enum class AutoStartOutcome { Applied, Mismatch, Failed };
AutoStartOutcome autoStartOutcome(bool requested, bool applied, bool failed);
QString autoStartToast(AutoStartOutcome outcome, bool requested);

// A sound matches an empty (trimmed) search, or when its label or description contains it,
// letter case aside.
bool soundMatches(const QString &label, const QString &description, const QString &search);

}  // namespace settings_sheet
