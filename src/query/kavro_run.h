// What the extraction and the search work with besides the KavroState: the
// reference tables, the window, the desktop's clipboard, prompts and clock,
// the text files, and the output and database files open during one
// extraction or one search. A KavroRun lives for one of them; it closes its
// files when it ends.
#pragma once
#include <string>
#include <string_view>

#include "query/kavro_state.h"
#include "shared/toolkit/form.h"
#include "shared/toolkit/platform.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::query {

class KavroRun {
 public:
  KavroRun(KavroState& programState, KavroTables& referenceTables, Form& window, TextFiles& textFiles,
           Platform& desktop)
      : state(programState), tables(referenceTables), form(window), files(textFiles), platform(desktop) {}
  ~KavroRun() { closeAll(); }
  KavroRun(const KavroRun&) = delete;
  KavroRun& operator=(const KavroRun&) = delete;

  KavroState& state;
  KavroTables& tables;
  Form& form;
  TextFiles& files;
  Platform& platform;

  // A message in List3 and Text3.
  void reportInList3(const std::string& message);
  // A file that could not be opened: its reason in List3 and Text3, counted.
  void reportUnopened(const std::string& error);
  void showStartAndExit();

  // Creates (or empties) Flout; false, with the reason reported, when it
  // cannot. Callers check the accession number first: one that is no plain
  // file name would put the file elsewhere or nowhere.
  bool openOutput();
  void closeOutput();
  // Whether file lines go anywhere: output is on and a file is open.
  bool writing() const { return state.IOut == 1 && output_ != 0; }
  // One line of the open output file, ended by CR LF by the file layer.
  void writeLine(std::string_view line);
  // Lines of the open output file, each ended by CR LF already.
  void writeBytes(std::string_view bytes);
  // Reports, once a file, that the open output file is incomplete.
  void outputFailed();
  // Flout has been created by another thread: its failures are new.
  void outputOpenedElsewhere() { writeFailed_ = false; }

  // Opens DatabaseFile for reading; false with `error` when it cannot.
  bool openDatabase(std::string& error);
  void closeDatabase();
  int database() const { return database_; }
  void closeAll() {
    closeOutput();
    closeDatabase();
  }

 private:
  int output_ = 0;
  int database_ = 0;
  bool writeFailed_ = false;
};

}  // namespace lyrd::query
