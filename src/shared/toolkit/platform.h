// The services a program takes from its desktop besides its window: the modal
// prompt, the clipboard, the date and time texts. Each front end provides them.
#pragma once
#include <string>

namespace lyrd {

struct PromptRequest {
  std::string message;  // line breaks are CR LF
  std::string title;    // empty: the toolkit's default title
  std::string defaultAnswer;
  int leftTwips = 0;    // top-left corner, from the screen's top left
  int topTwips = 0;
};

// What the user did with a prompt: the text given with OK, or a cancelled
// prompt (Cancel, Escape or the dialog's close box), whose text is empty.
struct PromptResult {
  std::string text;
  bool cancelled = false;
};

// The title a prompt shows when it has none of its own.
inline constexpr const char* kDefaultPromptTitle = "Input";

class Platform {
 public:
  virtual ~Platform() = default;
  // Waits for the answer and tells an empty answer from a cancelled prompt.
  virtual PromptResult promptResult(const PromptRequest& request) = 0;
  // The answer's text alone; a cancelled prompt gives the empty text.
  std::string prompt(const PromptRequest& request) { return promptResult(request).text; }
  // The clipboard's text, empty when it holds no text.
  virtual std::string clipboardText() = 0;
  virtual void clearClipboard() = 0;
  // The current date and time in short forms (e.g. "2026/12/20", "14:03:52").
  virtual std::string dateText() = 0;
  virtual std::string timeText() = 0;
};

// The date and time of the machine in the forms above.
std::string currentDateText();
std::string currentTimeText();

}  // namespace lyrd
