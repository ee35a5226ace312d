// A list of debug-table entries that may be a window onto entries shared with other tables.
// The OMF-51 reader gives each module every public symbol and procedure from its own records to
// the end of the file, so the tables of neighbouring modules overlap almost entirely; shared,
// they cost memory linear in the file's size instead of its square. Reading is that of a
// const std::vector; changing a shared list first makes it a list of its own.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace tarx {

template <class T>
class SharedList {
 public:
  using value_type = T;
  using const_iterator = const T*;
  using iterator = const T*;

  SharedList() = default;
  SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}
  SharedList(std::vector<T> items)  // NOLINT: a vector is a list of its own
      : store_(std::make_shared<std::vector<T>>(std::move(items))), last_(store_->size()) {}
  // Entries first..last-1 of a store other lists may share.
  SharedList(std::shared_ptr<std::vector<T>> store, size_t first, size_t last)
      : store_(std::move(store)), first_(first), last_(last) {}

  size_t size() const { return last_ - first_; }
  bool empty() const { return last_ == first_; }
  const T* begin() const { return store_ ? store_->data() + first_ : nullptr; }
  const T* end() const { return begin() + size(); }
  const T& operator[](size_t i) const { return (*store_)[first_ + i]; }
  const T& front() const { return (*this)[0]; }
  const T& back() const { return (*this)[size() - 1]; }

  // This list's entries are some of `other`'s, the very same objects (a search that found
  // nothing in `other` finds nothing here either).
  bool IsWithin(const SharedList& other) const {
    return store_ && store_ == other.store_ && first_ >= other.first_ && last_ <= other.last_;
  }

  // Changes; each first makes the list its own when it is shared or a window.
  T& Mutable(size_t i) { return Own()[i]; }
  void push_back(T item) { Own().push_back(std::move(item)); ++last_; }
  void reserve(size_t n) { Own().reserve(n); }
  void clear() { *this = SharedList(); }

 private:
  std::vector<T>& Own() {
    if (!store_) {
      store_ = std::make_shared<std::vector<T>>();
      first_ = last_ = 0;
    } else if (store_.use_count() > 1 || first_ != 0 || last_ != store_->size()) {
      store_ = std::make_shared<std::vector<T>>(begin(), end());
      last_ -= first_;
      first_ = 0;
    }
    return *store_;
  }

  std::shared_ptr<std::vector<T>> store_;
  size_t first_ = 0;
  size_t last_ = 0;
};

}  // namespace tarx
