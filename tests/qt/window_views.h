// The controls that show at the same time in each view of the two windows,
// as the programs show and hide them. Used to check that nothing in a view
// overlaps and to render each view.
#pragma once
#include <string>
#include <vector>

namespace lyrd::testviews {

// Plain tables of which controls are visible together, one function for each window, built afresh
// and returned by value on each call. Each view carries its complete list rather than a change
// from the view before, so a control that stays visible has to be named again in every view where
// it shows. The name is a bare pointer that the struct does not own; the string literals used here
// outlive any copy of a view.
struct View {
  const char* name;
  std::vector<std::string> controls;
};

// Going from startup to after_start, Label4, Label5 and Text1 give way to Label7, List3 and Text4.
// Controls missing from a list count as hidden there, so two that never share a view may occupy
// the same place.
inline std::vector<View> kavroViews() {
  return {
      {"startup",
       {"Label1", "Label2", "Label3", "Label4", "Label5", "Text1", "Text2", "Text3", "List1", "Label6", "List2",
        "Command1", "Command4"}},
      {"after_start",
       {"Label1", "Label2", "Label3", "List1", "Label6", "List2", "Label7", "List3", "Text2", "Text3", "Text4",
        "Command1", "Command4"}},
      {"questions",
       {"Label1", "Label2", "Label3", "Text1", "Command5", "Command6", "Command7", "Label6", "List2", "Label7",
        "List3", "Text2", "Command2", "Command3"}},
      {"enter_again",
       {"Label1", "Label2", "Label3", "Text1", "Command5", "Command6", "Command7", "Text2", "Command1", "Command2",
        "Command3", "Command4"}},
  };
}

// Label1 to Label3, Command1, txtBondSearch and Text1 stand in all four lists, so a change to one
// of them touches every view.
inline std::vector<View> lumetViews() {
  return {
      {"start",
       {"Label1", "Label2", "Label3", "Label6", "Command11", "Command1", "Frame1", "Label5", "optNoOutput",
        "optMinimum", "optStandard", "optMaximum", "txtBondSearch", "Text1"}},
      {"run",
       {"Label1", "Label2", "Label3", "Command1", "txtBondSearch", "List1", "List2", "Label15", "Label11", "Label8",
        "File1", "Text1", "Text2", "Text3", "Text4", "Text7", "Command9"}},
      {"figure",
       {"Label1",    "Label2",   "Label3",    "Command1",  "Command9",  "txtBondSearch", "Label20", "Picture1",
        "Frame3",    "Command2", "Command3",  "Command4",  "Command5",  "Command6",      "Command7", "Command8",
        "Command10", "Check2",   "Check1",    "Command13", "Command14", "List4",         "Label9",  "Command12",
        "Text1",     "Text2",    "Text3",     "Text4",     "Text5",     "Text6",         "Text7",   "List2",
        "Command15", "Check3",   "Check4",    "Command16", "Command17"}},
      {"report",
       {"Label1", "Label2", "Label3", "Command1", "txtBondSearch", "Text8", "Command18", "Command15", "List2",
        "Label15", "Text1", "Text3", "Text4", "Text7"}},
  };
}

}  // namespace lyrd::testviews
