/*
 * Checks a table that gives out a random text handle for each value added and finds the value
 * again by that handle. find returns a pointer, null when the handle is not in the table. The
 * tests cover the form of a handle, its randomness, the limit on entries, and text that must find
 * nothing.
 */
#include "core/native/file_handles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace hc {
namespace {

// The same value is added 64 times and must get a new handle each time, so a handle cannot simply
// be derived from the value.
TEST(FileHandles, HandsOutDistinctRandomHandlesOfTheirForm) {
  HandleTable<std::string> table;
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string handle = table.add("/home/user/same.pdf");
    EXPECT_TRUE(is_file_handle(handle)) << handle;
    EXPECT_TRUE(seen.insert(handle).second) << "repeated " << handle;
  }
  // Random, not counted up: two handles made in a row share no long common run.
  const std::string first = table.add("/a");
  const std::string second = table.add("/b");
  int same = 0;
  // Counts the positions where both handles have the same digit. Two random strings of 32 hex
  // digits agree in about 32 / 16 = 2 places, so 16 is far beyond chance, while counted-up handles
  // would agree nearly everywhere.
  for (std::size_t i = 0; i < first.size(); ++i) same += first[i] == second[i] ? 1 : 0;
  EXPECT_LT(same, 16) << first << " " << second;
}

TEST(FileHandles, ReturnsOnlyWhatWasAdded) {
  HandleTable<std::string> table;
  const std::string report = table.add("/home/user/report.pdf");
  const std::string photo = table.add("/home/user/photo.jpg");
  EXPECT_EQ(*table.find(report), "/home/user/report.pdf");
  EXPECT_EQ(*table.find(photo), "/home/user/photo.jpg");
  // A handle means something only in the table that made it.
  EXPECT_EQ(HandleTable<std::string>().find(report), nullptr);
}

TEST(FileHandles, KeepsTheNewestUpToItsLimit) {
  HandleTable<int> table(2);
  const std::string first = table.add(1);
  const std::string second = table.add(2);
  // With a limit of 2, this third entry pushes out the oldest one.
  const std::string third = table.add(3);
  EXPECT_EQ(table.find(first), nullptr);
  EXPECT_EQ(*table.find(second), 2);
  EXPECT_EQ(*table.find(third), 3);
  table.remove(second);
  EXPECT_EQ(table.find(second), nullptr);
  // Removing the second entry freed a place, so this one fits and the third must stay. If a
  // removal did not count, the third would be dropped here.
  const std::string fourth = table.add(4);
  EXPECT_EQ(*table.find(third), 3);
  EXPECT_EQ(*table.find(fourth), 4);
}

TEST(FileHandles, RefusesUnknownAndMalformedHandles) {
  HandleTable<std::string> table;
  const std::string handle = table.add("/home/user/report.pdf");
  std::string upper = handle;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string other = handle;
  // Changes one digit to another valid one, so the text has the right form and is refused only
  // because it was never handed out.
  other[0] = other[0] == '0' ? '1' : '0';
  // The last two entries are 32 characters long like a real handle, the escaped one because six
  // characters replace six, so their length alone cannot rule them out.
  const std::string refused[] = {
      "",
      other,
      handle.substr(1),
      handle + "0",
      "/home/user/report.pdf",
      "../../etc/passwd",
      std::string(32, 'g'),
      "%2e%2e" + handle.substr(6),
  };
  for (const std::string& text : refused) EXPECT_EQ(table.find(text), nullptr) << text;
  // A handle made up of digits alone has no upper-case form that differs, and looking it up would
  // rightly succeed.
  if (upper != handle) {
    EXPECT_EQ(table.find(upper), nullptr) << upper;
  }
}

TEST(FileHandles, FormIsExactlyThirtyTwoLowerCaseHexDigits) {
  EXPECT_TRUE(is_file_handle("0123456789abcdef0123456789abcdef"));
  EXPECT_FALSE(is_file_handle("0123456789ABCDEF0123456789abcdef"));
  EXPECT_FALSE(is_file_handle("0123456789abcdef0123456789abcde"));
  EXPECT_FALSE(is_file_handle("0123456789abcdef0123456789abcdef0"));
  EXPECT_FALSE(is_file_handle("0123456789abcdef/123456789abcdef"));
  // The literal is split because digits after \0 would be read as part of the octal escape. The
  // explicit length, 16 + 1 + 15 = 32, keeps the NUL inside, so the handle has the right length
  // and one bad character.
  EXPECT_FALSE(
      is_file_handle(std::string("0123456789abcdef\0"
                                 "123456789abcdef",
                                 32)));
}

}  // namespace
}  // namespace hc
