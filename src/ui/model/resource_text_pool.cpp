// The front end's stack of string-table texts.
#include "ui/model/resource_text_pool.h"

#include <algorithm>
#include <utility>

ResourceTextPool::ResourceTextPool(Loader loader) : loader_(std::move(loader)) {}

const wchar_t* ResourceTextPool::Load(unsigned id) { return Push(id, false); }

const wchar_t* ResourceTextPool::LoadList(unsigned id) { return Push(id, true); }

const wchar_t* ResourceTextPool::Push(unsigned id, bool list) {
  // NOTE: the last character of the buffer is never handed out: it stays 0
  // and is the empty text given when no room is left.
  size_t extra_mark = list ? 1 : 0;
  size_t room = kCapacity - 1 - used_;
  if (room < 1 + extra_mark) return &buffer_[kCapacity - 1];
  wchar_t* text = &buffer_[used_];
  size_t length = std::min(loader_(id, text, room - extra_mark), room - extra_mark - 1);
  text[length] = L'\0';
  // A list's extra end mark lies past the text: the next text loaded
  // overwrites it, so only the last one of a list remains.
  if (list) text[length + 1] = L'\0';
  used_ += length + 1;
  return text;
}

void ResourceTextPool::Release(size_t mark) {
  if (mark >= used_) return;
  std::fill(buffer_ + mark, buffer_ + used_, L'\0');
  used_ = mark;
}
