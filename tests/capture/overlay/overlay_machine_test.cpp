// SPDX-License-Identifier: MIT
// The selection overlay's state machine without a display: what hovering,
// clicks, drags, keys, mode and toolbar choices, monitor changes and timers
// do to the selection, and the effects it asks the desktop for.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "capture/overlay/overlay_machine.h"

namespace quilo {

inline void PrintTo(const Rect& r, std::ostream* out) {
  *out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

namespace {

namespace fx = overlay_effect;

// Two monitors side by side, the second one 1024 × 768 right of the first;
// one window on the first, one on the second.
const Rect first_screen{0, 0, 1280, 720}, second_screen{1280, 0, 1024, 768};
const Rect first_work{0, 30, 1280, 690};
const Rect mode_bar{436, 6, 408, 48};
const Rect window{100, 100, 300, 200}, other_window{1500, 200, 400, 300};

// The first effect of its kind, copied: the effects are often a temporary.
template <class Effect>
std::optional<Effect> find(const OverlayEffects& effects) {
  for (const OverlayEffect& effect : effects) {
    if (const auto* found = std::get_if<Effect>(&effect)) return *found;
  }
  return std::nullopt;
}

// The error a Finish answered; empty when there is none or it succeeded.
std::string finished_with(const OverlayEffects& effects) {
  std::optional<fx::Finish> finish = find<fx::Finish>(effects);
  return finish && !finish->result ? finish->result.error().code : "";
}

class Machine : public testing::Test {
 protected:
  void SetUp() override { open({10, 10}); }

  // A fresh overlay, the last one cancelled.
  void open(Point pointer) {
    machine.fail(Error{"cancelled"});
    auto started = machine.start({{first_screen, first_work, mode_bar}, {second_screen, second_screen, mode_bar}},
                                 {window, other_window}, pointer, 1);
    ASSERT_TRUE(started) << started.error().code;
  }
  Rect selection(int monitor = 0) const { return machine.monitors()[std::size_t(monitor)].selection; }
  OverlayEffects drag(Point from, Point to) {
    machine.pressed(0, from);
    machine.pointer_moved(0, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    machine.pointer_moved(0, to);
    return machine.released(0, to);
  }
  // A selection fixed by dragging out {500, 400, 200, 100}.
  void fix_selection() {
    drag({500, 400}, {700, 500});
    ASSERT_EQ(selection(), (Rect{500, 400, 200, 100}));
  }

  OverlayMachine machine;
};

TEST_F(Machine, HoveringProposesTheFrontWindowElseTheScreenAndTheOtherMonitorNothing) {
  struct Case { Point pointer; Rect first, second; };
  for (Case c : {Case{{150, 150}, window, {}},
                 Case{{900, 600}, {0, 0, 1280, 720}, {}},
                 // On the second monitor, in its own view coordinates.
                 Case{{1600, 300}, {}, {220, 200, 400, 300}},
                 Case{{2000, 700}, {}, {0, 0, 1024, 768}}}) {
    OverlayEffects effects = machine.pointer_moved(0, c.pointer);
    EXPECT_TRUE(find<fx::Redraw>(effects));
    EXPECT_EQ(selection(0), c.first) << c.pointer.x;
    EXPECT_EQ(selection(1), c.second) << c.pointer.x;
  }
  EXPECT_TRUE(machine.magnifier_on(1));
  EXPECT_FALSE(machine.magnifier_on(0));
  // Over its mode bar the pointer chooses a mode: the proposal stays.
  machine.pointer_moved(0, {150, 150});
  machine.pointer_moved(0, {500, 20});
  EXPECT_EQ(selection(0), window);
  // …wherever the user dragged the bar.
  machine.mode_bar_moved(0, {600, 600, 408, 48});
  machine.pointer_moved(0, {500, 20});
  EXPECT_EQ(selection(0), (Rect{0, 0, 1280, 720}));
  machine.pointer_moved(0, {150, 150});
  machine.pointer_moved(0, {700, 620});
  EXPECT_EQ(selection(0), window);
}

TEST_F(Machine, AClickTakesTheWindowUnderItADragItsRectangleAndATinyOneNothing) {
  struct Case { const char* name; Point from, to; Rect taken; };
  const Case cases[] = {
      {"click on the window, moved 2 × 2", {150, 150}, {152, 152}, window},
      {"click beside every window", {900, 600}, {901, 603}, {0, 0, 1280, 720}},
      {"drag", {500, 400}, {700, 500}, {500, 400, 200, 100}},
      {"drag up and left", {700, 500}, {500, 400}, {500, 400, 200, 100}},
      {"drag of 4 points is no click", {500, 400}, {504, 400}, {}},  // 4 × 0: too thin to keep
      {"drag past the screen's edge", {1200, 600}, {1400, 900}, {1200, 600, 80, 120}},
      {"too low to keep", {500, 400}, {700, 403}, {}},
  };
  for (const Case& c : cases) {
    open(c.from);
    OverlayEffects effects = drag(c.from, c.to);
    EXPECT_EQ(selection(), c.taken) << c.name;
    EXPECT_FALSE(machine.follows_pointer()) << c.name;
    EXPECT_EQ(machine.toolbar_offered(), true) << c.name;
    EXPECT_FALSE(find<fx::Capture>(effects)) << c.name;
  }
}

TEST_F(Machine, AFixedSelectionMovesAndResizesByEachEdgeWithinTheScreen) {
  struct Case { const char* name; Point press; Point by; Rect after; };
  const Case cases[] = {
      {"move", {600, 450}, {50, 30}, {550, 430, 200, 100}},
      {"move kept on the screen", {600, 450}, {900, 900}, {1080, 620, 200, 100}},
      {"left edge", {502, 450}, {-50, 0}, {450, 400, 250, 100}},
      {"right edge, from just outside", {705, 450}, {30, 0}, {500, 400, 230, 100}},
      {"top edge", {600, 401}, {0, -20}, {500, 380, 200, 120}},
      {"bottom edge", {600, 499}, {0, 40}, {500, 400, 200, 140}},
      {"top-left corner", {500, 400}, {-10, -10}, {490, 390, 210, 110}},
      {"right edge past the left one stops 4 short", {700, 450}, {-400, 0}, {500, 400, 4, 100}},
      {"bottom edge off the screen", {600, 500}, {0, 900}, {500, 400, 200, 320}},
  };
  for (const Case& c : cases) {
    open({10, 10});
    fix_selection();
    Point to{c.press.x + c.by.x, c.press.y + c.by.y};
    machine.pressed(0, c.press);
    machine.pointer_moved(0, to);
    machine.released(0, to);
    EXPECT_EQ(selection(), c.after) << c.name;
    machine.fail(Error{"cancelled"});
  }
  // A press outside starts a new rectangle, on every monitor.
  open({10, 10});
  fix_selection();
  machine.pressed(0, {100, 650});
  EXPECT_EQ(selection(), Rect{});
  machine.pointer_moved(0, {200, 700});
  machine.released(0, {200, 700});
  EXPECT_EQ(selection(), (Rect{100, 650, 100, 50}));
}

TEST_F(Machine, TheCursorFollowsTheSelectionsEdges) {
  fix_selection();
  struct Case { Point at; SelectionCursor shape; };
  for (Case c : {Case{{600, 450}, SelectionCursor::move}, Case{{500, 450}, SelectionCursor::resize_horizontal},
                 Case{{600, 500}, SelectionCursor::resize_vertical}, Case{{100, 100}, SelectionCursor::crosshair}}) {
    std::optional<fx::Cursor> cursor = find<fx::Cursor>(machine.pointer_moved(0, c.at));
    ASSERT_TRUE(cursor) << c.at.x;
    EXPECT_EQ(cursor->shape, c.shape) << c.at.x << "," << c.at.y;
  }
}

TEST_F(Machine, KeysCancelCaptureCopyTheColourAndShowItAsRgb) {
  // Shift shows the colour as rgb() while held.
  EXPECT_TRUE(find<fx::Redraw>(machine.key(OverlayKey::shift_down)));
  EXPECT_TRUE(machine.rgb());
  machine.key(OverlayKey::shift_up);
  EXPECT_FALSE(machine.rgb());

  // Ctrl+C while hovering copies the colour under the pointer and cancels.
  machine.pointer_moved(0, {1600, 300});
  OverlayEffects copied = machine.key(OverlayKey::copy);
  ASSERT_TRUE(find<fx::CopyColour>(copied));
  EXPECT_EQ(find<fx::CopyColour>(copied)->at.x, 1600);
  EXPECT_EQ(find<fx::CopyColour>(copied)->at.y, 300);
  EXPECT_EQ(finished_with(copied), "cancelled");
  EXPECT_EQ(machine.phase(), OverlayMachine::Phase::idle);

  // With a fixed selection it captures it for "copy", as Return does.
  for (OverlayKey key : {OverlayKey::copy, OverlayKey::enter}) {
    open({10, 10});
    fix_selection();
    std::optional<fx::Capture> taken = find<fx::Capture>(machine.key(key));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->entry, "copy");
    EXPECT_EQ(taken->region, (Rect{500, 400, 200, 100}));
    EXPECT_FALSE(taken->backdrops);
    EXPECT_EQ(machine.phase(), OverlayMachine::Phase::capturing);
    machine.fail(Error{"cancelled"});
  }

  open({10, 10});
  EXPECT_EQ(finished_with(machine.key(OverlayKey::escape)), "cancelled");
}

TEST_F(Machine, ModesDecideWhatAFixedSelectionDoes) {
  // Text: the release captures for "review" at once; so does choosing it.
  machine.choose_mode(CaptureMode::text);
  std::optional<fx::Capture> read = find<fx::Capture>(drag({500, 400}, {700, 500}));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->entry, "review");
  EXPECT_TRUE(read->backdrops);
  machine.fail(Error{"cancelled"});
  open({10, 10});
  fix_selection();
  OverlayEffects chosen = machine.choose_mode(CaptureMode::text);
  EXPECT_EQ(find<fx::ShowMode>(chosen)->mode, CaptureMode::text);
  ASSERT_TRUE(find<fx::Capture>(chosen));
  machine.fail(Error{"cancelled"});

  // Scroll and record are not there yet: the overlay says so and stays up
  // with the selection.
  open({10, 10});
  machine.choose_mode(CaptureMode::scroll);
  OverlayEffects scrolled = drag({500, 400}, {700, 500});
  ASSERT_TRUE(find<fx::Notice>(scrolled));
  EXPECT_EQ(find<fx::Notice>(scrolled)->text, "滚动长图暂不可用，请选择其他截图方式");
  EXPECT_FALSE(machine.toolbar_offered());
  EXPECT_EQ(machine.phase(), OverlayMachine::Phase::selecting);
  EXPECT_EQ(selection(), (Rect{500, 400, 200, 100}));
  machine.fail(Error{"cancelled"});
  open({10, 10});
  machine.choose_mode(CaptureMode::scroll);
  EXPECT_TRUE(find<fx::Notice>(machine.scrolled(true)));
  EXPECT_FALSE(find<fx::Notice>(machine.scrolled(false)));

  // Record: Return fixes the proposed window, a second Return is not there yet.
  machine.fail(Error{"cancelled"});
  open({150, 150});
  machine.choose_mode(CaptureMode::record);
  machine.key(OverlayKey::enter);
  EXPECT_FALSE(machine.follows_pointer());
  EXPECT_EQ(selection(), window);
  OverlayEffects again = machine.key(OverlayKey::enter);
  EXPECT_EQ(find<fx::Notice>(again)->text, "区域录屏暂不可用，请选择其他截图方式");
  EXPECT_EQ(machine.phase(), OverlayMachine::Phase::selecting);
}

TEST_F(Machine, TheToolbarCancelsSwitchesToScrollingOrCaptures) {
  struct Case { const char* id; const char* entry; bool backdrops; };
  for (Case c : {Case{"copy_image", "copy", false}, Case{"pin", "pin", false}, Case{"save_png", "save_png", false},
                 Case{"rect", "rect", true}, Case{"translate", "translate", true}}) {
    open({10, 10});
    fix_selection();
    std::optional<fx::Capture> taken = find<fx::Capture>(machine.toolbar_action(c.id));
    ASSERT_TRUE(taken) << c.id;
    EXPECT_EQ(taken->entry, c.entry);
    EXPECT_EQ(taken->backdrops, c.backdrops) << c.id;
    machine.fail(Error{"cancelled"});
  }
  open({10, 10});
  fix_selection();
  EXPECT_TRUE(find<fx::Notice>(machine.toolbar_action("scroll")));
  EXPECT_EQ(machine.mode(), CaptureMode::scroll);
  EXPECT_EQ(finished_with(machine.toolbar_action("cancel")), "cancelled");
}

TEST_F(Machine, ThePictureArrivesWithinItsPatienceOrTheCaptureFails) {
  fix_selection();
  OverlayEffects taken = machine.toolbar_action("rect");
  std::vector<int> started;
  for (const OverlayEffect& effect : taken) {
    if (const auto* timer = std::get_if<fx::StartTimer>(&effect)) started.push_back(timer->ms);
  }
  EXPECT_EQ(started, (std::vector<int>{8000, 200}));
  // Nothing the user does reaches a region already taken.
  EXPECT_TRUE(machine.key(OverlayKey::escape).empty());
  EXPECT_TRUE(machine.pressed(0, {10, 10}).empty());
  std::optional<fx::ShowIndicator> reading = find<fx::ShowIndicator>(machine.timer_fired(OverlayTimer::indicator));
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->region, (Rect{500, 400, 200, 100}));

  OverlayEffects ready = machine.picture_ready(std::string("png"));
  EXPECT_TRUE(find<fx::StopTimer>(ready));
  std::optional<fx::Finish> finish = find<fx::Finish>(ready);
  ASSERT_TRUE(finish && finish->result);
  EXPECT_EQ(finish->result->png, "png");
  EXPECT_EQ(finish->result->entry, "rect");
  EXPECT_EQ(finish->result->region, (Rect{500, 400, 200, 100}));
  EXPECT_EQ(finish->result->visible, first_work);
  EXPECT_TRUE(machine.timer_fired(OverlayTimer::patience).empty()) << "answered once";

  // Eight seconds without a picture: failed, and a late picture changes nothing.
  open({10, 10});
  fix_selection();
  machine.key(OverlayKey::enter);
  EXPECT_EQ(finished_with(machine.timer_fired(OverlayTimer::patience)), "capture_failed");
  EXPECT_TRUE(machine.picture_ready(std::string("late")).empty());
  // A picture that could not be encoded fails too.
  open({10, 10});
  fix_selection();
  machine.key(OverlayKey::enter);
  EXPECT_EQ(finished_with(machine.picture_ready(fail("encode_failed"))), "capture_failed");
}

TEST_F(Machine, ChangedMonitorsCancelAndASecondStartIsBusy) {
  auto second = machine.start({{first_screen, first_work, mode_bar}}, {}, {10, 10}, 1);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().code, "busy");
  EXPECT_EQ(machine.monitors().size(), 2u) << "the first overlay is left alone";
  EXPECT_EQ(finished_with(machine.monitors_changed()), "cancelled");
  EXPECT_TRUE(machine.monitors_changed().empty());
  auto none = machine.start({}, {}, {10, 10}, 1);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().code, "capture_failed");
}

}  // namespace
}  // namespace quilo
