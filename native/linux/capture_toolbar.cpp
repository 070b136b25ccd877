// SPDX-License-Identifier: MIT
#include "capture_toolbar.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bar_widgets.h"
#include "drag_grip.h"

namespace quilo::native {
namespace {

constexpr const char* kToolbarClass = "quilo-capture-toolbar";
constexpr const char* kHintClass = "quilo-capture-hint";

// A white card with a soft shadow falling 2 below; borderless icon buttons
// that fade while pressed and when disabled; a dark rounded hint.
constexpr const char* kStyle = R"(
.quilo-capture-toolbar { background-color: #FFFFFF; border-radius: 8px; box-shadow: 0 2px 8px rgba(0, 0, 0, 0.16); }
.quilo-capture-toolbar button { min-width: 0; min-height: 0; padding: 0; margin: 0; border: none; border-radius: 5px;
  background: none; box-shadow: none; outline-width: 0; -gtk-icon-effect: none; -gtk-icon-shadow: none; opacity: 1; }
.quilo-capture-toolbar button:active { opacity: 0.72; }
.quilo-capture-toolbar button:disabled { opacity: 0.45; }
.quilo-capture-toolbar separator { background-color: rgba(24, 26, 32, 0.16); min-width: 1px; min-height: 16px; margin: 0; }
.quilo-capture-hint { font-size: 12px; color: #FFFFFF; background-color: #181A20; border-radius: 5px; padding: 0; }
)";

void set_accessible_name(GtkWidget* widget, const std::string& name) {
  atk_object_set_name(gtk_widget_get_accessible(widget), name.c_str());
}

// The five pointer buttons as they appear in a crossing event's state.
constexpr guint kAnyButtonMask =
    GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK;

}  // namespace

// The signal handlers and the grip's callbacks hold a pointer to Parts, so it lives on the heap
// behind parts_ and never moves.
struct CaptureToolbar::Parts {
  std::function<void(std::string_view)> on_action;
  // Held by reference; the caller keeps the icons alive, as the constructor requires.
  const CaptureIcons& icons;
  GtkWidget* layer = nullptr;    // the full-window layer we hand out (one reference of ours)
  GtkWidget* toolbar = nullptr;  // event box: takes every press that lands on the toolbar
  GtkWidget* content = nullptr;  // holds the items at their layout frames
  GtkWidget* hint = nullptr;
  // show_for pairs these with layout.items by index, so their order must follow the layout's.
  std::vector<GtkWidget*> items;    // in layout order: grip, separators and buttons
  std::vector<GtkWidget*> buttons;  // one per toolbar action
  ToolbarLayout layout;
  Size view;
  Point origin;
  // Any real scale factor is at least 1, so the first draw_icons always draws.
  int icon_scale = 0;  // the scale the icons were drawn for; 0 before the first show

  void build();
  void draw_icons();
  void move_to(Point at);
  void show_hint(std::size_t action);
  std::size_t action_of(GtkWidget* button) const;

  static void on_button_clicked(GtkButton* button, Parts* self);
  static gboolean on_button_enter(GtkWidget* button, GdkEventCrossing* event, Parts* self);
  static gboolean on_button_leave(GtkWidget* button, GdkEventCrossing* event, Parts* self);
};

void CaptureToolbar::Parts::build() {
  add_bar_style(kStyle);
  BarFrame made = new_bar_frame(kToolbarClass, "截图选区操作");
  layer = made.layer;
  toolbar = made.bar;
  content = made.content;

  GtkWidget* grip = new_drag_grip({"拖动工具栏", false}, [this] { return origin; },
                                   [this](Point at) {
                                     // The hint would stay behind at the old place, so it goes as
                                     // soon as the toolbar moves.
                                     gtk_widget_hide(hint);
                                     move_to(at);
                                   });
  items.push_back(grip);

  auto actions = toolbar_actions();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const ToolbarAction& action = actions[i];
    // Separators go into items only, so a button's index in buttons is its action's index while
    // its index in items is larger.
    if (action.separator_before) items.push_back(gtk_separator_new(GTK_ORIENTATION_VERTICAL));
    GtkWidget* button = gtk_button_new();
    gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
    // Not focusable, so a click does not take the keyboard focus from the overlay.
    gtk_widget_set_can_focus(button, FALSE);
    gtk_widget_set_sensitive(button, !action.disabled);
    set_accessible_name(button, std::string(action.label));
    g_signal_connect(button, "clicked", G_CALLBACK(on_button_clicked), this);
    g_signal_connect(button, "enter-notify-event", G_CALLBACK(on_button_enter), this);
    g_signal_connect(button, "leave-notify-event", G_CALLBACK(on_button_leave), this);
    show_hand_over(button);
    items.push_back(button);
    buttons.push_back(button);
  }
  // Every item starts at 0,0; show_for sizes and places them once a layout exists.
  for (GtkWidget* item : items) gtk_fixed_put(GTK_FIXED(content), item, 0, 0);

  // Added last, so it lies above the toolbar; a label has no input window,
  // so it never takes the pointer.
  hint = gtk_label_new(nullptr);
  gtk_style_context_add_class(gtk_widget_get_style_context(hint), kHintClass);
  gtk_label_set_xalign(GTK_LABEL(hint), 0.5);
  gtk_label_set_yalign(GTK_LABEL(hint), 0.5);
  gtk_fixed_put(GTK_FIXED(layer), hint, 0, 0);

  // show_all makes every child visible; the toolbar and hint are hidden again, and no_show_all
  // keeps a later show_all on the window from revealing them, so only show_for and show_hint do.
  gtk_widget_show_all(layer);
  gtk_widget_hide(toolbar);
  gtk_widget_hide(hint);
  gtk_widget_set_no_show_all(toolbar, TRUE);
  gtk_widget_set_no_show_all(hint, TRUE);
}

std::size_t CaptureToolbar::Parts::action_of(GtkWidget* button) const {
  // Gives buttons.size() for a widget not in buttons; the handlers connected in build pass only
  // buttons from that list.
  return std::size_t(std::find(buttons.begin(), buttons.end(), button) - buttons.begin());
}

void CaptureToolbar::Parts::on_button_clicked(GtkButton* button, Parts* self) {
  gtk_widget_hide(self->hint);
  // The button's index in buttons is its action's index in toolbar_actions, since build added one
  // button per action in order.
  self->on_action(toolbar_actions()[self->action_of(GTK_WIDGET(button))].id);
}

gboolean CaptureToolbar::Parts::on_button_enter(GtkWidget* button, GdkEventCrossing* event, Parts* self) {
  // Not while a button is held: the pointer may be passing by during a drag.
  if ((event->state & kAnyButtonMask) == 0 && gtk_widget_get_visible(self->toolbar)) self->show_hint(self->action_of(button));
  // Returning FALSE lets the button's own crossing handling run too.
  return FALSE;
}

gboolean CaptureToolbar::Parts::on_button_leave(GtkWidget*, GdkEventCrossing*, Parts* self) {
  gtk_widget_hide(self->hint);
  return FALSE;
}

void CaptureToolbar::Parts::draw_icons() {
  int scale = gtk_widget_get_scale_factor(layer);
  // Icons are redrawn only when the scale factor changes, as when the window moves to a monitor of
  // another scale.
  if (scale == icon_scale) return;
  icon_scale = scale;
  auto actions = toolbar_actions();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    CairoSurfacePtr icon = icons.draw(actions[i], scale);
    // Without an icon the button shows its label as text.
    GtkWidget* image = icon ? gtk_image_new_from_surface(icon.get()) : gtk_label_new(actions[i].label.data());
    // Removing the old child drops the button's reference to it before the new one goes in.
    if (GtkWidget* old = gtk_bin_get_child(GTK_BIN(buttons[i]))) gtk_container_remove(GTK_CONTAINER(buttons[i]), old);
    gtk_container_add(GTK_CONTAINER(buttons[i]), image);
    gtk_widget_show(image);
  }
}

void CaptureToolbar::Parts::move_to(Point at) {
  // Dragged by its grip, the toolbar still stays whole on the screen.
  origin = {std::clamp(at.x, 0.0, std::max(0.0, view.width - layout.size.width)),
            std::clamp(at.y, 0.0, std::max(0.0, view.height - layout.size.height))};
  gtk_fixed_move(GTK_FIXED(layer), toolbar, int(std::lround(origin.x)), int(std::lround(origin.y)));
}

void CaptureToolbar::Parts::show_hint(std::size_t action) {
  gtk_label_set_text(GTK_LABEL(hint), toolbar_actions()[action].label.data());
  int text_width = 0, text_height = 0;
  // The text's size in pixels lets place_toolbar_hint size the hint around it.
  pango_layout_get_pixel_size(gtk_label_get_layout(GTK_LABEL(hint)), &text_width, &text_height);
  std::size_t item = 0;
  while (items[item] != buttons[action]) ++item;
  // Layout frames are relative to the toolbar; adding origin puts the button in the layer's
  // coordinates.
  Rect button = layout.items[item].frame;
  button.x += origin.x;
  button.y += origin.y;
  Rect toolbar_frame{origin.x, origin.y, layout.size.width, layout.size.height};
  Rect at = place_toolbar_hint(button, toolbar_frame, {double(text_width), double(text_height)}, view);
  gtk_widget_set_size_request(hint, int(at.width), int(at.height));
  gtk_fixed_move(GTK_FIXED(layer), hint, int(std::lround(at.x)), int(std::lround(at.y)));
  gtk_widget_show(hint);
}

CaptureToolbar::CaptureToolbar(std::function<void(std::string_view id)> on_action, const CaptureIcons& icons)
    : parts_(new Parts{.on_action = std::move(on_action), .icons = icons}) {
  parts_->build();
}

CaptureToolbar::~CaptureToolbar() {
  destroy_bar_frame(parts_->layer);
}

GtkWidget* CaptureToolbar::widget() { return parts_->layer; }

void CaptureToolbar::show_for(Rect selection, Size view) {
  Parts& p = *parts_;
  // Icons are drawn first, so a changed scale factor is caught on every show.
  p.draw_icons();
  p.view = view;
  p.layout = lay_out_toolbar(selection, view);
  for (std::size_t i = 0; i < p.items.size(); ++i) {
    const Rect& frame = p.layout.items[i].frame;
    gtk_widget_set_size_request(p.items[i], int(frame.width), int(frame.height));
    gtk_fixed_move(GTK_FIXED(p.content), p.items[i], int(frame.x), int(frame.y));
  }
  gtk_widget_set_size_request(p.content, int(p.layout.size.width), int(p.layout.size.height));
  // place_toolbar proposes a place; move_to still keeps the toolbar whole on the view.
  p.move_to(place_toolbar(selection, p.layout.size, view));
  // The old hint was placed for the old layout, so it is hidden until the pointer enters a button
  // again.
  gtk_widget_hide(p.hint);
  gtk_widget_show(p.toolbar);
}

void CaptureToolbar::hide() {
  gtk_widget_hide(parts_->toolbar);
  gtk_widget_hide(parts_->hint);
}

Rect CaptureToolbar::frame() const {
  // origin and layout are kept while hidden; only the reported frame is empty.
  if (!gtk_widget_get_visible(parts_->toolbar)) return {};
  return {parts_->origin.x, parts_->origin.y, parts_->layout.size.width, parts_->layout.size.height};
}

const ToolbarLayout& CaptureToolbar::layout() const { return parts_->layout; }

}  // namespace quilo::native
