#include "core/native/secret_clipboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace hc {
namespace {

using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

TEST(SecretClipboard, TakesOnlyATextTheClipboardCanHold) {
  struct Case {
    std::string body;
    bool taken;
  };
  const Case cases[] = {
      {"Meet at dawn.", true},
      {"Contraseña: \xF0\x9F\x94\x91\n  pier 4  ", true},
      {std::string("a\0b", 3), true},  // a decrypted text may hold U+0000
      {"", false},
      {"a\xFFz", false},
      {"\xE2\x82", false},
      {"\xED\xA0\x80", false},  // a surrogate, which JavaScript strings can hold but UTF-8 cannot
  };
  for (const Case& c : cases) EXPECT_EQ(is_clipboard_text(c.body), c.taken) << c.body;
}

TEST(SecretClipboard, TheTestSettingOnlyShortensTheLifetime) {
  EXPECT_EQ(kSecretClipboardLifetime, seconds(45));
  EXPECT_EQ(secret_lifetime_from("2"), seconds(2));
  EXPECT_EQ(secret_lifetime_from("45"), seconds(45));
  for (const char* setting : {static_cast<const char*>(nullptr), "", "0", "-3", "46", "3600", "2s",
                              " 2", "1e1", "99999999999999999999"}) {
    EXPECT_EQ(secret_lifetime_from(setting), kSecretClipboardLifetime)
        << (setting != nullptr ? setting : "(none)");
  }
}

TEST(SecretClipboard, ClearsOnlyAHeldSecretWhoseTimeIsUp) {
  const Clock::time_point copied{seconds(1000)};
  struct Case {
    Clock::duration elapsed;
    bool held;
    SecretClearStep step;
    seconds left;
  };
  const Case cases[] = {
      {seconds(45), true, SecretClearStep::clear, seconds(0)},
      {seconds(300), true, SecretClearStep::clear, seconds(0)},
      // A timer that fires early waits for the rest, rounded up so it never fires early again.
      {seconds(44), true, SecretClearStep::wait, seconds(1)},
      {std::chrono::milliseconds(44'999), true, SecretClearStep::wait, seconds(1)},
      {seconds(10), true, SecretClearStep::wait, seconds(35)},
      // Another copy since, ours or another program's: never emptied.
      {seconds(45), false, SecretClearStep::forget, seconds(0)},
      {seconds(10), false, SecretClearStep::forget, seconds(0)},
  };
  for (const Case& c : cases) {
    const SecretClearing clearing =
        secret_clearing(copied, kSecretClipboardLifetime, c.held, copied + c.elapsed);
    EXPECT_EQ(clearing.step, c.step) << c.elapsed.count() << (c.held ? " held" : " replaced");
    EXPECT_EQ(clearing.left, c.left) << c.elapsed.count();
  }
}

}  // namespace
}  // namespace hc
