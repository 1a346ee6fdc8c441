/*
 * Keeps the state of a window's controls and passes both its changes and its events on. Program
 * code changes a control by name, the state is stored first, and the observers are then told
 * within the same call. Events go the other way: a front end reports one, it is checked against
 * the state at that moment, and it is queued with copies of its arguments. One loop runs the
 * queue, so a handler can change the form or raise further events without being entered again.
 * Closing stops the queue, and the events still waiting are discarded.
 */
#include "shared/toolkit/form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "shared/toolkit/paths.h"

namespace lyrd {

const char* controlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return "label";
    case ControlKind::Button: return "button";
    case ControlKind::TextBox: return "text box";
    case ControlKind::MultiLineTextBox: return "multi-line text box";
    case ControlKind::ListBox: return "list box";
    case ControlKind::OptionButton: return "option button";
    case ControlKind::CheckBox: return "check box";
    case ControlKind::Frame: return "frame";
    case ControlKind::FileListBox: return "file list box";
    case ControlKind::Picture: return "picture";
    case ControlKind::Timer: return "timer";
  }
  // Reached only by a value outside the enumerators; with no default case above, compilers can
  // warn when a new kind lacks a name.
  return "control";
}

// For example, a width of 10 pixels is stored as 150 twips.
TwipRect pixelRect(int left, int top, int width, int height) {
  return {left * kTwipsPerPixel, top * kTwipsPerPixel, width * kTwipsPerPixel, height * kTwipsPerPixel};
}

// Fields without a parameter keep their ControlSpec defaults, such as unchecked and timer off. The
// three strings must not be null, since each becomes a std::string.
ControlSpec controlSpec(const char* name, ControlKind kind, const char* caption, TwipRect geometry, bool visible,
                        FontSpec font, const char* container) {
  ControlSpec c;
  c.name = name;
  c.kind = kind;
  c.caption = caption;
  c.font = std::move(font);
  c.visible = visible;
  c.container = container;
  c.geometry = geometry;
  return c;
}

// Copies each declared start value into the runtime state; no observer exists yet, so nothing is
// announced. The set of controls is fixed from here on, which keeps the stored indexes and
// references to controls valid.
Form::Form(FormSpec decl) : decl_(std::move(decl)) {
  controls_.reserve(decl_.controls.size());
  for (const ControlSpec& s : decl_.controls) {
    Control c;
    c.decl = s;
    c.text = s.caption;
    c.visible = s.visible;
    c.checked = s.checked;
    c.textColour = s.textColour;
    c.font = s.font;
    c.timerInterval = s.timerInterval;
    c.timerEnabled = s.timerEnabled;
    // The size before the push is the index the control is about to get, so this must come first.
    // For a repeated name the first control stays the one found.
    byName_.emplace(s.name, controls_.size());
    controls_.push_back(std::move(c));
  }
}

bool Form::has(std::string_view name) const { return byName_.find(name) != byName_.end(); }

std::size_t Form::index(std::string_view name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) {
    // The name is a view that need not end in a null character, so its length is passed as the
    // precision.
    std::fprintf(stderr, "internal error: window %s has no control %.*s\n", decl_.name.c_str(),
                 static_cast<int>(name.size()), name.data());
    std::abort();
  }
  return it->second;
}

Control& Form::control(std::string_view name) { return controls_[index(name)]; }
const Control& Form::control(std::string_view name) const { return controls_[index(name)]; }

// Observers are called directly, in the order they were added. They must not add or remove
// observers from inside the call, as the loop walks the list itself.
void Form::notify(const Control& c, Change what, const std::string& detail) {
  for (FormObserver* o : observers_) o->changed(c, what, detail);
}

void Form::setVisible(std::string_view name, bool visible) {
  Control& c = control(name);
  if (c.visible == visible) return;
  c.visible = visible;
  notify(c, Change::Visible);
}

// Climbs from the control through its containers until one is hidden or the window is reached. The
// limit of 16 levels ends the climb if frames name each other in a circle. A container must name
// an existing control, or the lookup aborts.
bool Form::isShown(std::string_view name) const {
  const Control* c = &control(name);
  for (int depth = 0; depth < 16; ++depth) {
    if (!c->visible) return false;
    if (c->decl.container.empty()) return true;
    c = &control(c->decl.container);
  }
  return true;
}

void Form::setText(std::string_view name, std::string_view text) {
  Control& c = control(name);
  // An unchanged text also keeps its selection and tells nobody.
  if (c.text == text) return;
  c.text = std::string(text);
  c.selectionStart = c.selectionLength = 0;
  notify(c, Change::Text, c.text);
}

// Both values are clamped to the text: with 5 bytes, start 3 and length 10 select 2 bytes, and
// start 9 selects nothing at the end. The start must be clamped first, or the subtraction could
// wrap round.
void Form::selectText(std::string_view name, std::size_t start, std::size_t length) {
  Control& c = control(name);
  start = std::min(start, c.text.size());
  length = std::min(length, c.text.size() - start);
  c.selectionStart = start;
  c.selectionLength = length;
  notify(c, Change::Selection);
}

const std::string& Form::text(std::string_view name) const { return control(name).text; }

void Form::listClear(std::string_view name) {
  Control& c = control(name);
  c.items.clear();
  notify(c, Change::ListCleared);
}

void Form::listAdd(std::string_view name, std::string_view item) {
  Control& c = control(name);
  // The observers' copy is the only trace of the line here, so listItems() and itemClick() will
  // not find it. Other kinds of control still keep their items.
  if (!keepListItems_ && c.decl.kind == ControlKind::ListBox) {
    notify(c, Change::ListAdded, std::string(item));
    return;
  }
  c.items.emplace_back(item);
  notify(c, Change::ListAdded, c.items.back());
}

const std::vector<std::string>& Form::listItems(std::string_view name) const { return control(name).items; }

void Form::setChecked(std::string_view name, bool checked) {
  Control& c = control(name);
  // The other options of the same container are cleared before this one is set, so observers see
  // the old choice go before the new one comes. Options with an empty container form one group.
  // Unchecking an option touches no other and can leave the group without a choice.
  if (c.decl.kind == ControlKind::OptionButton && checked) {
    for (Control& other : controls_) {
      if (&other != &c && other.decl.kind == ControlKind::OptionButton &&
          other.decl.container == c.decl.container && other.checked) {
        other.checked = false;
        notify(other, Change::Checked);
      }
    }
  }
  if (c.checked == checked) return;
  c.checked = checked;
  notify(c, Change::Checked);
}

bool Form::isChecked(std::string_view name) const { return control(name).checked; }

void Form::setEnabled(std::string_view name, bool enabled) {
  Control& c = control(name);
  if (c.enabled == enabled) return;
  c.enabled = enabled;
  notify(c, Change::Enabled);
}

void Form::setFocus(std::string_view name) {
  Control& c = control(name);
  focus_ = c.decl.name;
  notify(c, Change::Focus);
}

void Form::setTextColour(std::string_view name, int colour) {
  Control& c = control(name);
  c.textColour = colour;
  notify(c, Change::Colour);
}

void Form::setFont(std::string_view name, const FontSpec& font) {
  Control& c = control(name);
  c.font = font;
  notify(c, Change::Font);
}

// The refresh reads the stored folder and sends the one notification for both steps.
void Form::setFolder(std::string_view name, std::string_view folder) {
  Control& c = control(name);
  c.folder = std::string(folder);
  refreshFolder(name);
}

void Form::refreshFolder(std::string_view name) {
  Control& c = control(name);
  c.items = listedFiles(c.folder);
  notify(c, Change::Folder);
}

// Only stores and announces the setting; no clock runs here, and the ticks themselves arrive
// through tick().
void Form::setTimer(std::string_view name, int intervalMs, bool enabled) {
  Control& c = control(name);
  c.timerInterval = intervalMs;
  c.timerEnabled = enabled;
  notify(c, Change::Timer);
}

DisplayList& Form::picture(std::string_view name) { return control(name).picture; }

void Form::pictureChanged(std::string_view name) { notify(control(name), Change::Picture); }

void Form::onClick(std::string_view name, std::function<void()> handler) {
  // Called only for its check: a misspelt name aborts at registration instead of leaving a handler
  // that never runs. A second handler for the same name replaces the first.
  index(name);
  clickHandlers_[std::string(name)] = std::move(handler);
}

void Form::onItemClick(std::string_view name, std::function<void(const std::string&)> handler) {
  index(name);
  itemHandlers_[std::string(name)] = std::move(handler);
}

void Form::onTick(std::string_view name, std::function<void()> handler) {
  index(name);
  tickHandlers_[std::string(name)] = std::move(handler);
}

void Form::onDrag(std::string_view name, std::function<void(int, int)> handler) {
  index(name);
  dragHandlers_[std::string(name)] = std::move(handler);
}

void Form::onWheel(std::string_view name, std::function<void(int)> handler) {
  index(name);
  wheelHandlers_[std::string(name)] = std::move(handler);
}

void Form::onPoint(std::string_view name, std::function<void(int, int, bool)> handler) {
  index(name);
  pointHandlers_[std::string(name)] = std::move(handler);
}

// The outermost call runs the queue until it is empty; a call made from inside a handler only adds
// to it and returns. If a click handler raises events A and B, the handler finishes first, then A
// runs, then B.
void Form::dispatch(std::function<void()> event) {
  pending_.push_back(std::move(event));
  if (busy_) return;  // runs when the current event has finished
  busy_ = true;
  while (!pending_.empty() && !closed_) {
    // Taken out of the queue before it runs, because the event may itself append to the queue.
    auto next = std::move(pending_.front());
    pending_.pop_front();
    next();
  }
  // After a close, events may still be waiting; they are dropped, not kept.
  pending_.clear();
  busy_ = false;
}

void Form::open() {
  if (onOpen_) dispatch(onOpen_);
}

// True means the click was accepted, not that a handler exists or has already run. Visibility and
// enabling are tested on arrival and not again when a queued click runs.
bool Form::click(std::string_view name) {
  if (closed_ || !has(name) || !isShown(name)) return false;
  Control& c = control(name);
  if (!c.enabled) return false;
  std::string key = c.decl.name;
  dispatch([this, key] {
    Control& ctl = control(key);
    // The state changes before the handler runs, so the handler reads the new value. A check box
    // is toggled from its value at that time, so two queued clicks cancel out.
    if (ctl.decl.kind == ControlKind::OptionButton) setChecked(key, true);
    if (ctl.decl.kind == ControlKind::CheckBox) setChecked(key, !ctl.checked);
    auto it = clickHandlers_.find(key);
    if (it != clickHandlers_.end() && it->second) it->second();
  });
  return true;
}

bool Form::itemClick(std::string_view name, std::string_view item) {
  if (closed_ || !has(name) || !isShown(name)) return false;
  Control& c = control(name);
  if (std::find(c.items.begin(), c.items.end(), item) == c.items.end()) return false;
  std::string key = c.decl.name;
  // The copy outlives the caller's view and stays valid even if the list is refilled before the
  // event runs.
  std::string text(item);
  dispatch([this, key, text] {
    auto it = itemHandlers_.find(key);
    if (it != itemHandlers_.end() && it->second) it->second(text);
  });
  return true;
}

bool Form::tick(std::string_view name) {
  if (closed_ || !has(name)) return false;
  // Ticks therefore never pile up behind a slow handler, and an accepted tick has already run when
  // this returns.
  if (busy_) return false;  // a tick that falls due inside another event is dropped
  std::string key(name);
  dispatch([this, key] {
    auto it = tickHandlers_.find(key);
    if (it != tickHandlers_.end() && it->second) it->second();
  });
  return true;
}

bool Form::drag(std::string_view name, int dx, int dy) {
  if (closed_ || !has(name) || !isShown(name)) return false;
  std::string key = control(name).decl.name;
  // Tested here for the return value and looked up again when the event runs, since a handler may
  // be replaced while the event waits.
  if (dragHandlers_.find(key) == dragHandlers_.end()) return false;
  dispatch([this, key, dx, dy] {
    auto it = dragHandlers_.find(key);
    if (it != dragHandlers_.end() && it->second) it->second(dx, dy);
  });
  return true;
}

// Turns are not merged: two waiting turns of 1 and 2 steps call the handler twice.
bool Form::wheel(std::string_view name, int steps) {
  if (closed_ || !has(name) || !isShown(name)) return false;
  std::string key = control(name).decl.name;
  if (wheelHandlers_.find(key) == wheelHandlers_.end()) return false;
  dispatch([this, key, steps] {
    auto it = wheelHandlers_.find(key);
    if (it != wheelHandlers_.end() && it->second) it->second(steps);
  });
  return true;
}

// The pixel is passed on as given, without a test against the size of the picture.
bool Form::point(std::string_view name, int x, int y, bool extend) {
  if (closed_ || !has(name) || !isShown(name)) return false;
  std::string key = control(name).decl.name;
  if (pointHandlers_.find(key) == pointHandlers_.end()) return false;
  dispatch([this, key, x, y, extend] {
    auto it = pointHandlers_.find(key);
    if (it != pointHandlers_.end() && it->second) it->second(x, y, extend);
  });
  return true;
}

void Form::close() {
  if (closed_) return;
  // Set before the observers are told, so a close() made from formClosed() returns at once. An
  // event that closes the form still runs to its own end.
  closed_ = true;
  for (FormObserver* o : observers_) o->formClosed();
}

// Removes every entry of this pointer, and an unknown one changes nothing. Observers are not
// owned, so each must be removed before it is destroyed if the form lives on.
void Form::removeObserver(FormObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace lyrd
