// SPDX-License-Identifier: MIT
#include "capture_mode_bar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "bar_widgets.h"
#include "capture/overlay/overlay_placement.h"
#include "drag_grip.h"

namespace quilo::native {

namespace {

// A dark bar; borderless buttons with white titles, the chosen one white
// with a dark title; fading while pressed.
constexpr const char* kStyle = R"(
.quilo-mode-bar { background-color: rgba(19, 19, 19, 0.94); border-radius: 8px; }
.quilo-mode-button { min-width: 0; min-height: 0; padding: 0; margin: 0; border: none; border-radius: 5px;
  background: none; box-shadow: none; text-shadow: none; -gtk-icon-shadow: none; opacity: 1;
  color: #FFFFFF; font-size: 16px; font-weight: 500; }
.quilo-mode-button label { color: #FFFFFF; text-shadow: none; }
.quilo-mode-button:checked { background-color: #FFFFFF; }
.quilo-mode-button:checked label { color: #181A20; }
.quilo-mode-button:active { opacity: 0.72; }
.quilo-mode-notice { background-color: rgba(19, 19, 19, 0.94); border-radius: 6px; color: #FFFFFF;
  font-size: 14px; padding: 6px 10px; }
)";

// Long enough to read the notice twice.
constexpr guint notice_ms = 3000;

}  // namespace

// The signal handlers, the grip's callbacks and the notice timer all hold a pointer to Parts, so
// it lives on the heap behind parts_ and never moves.
struct CaptureModeBar::Parts {
  std::function<void(CaptureMode)> on_choose;
  GtkWidget* layer = nullptr;  // the full-window layer we hand out (one reference of ours)
  GtkWidget* bar = nullptr;    // event box: takes every press that lands on the bar
  GtkWidget* content = nullptr;
  // Indexed by mode_index, so each button is found from its mode without a search.
  std::array<GtkWidget*, capture_modes.size()> buttons{};  // in mode order
  GtkWidget* notice = nullptr;  // a line under the bar, shown for a moment
  guint notice_timer = 0;
  Size view;
  Rect frame;
  // set_mode activates a button through the toolkit, which fires "clicked"; this flag keeps that
  // from reaching on_choose.
  bool reporting = true;  // off while the bar is told the mode

  void build();
  void move_to(Point at);
  static void on_clicked(GtkToggleButton* button, Parts* self);
};

void CaptureModeBar::Parts::build() {
  add_bar_style(kStyle);
  BarFrame made = new_bar_frame("quilo-mode-bar", "奇洛截图方式");
  layer = made.layer;
  bar = made.bar;
  content = made.content;

  Rect grip_frame = mode_bar_grip_frame();
  // The grip reads the bar's top-left from frame and moves it through move_to, so a drag is
  // clamped like any other move.
  GtkWidget* grip = new_drag_grip({"移动模式栏", true}, [this] { return Point{frame.x, frame.y}; },
                                  [this](Point at) { move_to(at); });
  gtk_widget_set_size_request(grip, int(grip_frame.width), int(grip_frame.height));
  gtk_fixed_put(GTK_FIXED(content), grip, int(grip_frame.x), int(grip_frame.y));
  GSList* group = nullptr;
  for (CaptureMode mode : capture_modes) {
    GtkWidget* button = gtk_radio_button_new_with_label(group, capture_mode_title(mode).data());
    // Every button joins the group of those before it, so only one is active at a time; the group
    // list changes with each member, so it is fetched again after every button.
    group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(button));
    // A push button, not a round indicator beside a label.
    gtk_toggle_button_set_mode(GTK_TOGGLE_BUTTON(button), FALSE);
    gtk_style_context_add_class(gtk_widget_get_style_context(button), "quilo-mode-button");
    g_signal_connect(button, "clicked", G_CALLBACK(on_clicked), this);
    show_hand_over(button);
    gtk_fixed_put(GTK_FIXED(content), button, 0, 0);
    buttons[std::size_t(mode_index(mode))] = button;
  }
  notice = gtk_label_new(nullptr);
  gtk_style_context_add_class(gtk_widget_get_style_context(notice), "quilo-mode-notice");
  gtk_fixed_put(GTK_FIXED(layer), notice, 0, 0);
  // show_all makes every child visible, so the notice is hidden again right after, until
  // show_notice shows it.
  gtk_widget_show_all(layer);
  gtk_widget_hide(notice);
}

void CaptureModeBar::Parts::on_clicked(GtkToggleButton* button, Parts* self) {
  // Switching a radio group fires "clicked" on both the button turned off and the one turned on;
  // the active check keeps only the latter.
  if (!self->reporting || !gtk_toggle_button_get_active(button)) return;
  auto chosen = std::find(self->buttons.begin(), self->buttons.end(), GTK_WIDGET(button));
  // The button's position in buttons is taken as its index in capture_modes.
  self->on_choose(capture_modes[std::size_t(chosen - self->buttons.begin())]);
}

void CaptureModeBar::Parts::move_to(Point at) {
  // Dragged by its grip, the bar still stays whole on the monitor.
  frame.x = std::round(std::clamp(at.x, 0.0, std::max(0.0, view.width - frame.width)));
  frame.y = std::round(std::clamp(at.y, 0.0, std::max(0.0, view.height - frame.height)));
  gtk_fixed_move(GTK_FIXED(layer), bar, int(frame.x), int(frame.y));
  // The notice is as wide as the bar and sits 8 below it, so it follows every drag.
  gtk_widget_set_size_request(notice, int(frame.width), -1);
  gtk_fixed_move(GTK_FIXED(layer), notice, int(frame.x), int(frame.bottom() + 8));
}

CaptureModeBar::CaptureModeBar(std::function<void(CaptureMode mode)> on_choose)
    : parts_(new Parts{.on_choose = std::move(on_choose)}) {
  parts_->build();
}

CaptureModeBar::~CaptureModeBar() {
  // The pending timer holds a pointer to Parts, which is about to be freed, so it is removed
  // first.
  if (parts_->notice_timer) g_source_remove(parts_->notice_timer);
  destroy_bar_frame(parts_->layer);
}

GtkWidget* CaptureModeBar::widget() { return parts_->layer; }

void CaptureModeBar::place(Size view) {
  Parts& p = *parts_;
  p.view = view;
  // mode_bar_frame gives the default place, so a new place undoes any earlier drag.
  p.frame = mode_bar_frame(view);
  gtk_widget_set_size_request(p.content, int(p.frame.width), int(p.frame.height));
  for (std::size_t index = 0; index < p.buttons.size(); ++index) {
    Rect button = mode_button_frame(p.frame.width, int(index));
    gtk_widget_set_size_request(p.buttons[index], int(button.width), int(button.height));
    gtk_fixed_move(GTK_FIXED(p.content), p.buttons[index], int(button.x), int(button.y));
  }
  // Re-clamps to the new view and moves the notice with the bar.
  p.move_to({p.frame.x, p.frame.y});
}

void CaptureModeBar::set_mode(CaptureMode mode) {
  Parts& p = *parts_;
  p.reporting = false;
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(p.buttons[std::size_t(mode_index(mode))]), TRUE);
  p.reporting = true;
}

Rect CaptureModeBar::frame() const { return parts_->frame; }

void CaptureModeBar::show_notice(std::string_view text) {
  Parts& p = *parts_;
  gtk_label_set_text(GTK_LABEL(p.notice), std::string(text).c_str());
  gtk_widget_show(p.notice);
  // A new notice restarts the full 3 seconds instead of hiding at the old timer's end.
  if (p.notice_timer) g_source_remove(p.notice_timer);
  p.notice_timer = g_timeout_add(notice_ms, +[](gpointer data) -> gboolean {
    auto* parts = static_cast<Parts*>(data);
    // The id is cleared before the source ends, so the destructor does not remove a source that is
    // already gone.
    parts->notice_timer = 0;
    gtk_widget_hide(parts->notice);
    return G_SOURCE_REMOVE;
  }, &p);
}

std::string CaptureModeBar::notice() const {
  Parts& p = *parts_;
  return gtk_widget_get_visible(p.notice) ? gtk_label_get_text(GTK_LABEL(p.notice)) : "";
}

}  // namespace quilo::native
