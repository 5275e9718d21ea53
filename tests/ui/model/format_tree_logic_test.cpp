// The format tree's rules on a plain model of a tree.
#include "ui/model/format_tree_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Items are numbered from 1 in the order they were added; 0 is no item.
class ModelTree {
 public:
  using Item = int;

  // Scans the items in the order they were added and returns the first with this parent; parent 0
  // gives the first top-level item, and 0 means there is none.
  Item FirstChild(Item parent) const {
    for (Item i = 1; i <= Count(); ++i) {
      if (Node(i).parent == parent) return i;
    }
    return 0;
  }
  // The next item added later with the same parent, so siblings come in the order they were added.
  Item NextSibling(Item item) const {
    for (Item i = item + 1; i <= Count(); ++i) {
      if (Node(i).parent == Node(item).parent) return i;
    }
    return 0;
  }
  Item Parent(Item item) const { return Node(item).parent; }
  std::wstring Text(Item item) const { return Node(item).text; }
  const wchar_t* Extension(Item item) const { return Node(item).extension; }
  bool IsTicked(Item item) const { return Node(item).ticked; }
  // Items count from 1, so item n is stored at n-1.
  void SetTicked(Item item, bool ticked) { nodes_[item - 1].ticked = ticked; }
  // The new item's id is the new count; items are never removed, so ids stay stable.
  Item AppendChild(Item parent, const std::wstring& text, const wchar_t* extension) {
    nodes_.push_back({parent, text, extension, false});
    return Count();
  }

  // The first item whose text matches exactly, letter case included; 0 if none.
  Item Find(const std::wstring& text) const {
    for (Item i = 1; i <= Count(); ++i) {
      if (Node(i).text == text) return i;
    }
    return 0;
  }
  int Count() const { return static_cast<int>(nodes_.size()); }
  // "Multimedia/Lossy Audio" for an item.
  std::wstring Path(Item item) const {
    std::wstring path = Text(item);
    // Walks up until parent 0, prefixing each text: item 3 gives "Real Audio(*.ra)", then "Lossy
    // Audio/Real Audio(*.ra)", then "Multimedia/Lossy Audio/Real Audio(*.ra)".
    for (Item up = Parent(item); up; up = Parent(up)) path = Text(up) + L"/" + path;
    return path;
  }
  // Texts in the order the items were added, which is the order the expected lists use.
  std::vector<std::wstring> Ticked() const {
    std::vector<std::wstring> ticked;
    for (Item i = 1; i <= Count(); ++i) {
      if (IsTicked(i)) ticked.push_back(Text(i));
    }
    return ticked;
  }

 private:
  // extension is null for an inner item and set for a leaf.
  struct Item_ {
    Item parent;
    std::wstring text;
    const wchar_t* extension;
    bool ticked;
  };
  const Item_& Node(Item item) const { return nodes_[item - 1]; }
  std::vector<Item_> nodes_;
};

// The program's tree: its paths in the program's order.
ModelTree FormatTree() {
  ModelTree tree;
  AddFormatPath(tree, L"Multimedia/Lossy Audio/Real Audio(*.ra)", L".ra");
  AddFormatPath(tree, L"Multimedia/Lossy Audio/MPEG1 layer3(*.mp3)", L".mp3");
  AddFormatPath(tree, L"Multimedia/Lossy Audio/Advanced Audio Codec(*.aac)", L".aac");
  AddFormatPath(tree, L"Multimedia/Lossless Audio/FLAC Audio(*.flac)", L".flac");
  AddFormatPath(tree, L"Multimedia/Lossless Audio/Microsoft Waveform Audio(*.wav)", L".wav");
  return tree;
}

TEST(FormatTreeLogicTest, PathsShareTheirItemsAndLeavesKeepTheExtension) {
  ModelTree tree = FormatTree();
  // Five paths make eight items: one root, two groups and five leaves, because shared prefixes are
  // added only once.
  ASSERT_EQ(tree.Count(), 8);
  const wchar_t* expected[] = {
      L"Multimedia",
      L"Multimedia/Lossy Audio",
      L"Multimedia/Lossy Audio/Real Audio(*.ra)",
      L"Multimedia/Lossy Audio/MPEG1 layer3(*.mp3)",
      L"Multimedia/Lossy Audio/Advanced Audio Codec(*.aac)",
      L"Multimedia/Lossless Audio",
      L"Multimedia/Lossless Audio/FLAC Audio(*.flac)",
      L"Multimedia/Lossless Audio/Microsoft Waveform Audio(*.wav)",
  };
  // Ids follow the order of adding, so each parent comes before its children.
  for (int i = 1; i <= tree.Count(); ++i) EXPECT_EQ(tree.Path(i), expected[i - 1]);
  EXPECT_EQ(tree.Extension(tree.Find(L"Lossy Audio")), nullptr);
  EXPECT_STREQ(tree.Extension(tree.Find(L"FLAC Audio(*.flac)")), L".flac");
  EXPECT_EQ(tree.Ticked(), std::vector<std::wstring>());

  // The same path again adds nothing; another letter case is another item.
  AddFormatPath(tree, L"Multimedia/Lossy Audio/Real Audio(*.ra)", L".ra");
  EXPECT_EQ(tree.Count(), 8);
  // "lossy audio" does not match "Lossy Audio", so both the group and the leaf are new: 8 becomes
  // 10.
  AddFormatPath(tree, L"Multimedia/lossy audio/X(*.x)", L".x");
  EXPECT_EQ(tree.Count(), 10);
}

// Each step toggles one item; the ticked items and the text after it.
TEST(FormatTreeLogicTest, ToggleTicksTheSubtreeAndTheItemsAboveFollowTheirChildren) {
  const std::vector<std::wstring> kEverything = {
      L"Multimedia", L"Lossy Audio", L"Real Audio(*.ra)", L"MPEG1 layer3(*.mp3)",
      L"Advanced Audio Codec(*.aac)", L"Lossless Audio", L"FLAC Audio(*.flac)",
      L"Microsoft Waveform Audio(*.wav)"};
  struct Step {
    const wchar_t* toggled;
    std::vector<std::wstring> ticked;
    const wchar_t* text;
  };
  // With wav ticked, ticking flac ticks Lossless Audio, whose children are now all ticked, but
  // Multimedia stays unticked until Lossy Audio is ticked too. Unticking flac unticks both of its
  // ancestors. Ticking mp3 and then ra leaves Lossy Audio unticked, since aac is not ticked. The
  // text lists the ticked leaves' extensions in tree order, each followed by ';'.
  const Step steps[] = {
      {L"Microsoft Waveform Audio(*.wav)", {L"Microsoft Waveform Audio(*.wav)"}, L".wav;"},
      {L"FLAC Audio(*.flac)",
       {L"Lossless Audio", L"FLAC Audio(*.flac)", L"Microsoft Waveform Audio(*.wav)"},
       L".flac;.wav;"},
      {L"Lossy Audio", kEverything, L".ra;.mp3;.aac;.flac;.wav;"},
      {L"FLAC Audio(*.flac)",
       {L"Lossy Audio", L"Real Audio(*.ra)", L"MPEG1 layer3(*.mp3)",
        L"Advanced Audio Codec(*.aac)", L"Microsoft Waveform Audio(*.wav)"},
       L".ra;.mp3;.aac;.wav;"},
      {L"Multimedia", kEverything, L".ra;.mp3;.aac;.flac;.wav;"},
      {L"Multimedia", {}, L""},
      {L"MPEG1 layer3(*.mp3)", {L"MPEG1 layer3(*.mp3)"}, L".mp3;"},
      {L"Real Audio(*.ra)", {L"Real Audio(*.ra)", L"MPEG1 layer3(*.mp3)"}, L".ra;.mp3;"},
  };
  ModelTree tree = FormatTree();
  for (const Step& step : steps) {
    ToggleFormatItem(tree, tree.Find(step.toggled));
    EXPECT_EQ(tree.Ticked(), step.ticked) << step.toggled;
    EXPECT_EQ(TickedExtensions(tree), step.text) << step.toggled;
  }
  // ClearFormatTree unticks every item, and the text empties with it.
  ClearFormatTree(tree);
  EXPECT_EQ(tree.Ticked(), std::vector<std::wstring>());
  EXPECT_EQ(TickedExtensions(tree), L"");
}

// Leaves at different depths come in display order too, and a text never
// passes its limit.
TEST(FormatTreeLogicTest, TheTextFollowsTheDisplayOrderAndKeepsItsLimit) {
  ModelTree tree;
  // In display order: A, B, deep, shallow, top; the extensions come in that order whatever the
  // leaves' depth.
  AddFormatPath(tree, L"A/B/deep", L".deep");
  AddFormatPath(tree, L"A/shallow", L".shallow");
  AddFormatPath(tree, L"top", L".top");
  // SetTicked bypasses the toggle rules, so every item, inner ones included, is ticked directly.
  for (int i = 1; i <= tree.Count(); ++i) tree.SetTicked(i, true);
  EXPECT_EQ(TickedExtensions(tree), L".deep;.shallow;.top;");

  ModelTree wide;
  // Each entry is 100 characters plus ';', 101 in all; two make 202.
  std::wstring extension(100, L'x');
  for (int i = 0; i < 4; ++i) {
    // One top-level leaf per pass, so leaf i has id i+1.
    AddFormatPath(wide, L"F" + std::to_wstring(i), extension.c_str());
    wide.SetTicked(i + 1, true);
  }
  std::wstring text = TickedExtensions(wide);
  // The text stops before an entry that would not fit, instead of cutting it in the middle.
  EXPECT_EQ(text.size(), 202u);  // two whole entries; a third would pass 259
  EXPECT_LE(text.size(), kFormatTreeTextLimit);
}

}  // namespace
