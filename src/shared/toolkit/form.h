// The form model: one program window with its controls by name and kind.
//
// Program logic works only on this model; the Qt front end mirrors it into
// widgets and the session runner prints what changes. Events (window opening,
// clicks, item clicks, timer ticks, drags and wheel turns on a picture) run
// one at a time, each to its end: an event that arrives while another runs
// waits until it has finished, and a timer tick that falls due meanwhile is
// dropped.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shared/toolkit/drawing.h"

namespace lyrd {

enum class ControlKind {
  Label,
  Button,
  TextBox,
  MultiLineTextBox,
  ListBox,
  OptionButton,
  CheckBox,
  Frame,
  FileListBox,
  Picture,
  Timer,
};
const char* controlKindName(ControlKind kind);

struct FontSpec {
  std::string family = "MS PGothic";
  double points = 9.75;
  bool bold = false;
};

// Position and size in twips (15 twips a pixel), relative to the window's
// client area (not to the frame that holds the control).
struct TwipRect {
  int left = 0, top = 0, width = 0, height = 0;
};

inline constexpr int kTwipsPerPixel = 15;

struct ControlSpec {
  std::string name;
  ControlKind kind = ControlKind::Label;
  std::string caption;    // caption of labels, buttons, frames, options; text of text boxes
  FontSpec font;
  bool visible = true;    // at start
  std::string container;  // the frame that holds it, "" for the window itself
  TwipRect geometry;
  int textColour = 0;     // palette index
  int backColour = -1;    // palette index, -1 for the toolkit's default
  bool checked = false;   // option buttons, check boxes
  int timerInterval = 0;  // timers, in milliseconds
  bool timerEnabled = false;
  bool followsNewest = false;  // list boxes: each line added is scrolled into view
  // Multi-line boxes that show a whole document: read-only, scrolled rather
  // than shrunk to fit, lines not wrapped.
  bool document = false;
  // A key that clicks the button while it is shown ("Ctrl+F"); "" for none.
  std::string shortcut;
};

// Geometry written in pixels, stored in twips.
TwipRect pixelRect(int left, int top, int width, int height);

// A control declared with the fields windows set most often.
ControlSpec controlSpec(const char* name, ControlKind kind, const char* caption, TwipRect geometry, bool visible,
                        FontSpec font, const char* container = "");

struct FormSpec {
  std::string name;
  std::string caption;
  int leftTwips = 0, topTwips = 0, widthTwips = 0, heightTwips = 0;
  FontSpec defaultFont;
  std::vector<ControlSpec> controls;
};

// Runtime state of one control.
struct Control {
  ControlSpec decl;
  std::string text;  // caption or text
  std::vector<std::string> items;  // list boxes and file lists
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  int textColour = 0;
  FontSpec font;
  std::string folder;  // file list: the folder it lists (Windows-style)
  // Text boxes: the selected part of the text, in bytes (none when the length is 0).
  std::size_t selectionStart = 0, selectionLength = 0;
  int timerInterval = 0;
  bool timerEnabled = false;
  DisplayList picture;
};

enum class Change {
  Visible, Text, ListCleared, ListAdded, Checked, Enabled, Focus, Font, Colour, Folder, Picture, Timer, FormClosed,
  Selection
};

// Told of every change of the model (front ends repaint, the runner prints).
class FormObserver {
 public:
  virtual ~FormObserver() = default;
  // For ListAdded, `detail` is the added item; for Text, the new text.
  virtual void changed(const Control& control, Change what, const std::string& detail) = 0;
  virtual void formClosed() {}
};

class Form {
 public:
  explicit Form(FormSpec decl);

  const FormSpec& decl() const { return decl_; }
  bool has(std::string_view name) const;
  // The control by name; an unknown name is a programming error and aborts
  // with a message naming it (front ends check has() for outside input).
  Control& control(std::string_view name);
  const Control& control(std::string_view name) const;
  const std::vector<Control>& controls() const { return controls_; }

  // Visibility. A control shows only when it and every frame holding it are visible.
  void show(std::string_view name) { setVisible(name, true); }
  void hide(std::string_view name) { setVisible(name, false); }
  void setVisible(std::string_view name, bool visible);
  bool isShown(std::string_view name) const;

  // Texts and captions.
  void setText(std::string_view name, std::string_view text);
  const std::string& text(std::string_view name) const;
  // Selects part of a text box's text (front ends scroll it into view); a
  // new text drops the selection.
  void selectText(std::string_view name, std::size_t start, std::size_t length);

  // List boxes.
  void listClear(std::string_view name);
  void listAdd(std::string_view name, std::string_view item);
  const std::vector<std::string>& listItems(std::string_view name) const;
  // Without kept items, list boxes tell their observers of each added line
  // and keep none: a batch run that only prints them stays flat in memory
  // however many lines it adds (a program that reads its lists back keeps them).
  void keepListItems(bool keep) { keepListItems_ = keep; }

  // Option buttons (exclusive within their frame) and check boxes.
  void setChecked(std::string_view name, bool checked);
  bool isChecked(std::string_view name) const;
  void setEnabled(std::string_view name, bool enabled);
  void setFocus(std::string_view name);
  const std::string& focus() const { return focus_; }
  void setTextColour(std::string_view name, int colour);
  void setFont(std::string_view name, const FontSpec& font);

  // File list: lists the files of a folder (Windows-style path), sorted by
  // name; hidden files (names beginning with ".") are not listed.
  void setFolder(std::string_view name, std::string_view folder);
  void refreshFolder(std::string_view name);

  // Timers.
  void setTimer(std::string_view name, int intervalMs, bool enabled);

  // The drawing surface of a Picture control. Call pictureChanged() after
  // drawing so that front ends repaint.
  DisplayList& picture(std::string_view name);
  void pictureChanged(std::string_view name);

  // Event handlers, set by the program.
  void onOpen(std::function<void()> handler) { onOpen_ = std::move(handler); }
  void onClick(std::string_view name, std::function<void()> handler);
  void onItemClick(std::string_view name, std::function<void(const std::string&)> handler);
  void onTick(std::string_view name, std::function<void()> handler);
  // Pointer gestures on a drawing surface: a drag by (dx, dy) pixels with the
  // main button held, and a turn of the wheel by whole steps (away from the
  // user positive).
  void onDrag(std::string_view name, std::function<void(int dx, int dy)> handler);
  void onWheel(std::string_view name, std::function<void(int steps)> handler);
  // A click on a drawing surface at a pixel (x to the right, y downwards),
  // `extend` when the modifier key that adds to a selection (Shift) was held.
  void onPoint(std::string_view name, std::function<void(int x, int y, bool extend)> handler);

  // Events from a front end. A click on a hidden or disabled control does
  // nothing and returns false; so does an item click with no such item.
  void open();
  bool click(std::string_view name);
  bool itemClick(std::string_view name, std::string_view item);
  bool tick(std::string_view name);
  // A drag or a wheel turn on a shown control; false when it is hidden or
  // has no handler for it.
  bool drag(std::string_view name, int dx, int dy);
  bool wheel(std::string_view name, int steps);
  bool point(std::string_view name, int x, int y, bool extend);

  // Ending the program: the program closes its files, then this tells the
  // front end to close the window.
  void close();
  bool closed() const { return closed_; }

  void addObserver(FormObserver* observer) { observers_.push_back(observer); }
  void removeObserver(FormObserver* observer);

 private:
  void notify(const Control& c, Change what, const std::string& detail = {});
  void dispatch(std::function<void()> event);
  std::size_t index(std::string_view name) const;

  FormSpec decl_;
  bool keepListItems_ = true;
  std::vector<Control> controls_;
  std::map<std::string, std::size_t, std::less<>> byName_;
  std::map<std::string, std::function<void()>, std::less<>> clickHandlers_;
  std::map<std::string, std::function<void(const std::string&)>, std::less<>> itemHandlers_;
  std::map<std::string, std::function<void()>, std::less<>> tickHandlers_;
  std::map<std::string, std::function<void(int, int)>, std::less<>> dragHandlers_;
  std::map<std::string, std::function<void(int)>, std::less<>> wheelHandlers_;
  std::map<std::string, std::function<void(int, int, bool)>, std::less<>> pointHandlers_;
  std::function<void()> onOpen_;
  std::vector<FormObserver*> observers_;
  std::deque<std::function<void()>> pending_;
  std::string focus_;
  bool busy_ = false;
  bool closed_ = false;
};

}  // namespace lyrd
