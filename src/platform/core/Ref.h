// Object, the base of scene objects and components, and Ref<T>, a weak reference that reads as null
// once its object has been destroyed. Main thread only. Depends on nothing else of ours.
#pragma once

#include <concepts>
#include <memory>

namespace lr {

class Object {
 public:
  Object() = default;
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::weak_ptr<const bool> LifeHandle() const { return life; }
  // Marked for destruction: still there until the end of the frame, but taking no further part in it.
  virtual bool MarkedForDestruction() const { return false; }

 private:
  std::shared_ptr<const bool> life = std::make_shared<const bool>(true);
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr(object), life(object ? object->LifeHandle() : std::weak_ptr<const bool>{}) {}
  Ref(T& object) : Ref(&object) {}
  // Only the conversions a pointer makes by itself (to a base, adding const): a Ref<Component> holding
  // a label must not become a Ref<Button>.
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  T* Get() const { return life.expired() ? nullptr : ptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  T* ptr = nullptr;
  std::weak_ptr<const bool> life;
};

}  // namespace lr
