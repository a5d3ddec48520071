// The full-screen ad of our own drawing: it covers the game (and takes every tap) with a card, a countdown
// and, once the ad has played, a close button. It counts unscaled time, so a paused game doesn't stop it,
// and keeps across scene loads. Made by the ads when one is shown. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lr {

class Button;
class Canvas;
class GameObject;
class Image;
class Label;
class UiRect;

struct AdOverlaySettings {
  double Seconds = 5.0;
  bool CloseBySelf = true;
  bool Rewarded = false;
  // When the ad has played to the end, and when it leaves the screen (closed or torn down).
  std::function<void()> OnFinished;
  std::function<void()> OnClosed;
};

class AdOverlay : public Component {
 public:
  // Puts a new overlay over everything on the screen.
  static AdOverlay& Open(AdOverlaySettings settings);
  // Live overlays (an ad covers the game while this is not 0).
  static int OpenCount();

  double Remaining() const { return remaining; }
  bool Finished() const { return finished; }
  // The close button; shown once the ad has played when it doesn't close by itself.
  Button* CloseButton() const { return closeButton.Get(); }
  // Takes the ad off the screen (the close button's tap).
  void Close();

  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Build();
  void Layout();
  void Finish();
  void LeaveScreen();

  AdOverlaySettings settings;
  double remaining = 0;
  bool finished = false;
  bool left = false;
  Ref<Canvas> canvas;
  Ref<UiRect> card, header, art, message, countdownBadge, countdownText, closeRect;
  Ref<Image> cardImage, headerImage, badgeImage, closeImage;
  Ref<Label> countdownLabel, messageLabel;
  Ref<Button> closeButton;
};

}  // namespace lr
