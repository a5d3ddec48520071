// Ref<T>: conversions only where a pointer converts by itself, and reading null once the object goes.
#include <gtest/gtest.h>

#include <type_traits>

#include "platform/core/Engine.h"

namespace lr::test {
namespace {

class Widget : public Component {};
class Clickable : public Widget {};
class Caption : public Widget {};

// To a base and to const: allowed, implicitly.
static_assert(std::is_convertible_v<Ref<Clickable>, Ref<Widget>>);
static_assert(std::is_convertible_v<Ref<Clickable>, Ref<Component>>);
static_assert(std::is_convertible_v<Ref<Widget>, Ref<const Widget>>);
// To a derived class, a sibling or away from const: not at all, not even explicitly.
static_assert(!std::is_constructible_v<Ref<Clickable>, Ref<Widget>>);
static_assert(!std::is_constructible_v<Ref<Clickable>, Ref<Component>>);
static_assert(!std::is_constructible_v<Ref<Caption>, Ref<Clickable>>);
static_assert(!std::is_constructible_v<Ref<Widget>, Ref<const Widget>>);
static_assert(!std::is_constructible_v<Ref<GameObject>, Ref<Component>>);

TEST(Ref, AConvertedRefFollowsTheSameObjectAndTurnsNullWithIt) {
  Engine engine;
  GameObject& o = GameObject::Create("o");
  Ref<Clickable> clickable(o.AddComponent<Clickable>());
  Ref<Component> asComponent = clickable;
  Ref<const Widget> asWidget = clickable;
  EXPECT_EQ(asComponent.Get(), clickable.Get());
  EXPECT_EQ(asWidget.Get(), clickable.Get());
  Destroy(o);
  engine.Frame(0.02f);
  EXPECT_FALSE(clickable);
  EXPECT_FALSE(asComponent);
  EXPECT_FALSE(asWidget);
}

}  // namespace
}  // namespace lr::test
