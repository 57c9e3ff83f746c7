/*
 * Rates a password by adding points for length and kinds of characters, then subtracting for
 * patterns that are easy to guess. For example, "Qwerty12345!" earns 50 for its 12 characters and
 * 50 for the four kinds, then loses 15 for "qwerty" and 10 for "123", which leaves 75, "strong".
 * An empty or common password returns early with score and percent still 0.
 */
#include "core/utils/password_strength.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace password_strength {

const QStringList &commonPasswords() {
  static const QStringList list = {
      QStringLiteral("123456"),    QStringLiteral("password"), QStringLiteral("12345678"), QStringLiteral("qwerty"),
      QStringLiteral("123456789"), QStringLiteral("12345"),    QStringLiteral("1234"),     QStringLiteral("111111"),
      QStringLiteral("1234567"),   QStringLiteral("dragon"),   QStringLiteral("123123"),   QStringLiteral("baseball"),
      QStringLiteral("abc123"),    QStringLiteral("football"), QStringLiteral("monkey"),   QStringLiteral("letmein"),
      QStringLiteral("696969"),    QStringLiteral("shadow"),   QStringLiteral("master"),   QStringLiteral("666666"),
      QStringLiteral("qwertyuio"), QStringLiteral("123321"),   QStringLiteral("admin"),    QStringLiteral("welcome"),
      QStringLiteral("passw0rd")};
  return list;
}

const QStringList &keyboardRuns() {
  static const QStringList list = {QStringLiteral("qwerty"),  QStringLiteral("asdfgh"),     QStringLiteral("zxcvbn"),
                                   QStringLiteral("123456"),  QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"),
                                   QStringLiteral("zxcvbnm"), QStringLiteral("abcdef"),     QStringLiteral("654321")};
  return list;
}

PasswordStrength calculate(const QString &password) {
  PasswordStrength out;
  out.level = QStringLiteral("weak");
  if (password.isEmpty()) return out;

  int score = 0;
  if (password.size() >= 8) score += 25;
  if (password.size() >= 12) score += 25;
  bool lower = false, upper = false, digit = false, symbol = false;
  static const QString symbols = QStringLiteral("!@#$%^&*(),.?\":{}|<>");
  for (const QChar c : password) {
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z')
      lower = true;
    else if (u >= 'A' && u <= 'Z')
      upper = true;
    else if (u >= '0' && u <= '9')
      digit = true;
    // Only the listed symbols count: "-", "_", a space or a letter outside a-z and A-Z adds to the
    // length but to no kind.
    if (symbols.contains(c)) symbol = true;
  }
  if (lower) score += 15;
  if (upper) score += 15;
  if (digit) score += 10;
  if (symbol) score += 10;

  const QString lowered = password.toLower();
  // The whole password must match, in any letter case: "PassWord" is caught here, "password1" is
  // scored as usual.
  if (commonPasswords().contains(lowered)) {
    out.text = QCoreApplication::translate("PasswordStrength", "弱（常见密码）");
    return out;
  }

  // One character followed by three or more of itself; case matters, so "aaaa" matches and "aaAa"
  // does not.
  static const QRegularExpression repeated(QStringLiteral("(.)\\1{3,}"));
  if (repeated.match(password).hasMatch()) score -= 20;
  for (const QString &run : keyboardRuns()) {
    if (lowered.contains(run)) {
      score -= 15;
      // One penalty however many runs occur: "qwertyasdfgh" loses 15, not 30.
      break;
    }
  }
  static const QRegularExpression digits(QStringLiteral("(012|123|234|345|456|567|678|789|890)"));
  static const QRegularExpression letters(
      QStringLiteral(
          "(abc|bcd|cde|def|efg|fgh|ghi|hij|ijk|jkl|klm|lmn|mno|nop|opq|pqr|qrs|rst|stu|tuv|uvw|vwx|wxy|xyz)"),
      QRegularExpression::CaseInsensitiveOption);
  // Digits and letters share a single deduction of 10, but it adds to the keyboard one: a password
  // containing "123456" loses 25 in all. Descending sequences are not matched here.
  if (digits.match(password).hasMatch() || letters.match(password).hasMatch()) score -= 10;

  // The points add up to at most 100, but penalties can go below zero: "aaaa" earns 15, loses 20
  // and ends at 0.
  score = std::clamp(score, 0, 100);
  out.score = score;
  out.percent = score / 100.0;
  if (score < 40) {
    out.level = QStringLiteral("weak");
    out.text = QCoreApplication::translate("PasswordStrength", "弱");
  } else if (score < 70) {
    out.level = QStringLiteral("medium");
    out.text = QCoreApplication::translate("PasswordStrength", "中等");
  } else {
    out.level = QStringLiteral("strong");
    out.text = QCoreApplication::translate("PasswordStrength", "强");
  }
  return out;
}

}  // namespace password_strength
