// SPDX-License-Identifier: MIT
// The selection overlay's state machine: what the pointer, the keys, the
// mode bar, the toolbar, the monitors and the timers do to the selection,
// and what the desktop has to do about it. Pure: the GTK overlay feeds it
// events and carries out the effects it returns, in order; nothing here
// draws, grabs or waits.
//
// Global coordinates are the X screen's, in points (top-left origin, y
// down); each monitor's view has its origin at the monitor's corner. One
// machine serves one capture at a time. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "capture/capture_desktop.h"
#include "capture/overlay/capture_mode.h"
#include "capture/screen_geometry.h"
#include "capture/overlay/selection_drag.h"
#include "core/result.h"

namespace quilo {

// One monitor as the overlay covers it.
struct OverlayMonitor {
  Rect screen;     // global
  Rect work_area;  // global: the monitor less the desktop's panels
  Rect mode_bar;   // view: where its mode bar lies (the user may drag it)
};

// What the overlay shows on one monitor, for drawing.
struct MonitorView {
  Rect screen, work_area;  // global
  Rect mode_bar;           // view
  Rect selection;          // view; empty for none
  Point pointer;           // view: where the pointer was last seen over this monitor's overlay
  bool has_pointer = false;  // the pointer is on this monitor
};

enum class OverlayTimer {
  patience,   // the picture must be ready within 8 s, or the capture failed
  indicator,  // a capture that takes longer than 0.2 s shows that it is reading
};

enum class OverlayKey { escape, enter, copy, shift_down, shift_up };

namespace overlay_effect {
struct Redraw {};                  // every monitor's picture: dim, selection, magnifier
struct Refresh {};                 // Redraw, and the toolbars shown or hidden as toolbar_offered() says
struct Cursor { int monitor; SelectionCursor shape; };
struct ShowMode { CaptureMode mode; };   // every mode bar shows it as chosen
struct Notice { std::string text; };     // a line under every mode bar, for a moment
// The colour of the shot at `at` (global, `scale` device pixels per point)
// onto the clipboard, as rgb() or not.
struct CopyColour { Point at; bool rgb; double scale; };
// Cut `region` (global) out of the shot, encode it and hand it to
// picture_ready(); the overlay's windows go (kept as the editor's dimmed
// backdrops when `backdrops`), and with them the grab of the input.
struct Capture { std::string entry; int monitor; Rect region; bool backdrops; };
struct StartTimer { OverlayTimer timer; int ms; };
struct StopTimer { OverlayTimer timer; };
struct ShowIndicator { Rect region; };   // "正在读取选区…" over the region
// The end: the overlay's windows and indicator go, and the caller gets its
// answer. A failure also takes away backdrops a capture left.
struct Finish { Result<PickedRegion> result; };
}  // namespace overlay_effect

using OverlayEffect =
    std::variant<overlay_effect::Redraw, overlay_effect::Refresh, overlay_effect::Cursor, overlay_effect::ShowMode,
                 overlay_effect::Notice, overlay_effect::CopyColour, overlay_effect::Capture,
                 overlay_effect::StartTimer, overlay_effect::StopTimer, overlay_effect::ShowIndicator,
                 overlay_effect::Finish>;
using OverlayEffects = std::vector<OverlayEffect>;

class OverlayMachine {
 public:
  enum class Phase {
    idle,       // no overlay
    selecting,  // the overlay is up
    capturing,  // a region is taken; its picture is on its way
  };

  // Opens the overlay over `monitors` (at least one), proposing the
  // front-most of `windows` (global, front to back) under `pointer`;
  // `scale` device pixels per point. "busy" while another capture is up.
  Result<OverlayEffects> start(std::vector<OverlayMonitor> monitors, std::vector<Rect> windows, Point pointer,
                               double scale);
  // Ends the capture, whatever its phase, answering `error`; nothing when idle.
  OverlayEffects fail(Error error);

  // Pointer events, delivered to the overlay window of `monitor`, at
  // `global`. A drag belongs to the monitor where it began.
  OverlayEffects pointer_moved(int monitor, Point global);
  OverlayEffects pressed(int monitor, Point global);
  OverlayEffects released(int monitor, Point global);
  OverlayEffects scrolled(bool vertical);
  OverlayEffects key(OverlayKey key);
  OverlayEffects choose_mode(CaptureMode mode);
  // A toolbar button: "cancel", "scroll", "copy_image" or an entry.
  OverlayEffects toolbar_action(std::string_view id);
  void mode_bar_moved(int monitor, Rect frame);
  OverlayEffects monitors_changed();
  OverlayEffects timer_fired(OverlayTimer timer);
  // The picture of the Capture effect, encoded as PNG, or why not.
  OverlayEffects picture_ready(Result<std::string> png);

  Phase phase() const { return phase_; }
  CaptureMode mode() const { return mode_; }
  const std::vector<MonitorView>& monitors() const { return monitors_; }
  // No selection is fixed yet: the window under the pointer is proposed.
  bool follows_pointer() const { return follows_; }
  bool dragging() const { return drag_ != DragKind::none; }
  bool rgb() const { return rgb_; }
  // Whether `monitor` shows the magnifier under its pointer.
  bool magnifier_on(int monitor) const;
  // Whether a fixed selection offers the action toolbar.
  bool toolbar_offered() const;
  double scale() const { return scale_; }

 private:
  void follow(Point global, OverlayEffects& out);
  void refresh(OverlayEffects& out);
  void settle_with(OverlayEffects& out);
  void capture(std::string entry, OverlayEffects& out);
  void tell_unavailable(OverlayEffects& out);
  void finish(Result<PickedRegion> result, OverlayEffects& out);
  std::optional<int> selected_monitor() const;
  Point to_view(int monitor, Point global) const;

  Phase phase_ = Phase::idle;
  std::vector<MonitorView> monitors_;
  std::vector<Rect> windows_;
  double scale_ = 1;
  CaptureMode mode_ = CaptureMode::select;
  bool follows_ = true;
  bool rgb_ = false;
  DragKind drag_ = DragKind::none;
  int dragged_ = -1;        // the monitor where the drag began
  Point start_;             // view of `dragged_`
  Rect initial_;            // the selection as the drag began
  int edges_ = 0;
  bool candidate_click_ = false;
  // The region being captured, while its picture is on its way.
  struct Taken {
    std::string entry;
    Rect region, work_area;
  };
  std::optional<Taken> taken_;
};

}  // namespace quilo
