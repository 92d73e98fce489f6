/*
 * Checks the strength meter's score, label and feedback wording row by row, then samples the
 * password generator. The generator is random, so its test relies on enough draws to make a chance
 * failure negligible instead of on fixed output.
 */
#include <gtest/gtest.h>

#include <set>

#include "harbor/password_generator.h"
#include "harbor/password_strength.h"

namespace hc {
namespace {

TEST(PasswordStrength, ScoresLengthInUtf16UnitsAndFourClasses) {
  // Rows sit on both sides of the length steps. With four classes, 9 units score 2, 10 score 3 and
  // 12 score 4; with three classes, 11 units score 2 and 12 score 3. Four emoji are 8 units, which
  // passes the minimum of 8, and they count as special characters.
  const struct {
    std::string password;
    int score;
    std::string label;
    std::string feedback;
  } cases[] = {
      {"", 0, "Empty", "Enter a password to analyze its strength."},
      {"aB3$xY7", 1, "Weak", "Too short (minimum 8 characters)."},
      {"abcdefgh", 1, "Weak",
       "Use both uppercase and lowercase letters. Add numbers. Add special characters (#, $, %, "
       "etc.)."},
      {"abcdefghijkl", 2, "Medium",
       "Moderate strength. Adding special characters or greater length will increase security."},
      {"aB3$xY7!q", 2, "Medium",
       "Moderate strength. Adding special characters or greater length will increase security."},
      {"aB3$xY7!qZ", 3, "Strong", "Highly secure password for daily use."},
      {"aB3$xY7!qZ9#", 4, "Excellent",
       "Excellent level of corporate security! Complies with military AES-256 standards."},
      {"aB3xY7qZ9wR", 2, "Medium",
       "Moderate strength. Adding special characters or greater length will increase security."},
      {"aB3xY7qZ9wRt", 3, "Strong", "Highly secure password for daily use."},
      {"1234567", 0, "Very Weak", "Vulnerable password. Combine uppercase, numbers, and symbols."},
      {"😀😀😀😀", 1, "Weak", "Use both uppercase and lowercase letters. Add numbers."},
      {"ñandúñandú12", 3, "Strong", "Highly secure password for daily use."},
  };
  for (const auto& c : cases) {
    const PasswordStrength strength = analyze_password_strength(c.password);
    EXPECT_EQ(strength.score, c.score) << c.password;
    EXPECT_EQ(strength.label, c.label) << c.password;
    EXPECT_EQ(strength.feedback, c.feedback) << c.password;
  }
}

TEST(PasswordGenerator, DrawsSixteenCharactersFromTheAlphabet) {
  std::set<std::string> seen;
  std::set<char> characters;
  for (int i = 0; i < 200; ++i) {
    const std::string password = generate_password();
    ASSERT_EQ(password.size(), kGeneratedLength);
    for (char c : password) {
      ASSERT_NE(kPasswordAlphabet.find(c), std::string_view::npos) << password;
      characters.insert(c);
    }
    seen.insert(password);
  }
  // A repeat among 200 passwords of 16 characters from 88 is practically impossible with uniform
  // draws, so a smaller set points to repeating random state.
  EXPECT_EQ(seen.size(), 200u);
  // 3,200 draws reach every one of the 88 characters, the last ones included.
  EXPECT_EQ(characters.size(), kPasswordAlphabet.size());
}

}  // namespace
}  // namespace hc
