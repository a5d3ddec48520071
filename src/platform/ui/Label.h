// A text label: the UTF-8 text, its size, automatic sizing, colour and alignment. A renderer reads
// these and draws the text inside the object's rectangle. Main thread only. Depends on core only.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Colour.h"

namespace lr {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextAlignment {
  HorizontalAlign Horizontal = HorizontalAlign::Center;
  VerticalAlign Vertical = VerticalAlign::Middle;
  friend bool operator==(const TextAlignment&, const TextAlignment&) = default;
};

class Label : public Component {
 public:
  Label() = default;
  explicit Label(std::string text) : _text(std::move(text)) {}

  const std::string& Text() const { return _text; }
  void SetText(std::string value) { _text = std::move(value); }

  // Pixels; the size drawn when automatic sizing is off.
  float FontSize() const { return _fontSize; }
  void SetFontSize(float value) { _fontSize = value < 0 ? 0 : value; }

  // When on, the renderer picks the largest size in [AutoSizeMin, AutoSizeMax] at which the text fits
  // the rectangle, and FontSize is not used.
  bool AutoSize() const { return _autoSize; }
  void SetAutoSize(bool value) { _autoSize = value; }
  float AutoSizeMin() const { return _autoSizeMin; }
  float AutoSizeMax() const { return _autoSizeMax; }
  // A range given the wrong way round is put right.
  void SetAutoSizeRange(float min, float max);

  lr::Colour Colour() const { return _colour; }
  void SetColour(lr::Colour value) { _colour = value; }

  TextAlignment Alignment() const { return _alignment; }
  void SetAlignment(TextAlignment value) { _alignment = value; }

  // When on (the default), text wider than the rectangle wraps at spaces onto further lines, before
  // automatic sizing makes it smaller; a word wider than the rectangle is broken between characters.
  // Off: each line (split at line breaks) stays one line.
  bool WordWrap() const { return _wordWrap; }
  void SetWordWrap(bool value) { _wordWrap = value; }

  // Whether the text is laid out as a right-to-left paragraph (see RtlLabel); otherwise its direction comes
  // from its first strong character.
  virtual bool RightToLeft() const { return false; }

 private:
  std::string _text;
  float _fontSize = 36.0f;
  bool _autoSize = false;
  bool _wordWrap = true;
  float _autoSizeMin = 18.0f;
  float _autoSizeMax = 72.0f;
  lr::Colour _colour = lr::Colour::Black();
  TextAlignment _alignment;
};

}  // namespace lr
