// The two kinds of singleton component. Both keep the class-level instance as a Ref, so a destroyed
// instance counts as none. Main thread only.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace lr {

class SingletonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class SingletonSlot {
 public:
  static T* Instance() { return instance.Get(); }
  static void Set(T* value) { instance = Ref<T>(value); }

 private:
  static inline Ref<T> instance;
};

// First kind: a second live instance is refused with an error naming the class; the first stays registered.
template <class T>
void ClaimSingletonOrRefuse(T& self, std::string_view className) {
  T* current = SingletonSlot<T>::Instance();
  if (current && current != &self)
    throw SingletonError("The object " + std::string(className) + " is singleton and already exist!");
  SingletonSlot<T>::Set(&self);
}

// Second kind: a second live instance destroys its own scene object; returns whether self is the instance.
template <class T>
bool ClaimSingletonOrDestroy(T& self) {
  T* current = SingletonSlot<T>::Instance();
  if (current && current != &self) {
    Destroy(self.GetGameObject());
    return false;
  }
  SingletonSlot<T>::Set(&self);
  return true;
}

// Third kind: the newest instance takes the slot over without a check.
template <class T>
void TakeSingletonOver(T& self) {
  SingletonSlot<T>::Set(&self);
}

// The class's own name (without namespaces), for messages that name it.
template <class T>
std::string ClassNameOf() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Bases for the game's singleton components, one per kind; each gives T::Instance() (null when there is no
// live instance), claims the slot with ClaimInstance from the derived class's OnCreate, and answers
// IsInstance() wherever a callback must do its work for the instance only:
//   class Settings : public Component, public DestroyingSingleton<Settings> {
//     void OnCreate() override { ClaimInstance(); if (!IsInstance()) return; ... }
//     void OnStart() override { if (!IsInstance()) return; ... }
//   };
// Refusing: a second live instance throws "The object <Class> is singleton and already exist!".
template <class T>
class RefusingSingleton {
 public:
  static T* Instance() { return SingletonSlot<T>::Instance(); }
  bool IsInstance() const { return Instance() == static_cast<const T*>(this); }

 protected:
  void ClaimInstance() { ClaimSingletonOrRefuse(static_cast<T&>(*this), ClassNameOf<T>()); }
};

// Destroying: a second live instance destroys its own scene object and is never the instance.
template <class T>
class DestroyingSingleton {
 public:
  static T* Instance() { return SingletonSlot<T>::Instance(); }
  bool IsInstance() const { return Instance() == static_cast<const T*>(this); }

 protected:
  void ClaimInstance() { ClaimSingletonOrDestroy(static_cast<T&>(*this)); }
};

// Taking over: the newest instance takes the slot without a check.
template <class T>
class TakeOverSingleton {
 public:
  static T* Instance() { return SingletonSlot<T>::Instance(); }
  bool IsInstance() const { return Instance() == static_cast<const T*>(this); }

 protected:
  void ClaimInstance() { TakeSingletonOver(static_cast<T&>(*this)); }
};

}  // namespace lr
