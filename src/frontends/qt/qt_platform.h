// The desktop services of the Qt front end: the modal prompt, the system
// clipboard, the date and time.
#pragma once
#include <QInputDialog>
#include <QPointer>
#include <memory>

#include "shared/toolkit/platform.h"

namespace lyrd {

// The prompt's dialog, not yet shown: the message (CR LF breaks lines), the
// title or the default title, the default answer in the input field, the top
// left corner at the request's position (twips from the screen's top left).
std::unique_ptr<QInputDialog> makePromptDialog(const PromptRequest& request, QWidget* parent = nullptr);

class QtPlatform : public Platform {
 public:
  // Prompts are modal to `window` when one is set.
  void setWindow(QWidget* window) { window_ = window; }

  PromptResult promptResult(const PromptRequest& request) override;
  std::string clipboardText() override;
  void clearClipboard() override;
  std::string dateText() override { return currentDateText(); }
  std::string timeText() override { return currentTimeText(); }

 private:
  QPointer<QWidget> window_;
};

}  // namespace lyrd
