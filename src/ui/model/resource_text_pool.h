// The front end's stack of string-table texts.
//
// Every text that the front end needs only for a moment (a tip, "System
// auto", a chooser's title) is loaded on top of the stack, used, and released
// at once; controls keep their own copies. One pool serves the whole front
// end: the main dialog creates it and hands it to the pages. The stack works
// without windows: it calls a loader (LoadStringW in the program, a table in
// the tests) to fill its room.
//
//   ResourceTextPool::Scope scope(pool);      // releases when it ends
//   const wchar_t* auto_text = scope.Load(IDS_SYSTEM_AUTO);
#pragma once

#include <cstddef>
#include <functional>

class ResourceTextPool {
 public:
  static constexpr size_t kCapacity = 4096;  // characters

  // Copies string `id` into out (room characters, the end mark included, room
  // at least 1) and gives the characters copied, embedded end marks included;
  // 0 for a missing string.
  using Loader = std::function<size_t(unsigned id, wchar_t* out, size_t room)>;

  explicit ResourceTextPool(Loader loader);
  ResourceTextPool(const ResourceTextPool&) = delete;
  ResourceTextPool& operator=(const ResourceTextPool&) = delete;

  // Puts string `id` on top of the stack and gives it; a missing string, or
  // one that finds no room left, is the empty text. A text that does not fit
  // whole is cut to the room there is.
  const wchar_t* Load(unsigned id);
  // The same for texts with embedded end marks (file filters): one more end
  // mark is written behind the text's own, so texts loaded one behind the
  // other form a list ("text\0text\0") that ends in two end marks.
  const wchar_t* LoadList(unsigned id);

  // The count of characters in use: a mark to release back to.
  size_t Used() const { return used_; }
  // Zeroes everything above `mark` and makes it the top again.
  void Release(size_t mark);

  // Releases everything loaded through it when it ends.
  class Scope {
   public:
    explicit Scope(ResourceTextPool& pool) : pool_(pool), mark_(pool.Used()) {}
    ~Scope() { pool_.Release(mark_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    const wchar_t* Load(unsigned id) { return pool_.Load(id); }
    const wchar_t* LoadList(unsigned id) { return pool_.LoadList(id); }

   private:
    ResourceTextPool& pool_;
    size_t mark_;
  };

 private:
  const wchar_t* Push(unsigned id, bool list);

  Loader loader_;
  wchar_t buffer_[kCapacity] = {};
  size_t used_ = 0;
};
