/*
 * Tests ResourceTextPool, which loads texts one after another into one buffer: Used counts the
 * characters handed out, and Release, or a Scope when it ends, gives back everything past a mark.
 * FakeStrings stands in for the string loader, and the fixture fills its table before each test.
 * Each expected count follows from a text's length plus its end mark.
 */
#include "ui/model/resource_text_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

// A string table in memory, loaded as LoadStringW does: the text cut to
// room - 1 characters and an end mark behind it.
class FakeStrings {
 public:
  std::map<unsigned, std::wstring> table;
  // Returns the copied length without the end mark; an unknown id copies nothing and writes only
  // the end mark.
  size_t Load(unsigned id, wchar_t* out, size_t room) {
    auto found = table.find(id);
    std::wstring text = found == table.end() ? std::wstring() : found->second;
    size_t length = std::min(text.size(), room - 1);
    std::copy(text.begin(), text.begin() + length, out);
    out[length] = L'\0';
    return length;
  }
  // The lambda keeps this, so the FakeStrings must outlive any pool built from it; the fixture
  // member does.
  ResourceTextPool::Loader Loader() {
    return [this](unsigned id, wchar_t* out, size_t room) { return Load(id, out, room); };
  }
};

class ResourceTextPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strings_.table[125] = L"System auto";
    strings_.table[126] = L"Trimlet Zon Lite";
    // The explicit lengths keep the embedded end marks: 23 characters, an end mark and 4
    // characters make 28.
    strings_.table[171] = std::wstring(L"Real Audio files (*.ra)\0*.ra", 28);
    strings_.table[187] = std::wstring(L"All files (*.*)\0*.*", 19);
  }
  FakeStrings strings_;
};

TEST_F(ResourceTextPoolTest, TextsStackUpAndReleaseToAMark) {
  ResourceTextPool pool(strings_.Loader());
  const wchar_t* first = pool.Load(125);
  EXPECT_STREQ(first, L"System auto");
  // Eleven characters and the end mark.
  EXPECT_EQ(pool.Used(), 12u);
  size_t mark = pool.Used();
  const wchar_t* second = pool.Load(126);
  EXPECT_EQ(second, first + 12);
  EXPECT_STREQ(second, L"Trimlet Zon Lite");
  pool.Release(mark);
  EXPECT_EQ(pool.Used(), mark);
  // The released room is zeroed, and the first text is untouched.
  EXPECT_EQ(std::wstring(second, 16), std::wstring(16, L'\0'));
  EXPECT_STREQ(first, L"System auto");
}

TEST_F(ResourceTextPoolTest, AMissingStringIsTheEmptyText) {
  ResourceTextPool pool(strings_.Loader());
  EXPECT_STREQ(pool.Load(999), L"");
  // The end mark alone takes one place.
  EXPECT_EQ(pool.Used(), 1u);
}

TEST_F(ResourceTextPoolTest, ListsKeepTheirEndMarksAndEndInTwo) {
  ResourceTextPool pool(strings_.Loader());
  const wchar_t* list = pool.LoadList(171);
  pool.LoadList(187);
  // 28 + 1 + 19 + 2: each list is followed by its end mark, and the last by two.
  std::wstring expected(L"Real Audio files (*.ra)\0*.ra\0All files (*.*)\0*.*\0\0", 50);
  EXPECT_EQ(std::wstring(list, expected.size()), expected);
  EXPECT_EQ(pool.Used(), expected.size() - 1) << "the last end mark is the next text's room";
}

TEST_F(ResourceTextPoolTest, AScopeReleasesWhatWasLoadedThroughIt) {
  ResourceTextPool pool(strings_.Loader());
  pool.Load(125);
  {
    ResourceTextPool::Scope scope(pool);
    EXPECT_STREQ(scope.Load(126), L"Trimlet Zon Lite");
    // The 12 from before, then 16 characters and an end mark.
    EXPECT_EQ(pool.Used(), 29u);
  }
  EXPECT_EQ(pool.Used(), 12u);
}

// The last character of the buffer is never handed out; a full pool gives
// empty texts and stays full.
TEST_F(ResourceTextPoolTest, AFullPoolCutsAndThenGivesEmptyTexts) {
  strings_.table[1] = std::wstring(5000, L'x');
  ResourceTextPool pool(strings_.Loader());
  const wchar_t* cut = pool.Load(1);
  EXPECT_EQ(std::wstring(cut).size(), ResourceTextPool::kCapacity - 2);
  EXPECT_EQ(pool.Used(), ResourceTextPool::kCapacity - 1);
  EXPECT_STREQ(pool.Load(125), L"");
  EXPECT_STREQ(pool.LoadList(171), L"");
  EXPECT_EQ(pool.Used(), ResourceTextPool::kCapacity - 1);
  pool.Release(0);
  EXPECT_STREQ(pool.Load(125), L"System auto");
}

TEST_F(ResourceTextPoolTest, AListCutToTheRoomStillEndsInTwoEndMarks) {
  strings_.table[1] = std::wstring(ResourceTextPool::kCapacity - 10, L'x');
  ResourceTextPool pool(strings_.Loader());
  pool.Load(1);  // 4087 of the 4095 characters in use: room for 6 and two end marks
  const wchar_t* list = pool.LoadList(171);
  std::wstring expected(L"Real A\0\0", 8);
  EXPECT_EQ(std::wstring(list, expected.size()), expected);
  // 4087 + 6 + 1: as in the list test, the final end mark is not counted.
  EXPECT_EQ(pool.Used(), ResourceTextPool::kCapacity - 2);
  EXPECT_STREQ(pool.LoadList(187), L"") << "no room for a text and two end marks";
}

}  // namespace
