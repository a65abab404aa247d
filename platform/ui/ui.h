#pragma once
// UI elements as scene components: labels, buttons with press bindings, sliders with change
// bindings, fill images and plain images. Layout is a rectangle in a 1280x720 reference canvas
// (x, y from the top left), scaled to the window by the renderer; headless nothing is drawn.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/runtime/args.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

// One binding of a button or slider: call `method` of the `component` class on `target`.
struct UiBinding {
  ObjectRef target;
  std::string component;
  std::string method;
  std::vector<Arg> args;
  bool dynamic = false;  // sliders: pass the slider's new value as the only argument

  static void describe(auto& r) {
    r.field("target", &UiBinding::target)
        .field("component", &UiBinding::component)
        .field("method", &UiBinding::method)
        .field("args", &UiBinding::args)
        .field("dynamic", &UiBinding::dynamic);
  }
  // Runs the binding; an error (no target, no such component or method) is logged.
  void invoke(const Args& args) const;
};

// The common part of every UI element: where it sits and how it is tinted.
class UiElement : public Component {
 public:
  static void describe(auto& c) {
    c.field("rect", &UiElement::rect).field("color", &UiElement::color).field("order", &UiElement::order);
  }
  glm::vec4 rect{0, 0, 100, 40};  // x, y, width, height in the 1280x720 reference
  glm::vec4 color{1, 1, 1, 1};
  int order = 0;                  // drawing order among siblings; higher is on top
};

class Label : public UiElement {
  BL_COMPONENT(Label)
 public:
  static void describe(auto& c) {
    UiElement::describe(c);
    c.field("text", &Label::text).on_object().field("size", &Label::size).field("align", &Label::align);
    c.field("icon", &Label::icon);
  }
  std::string text;
  std::string icon;             // an icon drawn left of the text while it is a figure ("coin")
  float size = 24.0f;           // font size in reference pixels
  std::string align = "center"; // left, center, right
};

class Image : public UiElement {
  BL_COMPONENT(Image)
 public:
  static void describe(auto& c) {
    UiElement::describe(c);
    c.field("sprite", &Image::sprite);
  }
  std::string sprite;  // a texture name, or empty for a flat panel
};

class FillImage : public UiElement {
  BL_COMPONENT(FillImage)
 public:
  static void describe(auto& c) {
    UiElement::describe(c);
    c.field("fill", &FillImage::fill).on_object();
  }
  float fill = 1.0f;  // 0..1
};

class Button : public UiElement {
  BL_COMPONENT(Button)
 public:
  static void describe(auto& c) {
    UiElement::describe(c);
    c.field("text", &Button::text)
        .field("onClick", &Button::onClick)
        .field("interactable", &Button::interactable)
        .method("Press", &Button::press);
  }
  std::string text;
  std::vector<UiBinding> onClick;
  bool interactable = true;

  // Runs every binding in order, as a tap does.
  void press();
};

class Slider : public UiElement {
  BL_COMPONENT(Slider)
 public:
  static void describe(auto& c) {
    UiElement::describe(c);
    c.field("value", &Slider::value)
        .on_object()
        .field("minValue", &Slider::min_value)
        .field("maxValue", &Slider::max_value)
        .field("onValueChanged", &Slider::onValueChanged);
  }
  float value = 0.0f;
  float min_value = 0.0f;
  float max_value = 1.0f;
  std::vector<UiBinding> onValueChanged;

  // Moves the slider (clamped to its range); the bindings run when the value changes.
  void set_value(float v);
  // Sets the value without running the bindings (code restoring a saved setting).
  void set_value_silently(float v);
};

}  // namespace bl
