#pragma once

#include <QString>

// The live strength meter of a new password. Purely informative: it never blocks a save.
struct PasswordStrength {
  QString level;         // "weak", "medium" or "strong"
  double percent = 0.0;  // score / 100, 0.0 .. 1.0
  QString text;          // the level's display text ("" for an empty password)
  int score = 0;         // 0 .. 100

  friend bool operator==(const PasswordStrength &, const PasswordStrength &) = default;
};

namespace password_strength {

// Scores `password`: length (8, 12), the four kinds of characters, then penalties for a
// run of four equal characters, a keyboard run and an alphabetic or numeric sequence. A
// password on the common list is "weak" with an empty bar whatever it contains.
PasswordStrength calculate(const QString &password);

// The 25 passwords treated as common (lower case).
const QStringList &commonPasswords();
// The keyboard runs that cost 15 points, in the order they are tried.
const QStringList &keyboardRuns();

}  // namespace password_strength
