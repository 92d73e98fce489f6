#pragma once

#include <string>
#include <string_view>

namespace hc {

// A password's score from 0 to 4 with an English word and a line of advice for it.
struct PasswordStrength {
  int score;
  std::string label;
  std::string feedback;
};

// Counts four criteria on the password's UTF-16 length and its character classes, exactly as
// the page's meter does: at least 8 units, at least 12, at least three classes, and all four
// classes with at least 10 units. Only ASCII letters and digits are letters and digits here.
PasswordStrength analyze_password_strength(std::string_view password);

}  // namespace hc
