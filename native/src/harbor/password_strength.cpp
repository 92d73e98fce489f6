/*
 * Rates a password by walking its code points once to gather a length and four character-class
 * flags, then adding up the criteria met. The sum picks a fixed verdict, except that a score of 1
 * gets advice assembled from the same flags.
 */
#include "harbor/password_strength.h"

#include <array>

#include "harbor/utf8.h"

namespace hc {
namespace {

struct Verdict {
  std::string_view label;
  std::string_view feedback;
};

// Indexed by score, so the order matters and there must be an entry for every score from 0 to 4.
constexpr std::array<Verdict, 5> kVerdicts{{
    {"Very Weak", "Vulnerable password. Combine uppercase, numbers, and symbols."},
    {"Weak", ""},  // the advice list instead
    {"Medium",
     "Moderate strength. Adding special characters or greater length will increase security."},
    {"Strong", "Highly secure password for daily use."},
    {"Excellent",
     "Excellent level of corporate security! Complies with military AES-256 standards."},
}};

}  // namespace

PasswordStrength analyze_password_strength(std::string_view password) {
  if (password.empty()) return {0, "Empty", "Enter a password to analyze its strength."};
  const std::string text = utf8_with_replacement(password);
  std::size_t length = 0;
  bool upper = false, lower = false, digit = false, other = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_code_point(text, pos);
    // An emoji beyond U+FFFF adds 2, so four of them meet the 8-unit criterion.
    length += utf16_units(c);
    if (c >= 'A' && c <= 'Z') {
      upper = true;
    } else if (c >= 'a' && c <= 'z') {
      lower = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      other = true;
    }
  }
  const int classes = upper + lower + digit + other;
  // "Password12" has 10 units and three classes, which gives 1 + 0 + 1 + 0 = 2; "Passw0rd!x" has
  // all four classes and gets 3.
  const int score =
      (length >= 8) + (length >= 12) + (classes >= 3) + (classes == 4 && length >= 10);
  const Verdict& verdict = kVerdicts[score];
  if (score != 1) return {score, std::string(verdict.label), std::string(verdict.feedback)};
  std::string advice;
  const auto add = [&advice](bool condition, std::string_view item) {
    if (!condition) return;
    if (!advice.empty()) advice.push_back(' ');
    advice.append(item);
  };
  // At score 1 at least one item applies: either the length is under 8, or fewer than three
  // classes are present.
  add(length < 8, "Too short (minimum 8 characters).");
  add(!(upper && lower), "Use both uppercase and lowercase letters.");
  add(!digit, "Add numbers.");
  add(!other, "Add special characters (#, $, %, etc.).");
  return {score, std::string(verdict.label), advice};
}

}  // namespace hc
