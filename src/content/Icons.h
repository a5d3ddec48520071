// The screen's icons and panel shapes, drawn by our own code into RGBA pictures and known by sprite name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace icons {

inline constexpr const char* Energy = "icon/energy";
inline constexpr const char* Ball = "icon/ball";
inline constexpr const char* Ticket = "icon/ticket";
inline constexpr const char* Trophy = "icon/trophy";
inline constexpr const char* MusicOn = "icon/music-on";
inline constexpr const char* MusicOff = "icon/music-off";
inline constexpr const char* Pause = "icon/pause";
inline constexpr const char* Home = "icon/home";
inline constexpr const char* Restart = "icon/restart";
inline constexpr const char* Play = "icon/play";
inline constexpr const char* Person = "icon/person";
inline constexpr const char* Back = "icon/back";
inline constexpr const char* Plus = "icon/plus";
inline constexpr const char* Emblem = "icon/emblem";
inline constexpr const char* Flag = "icon/flag";
// White rounded rectangles, tinted by the image's colour: panels, cards and buttons.
inline constexpr const char* Rounded = "shape/rounded";
inline constexpr const char* Pill = "shape/pill";
inline constexpr const char* Disc = "shape/disc";

// Straight (not premultiplied) RGBA, rows from the top.
struct Picture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgba;
};

// Registers every icon (not the shapes) with the engine's sprite table, once per process.
void RegisterIcons();
// The sprite name of a shape (Rounded, Pill or Disc) for a rectangle of the given proportions, registered
// on first use as a drawing of that aspect, so its corners stay round however wide it is.
std::string ShapeSprite(const std::string& shape, float width, float height);

// Every sprite name above, in the order declared.
const std::vector<std::string>& Names();
// The picture of a sprite name, drawn at the given edge length in pixels; empty for an unknown name.
Picture Draw(const std::string& name, int size = 128);

}  // namespace icons
