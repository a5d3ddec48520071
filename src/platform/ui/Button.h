// A button: whether it takes taps, and the listeners a tap runs. The host finds the button under a tap
// with UiHitTest and calls Tap. Main thread only. Depends on core only.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/UiEvent.h"

namespace lr {

class Button : public Component {
 public:
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value) { _interactable = value; }

  // Run-time listeners. Game components pass themselves as the owner: the listener goes with them.
  ListenerId AddListener(const Object& owner, std::function<void()> listener) {
    return onTap.Add(owner, std::move(listener));
  }
  ListenerId AddListener(std::function<void()> listener) { return onTap.Add(std::move(listener)); }
  bool RemoveListener(ListenerId id) { return onTap.Remove(id); }
  // Takes away the run-time listeners only; those the scene configured stay.
  void RemoveAllListeners() { onTap.RemoveAll(); }
  // Listeners configured by the scene's builder.
  ListenerId AddPersistentListener(std::function<void()> listener) { return onTap.AddPersistent(std::move(listener)); }
  ListenerId AddPersistentListener(const Object& owner, std::function<void()> listener) {
    return onTap.AddPersistent(owner, std::move(listener));
  }

  // The name of the handler the scene wired to this button ("PlayGame"), so scripts and the autoplay bot
  // can find the button a player would tap for it; empty when none was given.
  const std::string& HandlerName() const { return handlerName; }
  void SetHandlerName(std::string value) { handlerName = std::move(value); }

  UiEvent<>& OnTap() { return onTap; }
  const UiEvent<>& OnTap() const { return onTap; }

  // Runs the listeners, unless the button is not interactable, disabled or not shown (then nothing
  // happens and the answer is false).
  bool Tap();

 private:
  bool _interactable = true;
  UiEvent<> onTap;
  std::string handlerName;
};

}  // namespace lr
