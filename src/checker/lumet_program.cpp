#include "checker/lumet_program.h"

#include "checker/lumet_window.h"

namespace lyrd {

LumetProgram::LumetProgram(Platform& platform) : form_(lumetWindowSpec()), platform_(platform) {
  form_.onOpen([this] { startUp(); });
  form_.onClick("Command11", [this] { onStart(); });
  form_.onClick("Command1", [this] { onExit(); });
}

void LumetProgram::startUp() {
  form_.hide("List1");
  form_.hide("Label15");
  PromptRequest p;
  p.message = std::string("データファイルやプログラムを入れた") + "\r\n" + "\r\n" + "フォルダーの名前をいれてください";
  p.defaultAnswer = "D:\\LYRD";
  p.leftTwips = 3000;
  p.topTwips = 4000;
  DataFolder = platform_.prompt(p);
  form_.show("Command1");
  form_.show("Text1");
  form_.setText("Text1", std::string("Define Output Mode, if wished,") + "\r\n" + " and Press 'START' Button");
  workingFolder = DataFolder + "\\" + "Working";
  form_.setFolder("File1", workingFolder);
}

void LumetProgram::onStart() {
  form_.hide("Frame1");
  form_.hide("Frame2");
  form_.setText("Text1", "");
  form_.hide("Text1");
  form_.setText("Text5", "");
  form_.hide("Text5");
  form_.hide("Command11");
  form_.show("List1");
  form_.listAdd("List1", "LUMET9 Version 9.4 (2010.04.08)");
  for (const char* c : {"List2", "Label15", "Label11", "Label8", "File1"}) form_.show(c);
  form_.hide("Label6");
  form_.show("Text1");
  form_.setText("Text1", "Click one entry from File 1");
}

void LumetProgram::onExit() {
  files_.closeAll();
  form_.close();
}

}  // namespace lyrd
