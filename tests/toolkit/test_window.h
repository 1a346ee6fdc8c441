// A small window for the toolkit tests: a frame with two option buttons and a
// button, a check box, text boxes, a list, a picture, a timer and buttons
// whose handlers prompt, draw and end the program.
#pragma once
#include <memory>
#include <string>

#include "shared/toolkit/form.h"
#include "shared/toolkit/program.h"

namespace lyrd::testwin {

// Describes the window as data; the behaviour is attached by the program class below. The scripts
// in the tests address controls by these names, so renaming one breaks them.
inline FormSpec testWindowSpec() {
  FormSpec f;
  f.name = "TESTWIN";
  f.caption = "Test";
  f.widthTwips = 6000;
  f.heightTwips = 4500;
  // Appends one control. An empty container means that it lies directly on the window; a name puts
  // it inside that frame, which decides both its option group and whether hiding the frame hides
  // it.
  auto add = [&](const char* name, ControlKind kind, const char* caption, bool visible = true,
                 const char* container = "") {
    ControlSpec c;
    c.name = name;
    c.kind = kind;
    c.caption = caption;
    c.visible = visible;
    c.container = container;
    // The controls share one rectangle and so overlap, which does not matter here because the
    // tests address them by name and not by position.
    c.geometry = {0, 0, 3000, 1500};
    f.controls.push_back(c);
  };
  add("Frame1", ControlKind::Frame, "Options");
  add("optA", ControlKind::OptionButton, "A", true, "Frame1");
  add("optB", ControlKind::OptionButton, "B", true, "Frame1");
  add("Command9", ControlKind::Button, "In frame", true, "Frame1");
  // Outside the frame, so that it forms a group apart from optA and optB.
  add("optC", ControlKind::OptionButton, "C");
  add("Check1", ControlKind::CheckBox, "Check");
  add("Command1", ControlKind::Button, "Ask");
  add("Command2", ControlKind::Button, "Hidden", false);
  add("Command3", ControlKind::Button, "Draw");
  add("Command4", ControlKind::Button, "Exit");
  add("Command5", ControlKind::Button, "Hide frame");
  add("Command6", ControlKind::Button, "Nested");
  add("Text1", ControlKind::MultiLineTextBox, "");
  add("Label1", ControlKind::Label, "Label");
  add("List1", ControlKind::ListBox, "");
  add("Picture1", ControlKind::Picture, "");
  add("Timer1", ControlKind::Timer, "");
  // Index 0 is Frame1, because it is added first.
  f.controls[0].checked = false;
  return f;
}

// Connects the form to handlers that write what they did into List1 or Text1, where the transcript
// shows it.
class TestProgram : public Program {
 public:
  // The handlers capture this, so the object must stay at one address for as long as the form can
  // raise events; the factory below creates it on the heap.
  explicit TestProgram(Platform& platform) : form_(testWindowSpec()), platform_(platform) {
    form_.onOpen([this] { form_.listAdd("List1", "opened"); });
    form_.onClick("Command1", [this] {
      PromptRequest p;
      p.message = "Line one\r\nLine two";
      p.title = "Question";
      p.defaultAnswer = "yes";
      std::string a = platform_.prompt(p);
      // Written with a carriage return and line feed, which the transcript shows as a single \n.
      form_.setText("Text1", "got\r\n" + a);
      form_.listAdd("List1", "answer=[" + a + "] clip=[" + platform_.clipboardText() + "] " + platform_.dateText() +
                                 " " + platform_.timeText());
    });
    form_.onClick("Command3", [this] {
      DisplayList& d = form_.picture("Picture1");
      // Starting from an empty list keeps a second click from drawing the same figure on top of
      // the first.
      d.clear();
      d.line(10, 10, 190, 10, 4);
      d.setFillColour(14);
      d.circle(100, 50, 20, 1);
      d.setTextPosition(5, 70);
      d.print("Fe1");
      // Announced after the last drawing call, when the list is complete.
      form_.pictureChanged("Picture1");
    });
    form_.onClick("Command4", [this] { form_.close(); });
    form_.onClick("Command5", [this] { form_.hide("Frame1"); });
    form_.onClick("Command6", [this] {
      // A click that arrives during an event runs after it, never inside it.
      form_.listAdd("List1", "nested start");
      form_.click("Command5");
      // Unlike the click above, a tick that arrives during an event is dropped, so "tick" appears
      // in the list only for a tick from outside.
      form_.tick("Timer1");
      form_.listAdd("List1", "nested end");
    });
    // optB and optC have no handler: their checked state is kept by the form itself.
    form_.onClick("optA", [this] { form_.listAdd("List1", "optA clicked"); });
    form_.onItemClick("List1", [this](const std::string& item) { form_.setText("Text1", "picked " + item); });
    form_.onTick("Timer1", [this] { form_.listAdd("List1", "tick"); });
  }
  Form& form() override { return form_; }

 private:
  Form form_;
  // Held by reference, so the platform must outlive the program.
  Platform& platform_;
};

// The runner calls this with its own platform, so prompts, clipboard and clock come from the
// script and not from the machine.
inline ProgramFactory testProgramFactory() {
  return [](Platform& p) { return std::make_unique<TestProgram>(p); };
}

}  // namespace lyrd::testwin
