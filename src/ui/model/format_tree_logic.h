// What the format drop-downs do to their tree of formats, written once for
// any tree that offers these operations (the real tree view of the
// FormatTree, and a plain model in the tests):
//
//   using Item = ...;                       // Item{} is no item
//   Item FirstChild(Item parent) const;     // parent Item{}: the first top item
//   Item NextSibling(Item item) const;
//   Item Parent(Item item) const;           // Item{} for a top item
//   std::wstring Text(Item item) const;
//   const wchar_t* Extension(Item item) const;  // null for inner items
//   bool IsTicked(Item item) const;
//   void SetTicked(Item item, bool ticked);
//   Item AppendChild(Item parent, const std::wstring& text, const wchar_t* extension);
//
// A tree holds paths of items, "Multimedia/Lossy Audio/Real Audio(*.ra)",
// whose leaves keep a format's extension. An inner item is ticked exactly
// when all its children are; the text of a tree is the extensions of its
// ticked leaves, in display order, each followed by ";".
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

// The longest item text and the longest list text, in characters.
constexpr size_t kFormatTreeTextLimit = 259;

// Inserts the path's items that the tree does not hold yet, each as the
// last child of the one before; the last piece is a leaf that keeps
// `extension`. Pieces are compared with their case.
template <class Tree>
void AddFormatPath(Tree& tree, const std::wstring& path, const wchar_t* extension) {
  using Item = typename Tree::Item;
  Item current{};
  size_t start = 0;
  for (;;) {
    size_t slash = path.find(L'/', start);
    bool last = slash == std::wstring::npos;
    std::wstring piece = path.substr(start, last ? std::wstring::npos : slash - start);
    piece.resize(std::min(piece.size(), kFormatTreeTextLimit));
    Item found{};
    for (Item child = tree.FirstChild(current); child != Item{}; child = tree.NextSibling(child)) {
      if (tree.Text(child) == piece) {
        found = child;
        break;
      }
    }
    if (found == Item{}) found = tree.AppendChild(current, piece, last ? extension : nullptr);
    if (last) return;
    current = found;
    start = slash + 1;
  }
}

template <class Tree>
void SetSubtreeTicked(Tree& tree, typename Tree::Item item, bool ticked) {
  using Item = typename Tree::Item;
  tree.SetTicked(item, ticked);
  for (Item child = tree.FirstChild(item); child != Item{}; child = tree.NextSibling(child)) {
    SetSubtreeTicked(tree, child, ticked);
  }
}

// Ticks a clear item or clears a ticked one, with everything below it; then
// each item above it is ticked exactly when all its children are.
template <class Tree>
void ToggleFormatItem(Tree& tree, typename Tree::Item item) {
  using Item = typename Tree::Item;
  SetSubtreeTicked(tree, item, !tree.IsTicked(item));
  for (Item above = tree.Parent(item); above != Item{}; above = tree.Parent(above)) {
    bool all = true;
    for (Item child = tree.FirstChild(above); child != Item{}; child = tree.NextSibling(child)) {
      all = all && tree.IsTicked(child);
    }
    tree.SetTicked(above, all);
  }
}

// Every item clear.
template <class Tree>
void ClearFormatTree(Tree& tree) {
  using Item = typename Tree::Item;
  for (Item top = tree.FirstChild(Item{}); top != Item{}; top = tree.NextSibling(top)) {
    SetSubtreeTicked(tree, top, false);
  }
}

// ".ra;.mp3;" for the ticked leaves, in display order (depth first); an
// extension that would pass the limit is left out.
template <class Tree>
void AppendTickedExtensions(const Tree& tree, typename Tree::Item parent, std::wstring& text) {
  using Item = typename Tree::Item;
  for (Item child = tree.FirstChild(parent); child != Item{}; child = tree.NextSibling(child)) {
    if (tree.FirstChild(child) != Item{}) {
      AppendTickedExtensions(tree, child, text);
      continue;
    }
    const wchar_t* extension = tree.Extension(child);
    if (!extension || !tree.IsTicked(child)) continue;
    std::wstring entry = std::wstring(extension) + L";";
    if (text.size() + entry.size() <= kFormatTreeTextLimit) text += entry;
  }
}

template <class Tree>
std::wstring TickedExtensions(const Tree& tree) {
  std::wstring text;
  AppendTickedExtensions(tree, typename Tree::Item{}, text);
  return text;
}
