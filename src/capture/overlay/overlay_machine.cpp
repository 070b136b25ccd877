// SPDX-License-Identifier: MIT
#include "capture/overlay/overlay_machine.h"

#include "capture/held_capture.h"
#include "capture/overlay/toolbar_layout.h"
#include "capture/overlay/window_snapping.h"

namespace quilo {

namespace {

namespace fx = overlay_effect;

// Long enough for a 1080p PNG on a busy machine; past it the capture failed.
constexpr int capture_patience_ms = 8000;
// Shorter captures finish without the user seeing the indicator flash.
constexpr int indicator_delay_ms = 200;

}  // namespace

Result<OverlayEffects> OverlayMachine::start(std::vector<OverlayMonitor> monitors, std::vector<Rect> windows,
                                             Point pointer, double scale) {
  if (phase_ != Phase::idle) return quilo::fail("busy");
  // Both checks run before the machine resets itself. A refusal therefore leaves a running overlay
  // and its state untouched.
  if (monitors.empty()) return quilo::fail("capture_failed", "no monitor");
  *this = OverlayMachine();
  phase_ = Phase::selecting;
  windows_ = std::move(windows);
  scale_ = scale;
  for (const OverlayMonitor& monitor : monitors) {
    monitors_.push_back({.screen = monitor.screen, .work_area = monitor.work_area, .mode_bar = monitor.mode_bar});
  }
  OverlayEffects out;
  // This first follow proposes the window under the pointer on each monitor before anything is
  // drawn.
  follow(pointer, out);
  for (int i = 0; i < int(monitors_.size()); ++i) out.push_back(fx::Cursor{i, SelectionCursor::crosshair});
  out.push_back(fx::ShowMode{mode_});
  out.push_back(fx::Refresh{});
  return out;
}

// Ending goes through finish. When the machine is already idle, the effects come back empty and no
// Finish is sent.
OverlayEffects OverlayMachine::fail(Error error) {
  OverlayEffects out;
  finish(std::unexpected(std::move(error)), out);
  return out;
}

Point OverlayMachine::to_view(int monitor, Point global) const {
  const Rect& screen = monitors_[std::size_t(monitor)].screen;
  // Global (2000, 300) on a screen whose origin is (1920, 0) becomes (80, 300) in that monitor's
  // view.
  return {global.x - screen.x, global.y - screen.y};
}

void OverlayMachine::follow(Point global, OverlayEffects& out) {
  // Proposals change only while the overlay follows the pointer and no drag is under way.
  if (!follows_ || drag_ != DragKind::none) return;
  for (int i = 0; i < int(monitors_.size()); ++i) {
    MonitorView& monitor = monitors_[std::size_t(i)];
    Point view = to_view(i, global);
    bool here = monitor.screen.contains(global);
    // Over its own mode bar the pointer is choosing a mode, not a window.
    if (here && !monitor.selection.empty() && monitor.mode_bar.contains(view)) continue;
    monitor.pointer = view;
    monitor.has_pointer = here;
    Rect proposed = proposed_selection(windows_, monitor.screen, global);
    // The global proposal is turned into this monitor's view coordinates.
    monitor.selection = proposed.empty() ? Rect{}
                                         : Rect{proposed.x - monitor.screen.x, proposed.y - monitor.screen.y,
                                                proposed.width, proposed.height};
  }
  out.push_back(fx::Redraw{});
}

void OverlayMachine::refresh(OverlayEffects& out) { out.push_back(fx::Refresh{}); }

OverlayEffects OverlayMachine::pointer_moved(int monitor, Point global) {
  OverlayEffects out;
  if (phase_ != Phase::selecting) return out;
  if (drag_ == DragKind::none) {
    if (follows_) {
      follow(global, out);
      out.push_back(fx::Cursor{monitor, SelectionCursor::crosshair});
    } else {
      MonitorView& view = monitors_[std::size_t(monitor)];
      view.pointer = to_view(monitor, global);
      // With a fixed selection, the cursor shows what a press at the pointer would do.
      out.push_back(fx::Cursor{monitor, cursor_at(view.selection, view.pointer)});
    }
    return out;
  }
  // The drag belongs to the monitor where it began, wherever the pointer is.
  MonitorView& owner = monitors_[std::size_t(dragged_)];
  Point at = to_view(dragged_, global);
  // Until the pointer leaves is_click's reach of the press, the proposed window stays the
  // selection. After that, candidate_click_ stays false for the rest of the drag.
  if (candidate_click_ && is_click(start_, at)) return out;
  candidate_click_ = false;
  // Each move rebuilds the selection from the state at the press (initial_, edges_, start_), held
  // to the owner monitor's size.
  owner.selection = dragged_selection(drag_, initial_, edges_, start_, at, {owner.screen.width, owner.screen.height});
  out.push_back(fx::Redraw{});
  return out;
}

OverlayEffects OverlayMachine::pressed(int monitor, Point global) {
  OverlayEffects out;
  if (phase_ != Phase::selecting) return out;
  MonitorView& view = monitors_[std::size_t(monitor)];
  Point at = to_view(monitor, global);
  start_ = at;
  dragged_ = monitor;
  edges_ = 0;
  if (follows_) {
    // The window under the press stays proposed: a click takes it.
    follow(global, out);
    candidate_click_ = true;
    // The proposal freezes here. If the release comes without movement, the window under the press
    // becomes the selection.
    follows_ = false;
    drag_ = DragKind::new_rectangle;
    for (int i = 0; i < int(monitors_.size()); ++i) {
      // Every other monitor's selection is emptied, so the pressed monitor's selection is the one
      // the machine goes on with.
      if (i != monitor) monitors_[std::size_t(i)].selection = {};
    }
  } else {
    initial_ = view.selection;
    // On an existing selection, the press point decides between grabbing edges and another kind of
    // drag.
    edges_ = view.selection.empty() ? 0 : grabbed_edges(view.selection, at);
    drag_ = view.selection.empty() ? DragKind::new_rectangle : drag_for_press(view.selection, at);
    if (drag_ == DragKind::new_rectangle) {
      // A new rectangle empties every monitor, the pressed one included.
      for (MonitorView& other : monitors_) other.selection = {};
    }
  }
  refresh(out);
  return out;
}

OverlayEffects OverlayMachine::released(int monitor, Point global) {
  OverlayEffects out;
  if (phase_ != Phase::selecting || drag_ == DragKind::none) return out;
  // The last move is applied first, so the selection matches the release point.
  out = pointer_moved(monitor, global);
  MonitorView& owner = monitors_[std::size_t(dragged_)];
  // The index is kept because dragged_ is reset to -1 just below.
  int owner_index = dragged_;
  candidate_click_ = false;
  drag_ = DragKind::none;
  dragged_ = -1;
  owner.selection = settled_selection(owner.selection);
  owner.pointer = to_view(owner_index, global);
  refresh(out);
  out.push_back(fx::Cursor{owner_index, cursor_at(owner.selection, owner.pointer)});
  // An empty selection settles nothing. In select mode settle_with does nothing either.
  if (!owner.selection.empty()) settle_with(out);
  return out;
}

// A selection just fixed: the scroll and text modes act on it at once.
void OverlayMachine::settle_with(OverlayEffects& out) {
  if (mode_ == CaptureMode::scroll) tell_unavailable(out);
  if (mode_ == CaptureMode::text) capture("review", out);
}

OverlayEffects OverlayMachine::scrolled(bool vertical) {
  OverlayEffects out;
  // Only a vertical scroll, in scroll mode, while the overlay still follows the pointer, gives the
  // notice.
  if (phase_ == Phase::selecting && mode_ == CaptureMode::scroll && follows_ && vertical) tell_unavailable(out);
  return out;
}

OverlayEffects OverlayMachine::key(OverlayKey key) {
  OverlayEffects out;
  if (phase_ != Phase::selecting) return out;
  switch (key) {
    case OverlayKey::shift_down:
    case OverlayKey::shift_up:
      // Both shift events land here: holding Shift shows rgb(), and letting go shows hex.
      rgb_ = key == OverlayKey::shift_down;
      // Only the colour's text changes: the toolbar stays where the user put it.
      out.push_back(fx::Redraw{});
      break;
    case OverlayKey::escape:
      finish(quilo::fail("cancelled"), out);
      break;
    case OverlayKey::enter:
      switch (mode_) {
        // In select mode Enter copies. capture does nothing when no monitor has a selection.
        case CaptureMode::select: capture("copy", out); break;
        case CaptureMode::text: capture("review", out); break;
        case CaptureMode::scroll: tell_unavailable(out); break;
        case CaptureMode::record:
          if (follows_) {
            // The proposed window becomes the fixed selection.
            follows_ = false;
            refresh(out);
          } else {
            tell_unavailable(out);
          }
          break;
      }
      break;
    case OverlayKey::copy: {
      int under = -1;
      // When several monitors claim the pointer, the highest index wins.
      for (int i = 0; i < int(monitors_.size()); ++i) {
        if (monitors_[std::size_t(i)].has_pointer) under = i;
      }
      // While following with the pointer on a screen, copy takes the colour at the global pointer
      // position and then ends the overlay as "cancelled". Otherwise it captures the selection for
      // "copy".
      if (follows_ && under >= 0) {
        const MonitorView& view = monitors_[std::size_t(under)];
        out.push_back(fx::CopyColour{{view.screen.x + view.pointer.x, view.screen.y + view.pointer.y}, rgb_, scale_});
        finish(quilo::fail("cancelled"), out);
      } else {
        capture("copy", out);
      }
      break;
    }
  }
  return out;
}

OverlayEffects OverlayMachine::choose_mode(CaptureMode mode) {
  OverlayEffects out;
  if (phase_ != Phase::selecting) return out;
  mode_ = mode;
  out.push_back(fx::ShowMode{mode_});
  refresh(out);
  // Switching modes with a fixed selection acts on it at once, as a release would.
  if (!follows_ && selected_monitor()) settle_with(out);
  return out;
}

OverlayEffects OverlayMachine::toolbar_action(std::string_view id) {
  ToolbarChoice choice = toolbar_choice(id);
  switch (choice.kind) {
    // Cancel ends the overlay in any phase except idle, where finish does nothing.
    case ToolbarChoice::Kind::cancel: return fail(Error{"cancelled"});
    case ToolbarChoice::Kind::scroll_mode: return choose_mode(CaptureMode::scroll);
    case ToolbarChoice::Kind::capture: {
      OverlayEffects out;
      if (phase_ == Phase::selecting) capture(std::string(choice.entry), out);
      return out;
    }
  }
  return {};
}

void OverlayMachine::mode_bar_moved(int monitor, Rect frame) {
  // An index outside the monitors is ignored.
  if (monitor >= 0 && monitor < int(monitors_.size())) monitors_[std::size_t(monitor)].mode_bar = frame;
}

OverlayEffects OverlayMachine::monitors_changed() {
  OverlayEffects out;
  // A monitor change while capturing is ignored. Only the selecting phase is ended.
  if (phase_ == Phase::selecting) finish(quilo::fail("cancelled", "the monitors changed"), out);
  return out;
}

OverlayEffects OverlayMachine::timer_fired(OverlayTimer timer) {
  OverlayEffects out;
  // Timers that fire outside capturing, or after finish reset the machine, are dropped.
  if (phase_ != Phase::capturing) return out;
  if (timer == OverlayTimer::indicator) out.push_back(fx::ShowIndicator{taken_->region});
  if (timer == OverlayTimer::patience) finish(quilo::fail("capture_failed", "the picture took too long"), out);
  return out;
}

OverlayEffects OverlayMachine::picture_ready(Result<std::string> png) {
  OverlayEffects out;
  // A picture that arrives after the overlay ended (cancelled or timed out) is dropped, so Finish
  // is sent once.
  if (phase_ != Phase::capturing) return out;
  if (!png) {
    finish(quilo::fail("capture_failed", png.error().message), out);
  } else {
    // The entry, region and work area are the ones taken_ recorded when the capture began.
    finish(PickedRegion{.png = std::move(*png), .entry = taken_->entry, .region = taken_->region,
                        .visible = taken_->work_area, .scale = scale_},
           out);
  }
  return out;
}

void OverlayMachine::capture(std::string entry, OverlayEffects& out) {
  std::optional<int> monitor = selected_monitor();
  // Nothing happens mid-drag or with no selection on any monitor.
  if (drag_ != DragKind::none || !monitor) return;
  const MonitorView& view = monitors_[std::size_t(*monitor)];
  // The selection is converted back to global coordinates for the capture.
  Rect region{view.selection.x + view.screen.x, view.selection.y + view.screen.y, view.selection.width,
              view.selection.height};
  bool backdrops = dims_around_editor(entry);
  taken_ = Taken{entry, region, view.work_area};
  // The capturing phase stops all selecting input until picture_ready or a timer ends it.
  phase_ = Phase::capturing;
  out.push_back(fx::Capture{std::move(entry), *monitor, region, backdrops});
  // Patience (8000 ms) ends a stuck capture. The indicator (200 ms) appears only if the picture is
  // slower than that.
  out.push_back(fx::StartTimer{OverlayTimer::patience, capture_patience_ms});
  out.push_back(fx::StartTimer{OverlayTimer::indicator, indicator_delay_ms});
}

void OverlayMachine::tell_unavailable(OverlayEffects& out) {
  // Scroll capture and recording are not built yet: the overlay stays up,
  // the selection kept, and says so instead of closing without a word.
  out.push_back(fx::Notice{std::string(capture_mode_title(mode_)) + "暂不可用，请选择其他截图方式"});
}

void OverlayMachine::finish(Result<PickedRegion> result, OverlayEffects& out) {
  // Returning when idle makes sure each overlay sends at most one Finish.
  if (phase_ == Phase::idle) return;
  if (phase_ == Phase::capturing) {
    out.push_back(fx::StopTimer{OverlayTimer::patience});
    out.push_back(fx::StopTimer{OverlayTimer::indicator});
  }
  *this = OverlayMachine();
  out.push_back(fx::Finish{std::move(result)});
}

bool OverlayMachine::magnifier_on(int monitor) const {
  const MonitorView& view = monitors_[std::size_t(monitor)];
  // This matches follow's skip: no magnifier over a monitor's mode bar while that monitor has a
  // selection.
  return follows_ && view.has_pointer && !(view.mode_bar.contains(view.pointer) && !view.selection.empty());
}

bool OverlayMachine::toolbar_offered() const {
  // Scroll capture and recording bring their own controls.
  return !follows_ && drag_ == DragKind::none && (mode_ == CaptureMode::select || mode_ == CaptureMode::text);
}

std::optional<int> OverlayMachine::selected_monitor() const {
  // The lowest-indexed monitor with a selection is the one captured.
  for (int i = 0; i < int(monitors_.size()); ++i) {
    if (!monitors_[std::size_t(i)].selection.empty()) return i;
  }
  return std::nullopt;
}

}  // namespace quilo
