// The pop-up format tree.
#include "ui/format_tree.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/model/format_tree_logic.h"
#include "ui/window/dialog.h"
#include "ui/window/window_dpi.h"

namespace {

// These are the state image indices of the list that MakeCheckBoxes builds: 0 empty, 1 a clear
// box, 2 a ticked box.
constexpr UINT kClearImage = 1;
constexpr UINT kTickedImage = 2;

}  // namespace

// A null parent asks for the first root item (TVGN_ROOT); any other parent asks for its first
// child.
TreeViewItems::Item TreeViewItems::FirstChild(Item parent) const {
  return TreeView_GetNextItem(tree_, parent, parent ? TVGN_CHILD : TVGN_ROOT);
}

TreeViewItems::Item TreeViewItems::NextSibling(Item item) const {
  return TreeView_GetNextItem(tree_, item, TVGN_NEXT);
}

TreeViewItems::Item TreeViewItems::Parent(Item item) const {
  return TreeView_GetNextItem(tree_, item, TVGN_PARENT);
}

std::wstring TreeViewItems::Text(Item item) const {
  // The buffer holds kFormatTreeTextLimit characters plus the terminator; TVM_GETITEMW cuts a
  // longer item text to fit cchTextMax.
  wchar_t text[kFormatTreeTextLimit + 1] = {};
  TVITEMW data = {};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = static_cast<int>(kFormatTreeTextLimit + 1);
  SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return text;
}

// This returns the pointer that AppendChild stored in the item's lParam. Only the pointer is kept,
// so the text must outlive the item.
const wchar_t* TreeViewItems::Extension(Item item) const {
  TVITEMW data = {};
  data.mask = TVIF_PARAM;
  data.hItem = item;
  SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return reinterpret_cast<const wchar_t*>(data.lParam);
}

bool TreeViewItems::IsTicked(Item item) const {
  UINT state = TreeView_GetItemState(tree_, item, TVIS_STATEIMAGEMASK);
  // The state image index sits in bits 12 to 15 of the item state. Every index except 1 counts as
  // ticked, 0 included.
  return (state >> 12) != kClearImage;
}

void TreeViewItems::SetTicked(Item item, bool ticked) {
  TVITEMW data = {};
  data.mask = TVIF_STATE;
  data.hItem = item;
  data.stateMask = TVIS_STATEIMAGEMASK;
  // Because stateMask is limited to the state image bits, the item's other states, such as
  // selection and expansion, stay as they are.
  data.state = INDEXTOSTATEIMAGEMASK(ticked ? kTickedImage : kClearImage);
  SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
}

// New items start clear.
TreeViewItems::Item TreeViewItems::AppendChild(Item parent, const std::wstring& text,
                                               const wchar_t* extension) {
  TVINSERTSTRUCTW insert = {};
  // A null parent inserts at the root. TVI_LAST keeps the items in call order, which is the order
  // Ticks and SetTicks walk.
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  insert.item.lParam = reinterpret_cast<LPARAM>(extension);
  insert.item.stateMask = TVIS_STATEIMAGEMASK;
  insert.item.state = INDEXTOSTATEIMAGEMASK(kClearImage);
  auto item = reinterpret_cast<Item>(
      SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  // Some tree views give a new item its state image only when it is shown.
  if (item) SetTicked(item, false);
  return item;
}

bool FormatTree::Create(HWND combo) {
  // The combo box is kept as the receiver of the DDM_CLOSE messages that the tree posts.
  combo_ = combo;
  constexpr DWORD kStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER |
                           TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                           TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS | TVS_CHECKBOXES |
                           TVS_NOHSCROLL;
  RECT list = {};
  // The dropped list's rectangle gives the tree's first size. list_size_ keeps it as the floor
  // that FitToItems never goes below.
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
  HWND tree = CreateWindowExW(WS_EX_TOOLWINDOW, WC_TREEVIEWW, L"", kStyle, 0, 0,
                              list.right - list.left, list.bottom - list.top,
                              GetAncestor(combo, GA_ROOT), nullptr, ModuleInstance(), nullptr);
  if (!tree) return false;
  list_size_ = {list.right - list.left, list.bottom - list.top};
  // The dialog's font, not the system's.
  SendMessageW(tree, WM_SETFONT, SendMessageW(combo, WM_GETFONT, 0, 0), FALSE);
  if (!Attach(tree)) return false;
  MakeCheckBoxes(ui_dpi::WindowDpi(tree));
  return true;
}

FormatTree::~FormatTree() {
  if (HWND tree = Window()) DestroyWindow(tree);
  if (check_boxes_) ImageList_Destroy(check_boxes_);
}

// Image 0 stays empty (state 0 is no check box), 1 is clear, 2 ticked.
void FormatTree::MakeCheckBoxes(int dpi) {
  // At 96 DPI the side is 16 pixels.
  const int size = ui_dpi::Scale(16, dpi);
  // The list holds three 32-bit images of the scaled side and never grows.
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32, 3, 0);
  if (!list) return;
  HDC screen = GetDC(Window());
  HDC dc = CreateCompatibleDC(screen);
  // NOTE: DFCS_BUTTONCHECK is 0, so the images are told by their index.
  for (UINT index = 0; index <= kTickedImage; ++index) {
    HBITMAP image = CreateCompatibleBitmap(screen, size, size);
    // The bitmap is selected for drawing and deselected before ImageList_Add, since GDI cannot use
    // a bitmap that is still selected into a DC.
    HGDIOBJ old = SelectObject(dc, image);
    RECT all = {0, 0, size, size};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    if (index != 0) {
      // The box itself is 13 of the 16 pixels at 96 DPI, centred.
      const int box = ui_dpi::Scale(13, dpi), margin = (size - box) / 2;
      RECT frame = {margin, margin, margin + box, margin + box};
      DrawFrameControl(dc, &frame, DFC_BUTTON,
                       DFCS_BUTTONCHECK | (index == kTickedImage ? DFCS_CHECKED : 0));
    }
    SelectObject(dc, old);
    ImageList_Add(list, image, nullptr);
    // ImageList_Add copies the bitmap into the list, so the bitmap is deleted straight away.
    DeleteObject(image);
  }
  DeleteDC(dc);
  ReleaseDC(Window(), screen);
  // The tree receives the new list before the old one is destroyed, so it never holds a destroyed
  // list. This also serves the WM_DPICHANGED rebuild.
  TreeView_SetImageList(Window(), list, TVSIL_STATE);
  if (check_boxes_) ImageList_Destroy(check_boxes_);
  check_boxes_ = list;
  check_box_size_ = size;
}

void FormatTree::AddItem(const std::wstring& path, const wchar_t* extension) {
  TreeViewItems items(Window());
  AddFormatPath(items, path, extension);
}

void FormatTree::Toggle(HTREEITEM item) {
  // A null item does nothing. Space sends a null item when no item is selected.
  if (!item) return;
  TreeViewItems items(Window());
  ToggleFormatItem(items, item);
}

void FormatTree::ClearAll() {
  TreeViewItems items(Window());
  ClearFormatTree(items);
}

std::wstring FormatTree::TickedExtensions() const {
  return ::TickedExtensions(TreeViewItems(Window()));
}

namespace {
// Every item below `parent`, depth first, in tree order.
void CollectItems(const TreeViewItems& items, HTREEITEM parent, std::vector<HTREEITEM>* all) {
  // This is pre-order: a parent comes before its children. Ticks and SetTicks both depend on this
  // shared order.
  for (HTREEITEM child = items.FirstChild(parent); child; child = items.NextSibling(child)) {
    all->push_back(child);
    CollectItems(items, child, all);
  }
}
}  // namespace

std::vector<bool> FormatTree::Ticks() const {
  TreeViewItems items(Window());
  std::vector<HTREEITEM> all;
  CollectItems(items, nullptr, &all);
  std::vector<bool> ticks;
  for (HTREEITEM item : all) ticks.push_back(items.IsTicked(item));
  return ticks;
}

void FormatTree::SetTicks(const std::vector<bool>& ticks) {
  TreeViewItems items(Window());
  std::vector<HTREEITEM> all;
  CollectItems(items, nullptr, &all);
  // Only the shorter of the two lengths is applied, so a snapshot with fewer entries than the tree
  // sets only the first items.
  for (size_t i = 0; i < all.size() && i < ticks.size(); ++i) items.SetTicked(all[i], ticks[i]);
}

// An item's row: the indents, the check box, the text and a margin.
int FormatTree::ItemWidth(HDC dc, HTREEITEM item, int depth, int indent) const {
  TreeViewItems items(Window());
  std::wstring text = items.Text(item);
  SIZE extent = {};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  // The width is (depth + 1) indents, the small-icon width for the check box, the text and a
  // 12-pixel margin. Example: depth 1, indent 19, icon 16, text 100 gives 2·19 + 16 + 100 + 12 =
  // 204.
  int width = (depth + 1) * indent + GetSystemMetrics(SM_CXSMICON) + extent.cx + 12;
  // Children count whether or not they are expanded, so the width fits the fully expanded tree.
  for (HTREEITEM child = items.FirstChild(item); child; child = items.NextSibling(child)) {
    width = std::max(width, ItemWidth(dc, child, depth + 1, indent));
  }
  return width;
}

// NOTE: the box's dropped list is narrower than the longest format's row
// and shows only five rows: the tree grows to show them whole.
void FormatTree::FitToItems() {
  HWND tree = Window();
  TreeViewItems items(tree);
  HDC dc = GetDC(tree);
  auto font = reinterpret_cast<HFONT>(SendMessageW(tree, WM_GETFONT, 0, 0));
  // Text is measured with the tree's font, the combo box's font from Create, so the extents match
  // what the tree draws.
  HGDIOBJ previous = SelectObject(dc, font);
  int indent = static_cast<int>(TreeView_GetIndent(tree));
  int width = 0;
  for (HTREEITEM top = items.FirstChild(nullptr); top; top = items.NextSibling(top)) {
    width = std::max(width, ItemWidth(dc, top, 0, indent));
  }
  SelectObject(dc, previous);
  ReleaseDC(tree, dc);
  // TreeView_GetCount counts every item, collapsed ones included, so the height fits the fully
  // expanded tree.
  int rows = static_cast<int>(TreeView_GetCount(tree));
  int frame = 2 * GetSystemMetrics(SM_CXBORDER);
  // Each side is the larger of the dropped list's and the content's. The width adds a vertical
  // scroll bar and both borders; the height adds both borders plus 2. Example: 12 rows of 16
  // pixels with 1-pixel borders give 192 + 2 + 2 = 196.
  SIZE size = {std::max<int>(list_size_.cx, width + GetSystemMetrics(SM_CXVSCROLL) + frame),
               std::max<int>(list_size_.cy, rows * TreeView_GetItemHeight(tree) + frame + 2)};
  // Only the size is set here; FormatListDropDown::Open places the tree afterwards.
  SetWindowPos(tree, nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HTREEITEM FormatTree::Find(const std::wstring& path) const {
  TreeViewItems items(Window());
  HTREEITEM found = nullptr;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find(L'/', start);
    // With no slash left, substr takes the rest of the path. An empty path, or two slashes in a
    // row, gives an empty piece that matches only an empty item text.
    std::wstring piece = path.substr(start, slash == std::wstring::npos ? slash : slash - start);
    HTREEITEM child = items.FirstChild(found);
    while (child && items.Text(child) != piece) child = items.NextSibling(child);
    // The result is null as soon as a piece is missing, or the item of the last piece.
    if (!child || slash == std::wstring::npos) return child;
    found = child;
    start = slash + 1;
  }
}

// As in a drop-down list: Space ticks, Enter takes the ticks, Escape
// leaves them as they were when the tree opened.
MessageResult FormatTree::OnKeyDown(HWND window, WPARAM key) {
  switch (key) {
    case VK_SPACE:
      SendMessageW(window, DDM_TOGGLE_ITEM,
                   reinterpret_cast<WPARAM>(TreeView_GetNextItem(window, nullptr, TVGN_CARET)),
                   0);
      return Handled(0);
    case VK_RETURN:
      // The close is posted so it runs after this key is handled. wParam names the combo box as
      // the window to take the focus back.
      PostMessageW(combo_, DDM_CLOSE, reinterpret_cast<WPARAM>(combo_), CLOSE_TAKING_TICKS);
      return Handled(0);
    case VK_ESCAPE:
      PostMessageW(combo_, DDM_CLOSE, reinterpret_cast<WPARAM>(combo_), CLOSE_RESTORING_TICKS);
      return Handled(0);
    default:
      return NotHandled();  // the arrows move, expand and collapse
  }
}

MessageResult FormatTree::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DPICHANGED:
      // The pop-up tree is a top-level window: the system tells it itself.
      MakeCheckBoxes(LOWORD(wparam));
      return Handled(0);
    case WM_LBUTTONDOWN: {
      // On an item's text, icon or check box the click ticks; the expand
      // buttons and the empty space keep the tree's own handling.
      TVHITTESTINFO hit = {};
      hit.pt = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      HTREEITEM item = TreeView_HitTest(window, &hit);
      // Clicks on the expand buttons, the indent or empty space fall through, so the tree still
      // expands and collapses.
      if (!item || !(hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))) {
        return NotHandled();
      }
      // The item is selected first so the caret matches it, and a later Space toggles the same
      // item.
      TreeView_SelectItem(window, item);
      SendMessageW(window, DDM_TOGGLE_ITEM, reinterpret_cast<WPARAM>(item), 0);
      return Handled(0);
    }
    case WM_KEYDOWN:
      return OnKeyDown(window, wparam);
    case WM_CHAR:
      // Their keys did their work; the tree would search for them.
      if (wparam == VK_RETURN || wparam == VK_SPACE || wparam == VK_ESCAPE) return Handled(0);
      return NotHandled();
    case WM_KILLFOCUS: {
      // The tree's own focus-loss handling runs first, before the drop-down is asked to close.
      CallPrevious(window, message, wparam, lparam);
      auto gaining = reinterpret_cast<HWND>(wparam);
      // Focus moving to the combo box is left to the box's own click toggle. Any other window, or
      // none, closes with the ticks taken. wParam is passed on, and Close moves the focus only if
      // the tree still has it.
      if (gaining != combo_) PostMessageW(combo_, DDM_CLOSE, wparam, CLOSE_TAKING_TICKS);
      return Handled(0);
    }
    case DDM_TOGGLE_ITEM:
      Toggle(reinterpret_cast<HTREEITEM>(wparam));
      return Handled(0);
    default:
      return NotHandled();
  }
}
