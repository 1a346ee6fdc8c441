/*
 * Answers the program's prompts with a modal Qt input dialog and its clipboard requests with the
 * system clipboard. promptResult has makePromptDialog prepare the dialog from the request, then
 * blocks until the user closes it.
 */
#include "frontends/qt/qt_platform.h"

#include <QClipboard>
#include <QGuiApplication>

#include "frontends/qt/qt_fonts.h"

namespace lyrd {

std::unique_ptr<QInputDialog> makePromptDialog(const PromptRequest& request, QWidget* parent) {
  auto dialog = std::make_unique<QInputDialog>(parent);
  QString message = QString::fromStdString(request.message);
  // Line ends are reduced to a bare newline before the text goes into the label.
  message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  dialog->setFont(qtFont(FontSpec{"MS PGothic", 9.75, false}));
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setWindowTitle(QString::fromStdString(request.title.empty() ? std::string(kDefaultPromptTitle)
                                                                      : request.title));
  dialog->setLabelText(message);
  // The default answer is already filled in, so accepting at once returns it.
  dialog->setTextValue(QString::fromStdString(request.defaultAnswer));
  dialog->setMinimumWidth(360);
  dialog->setModal(true);
  // A dialog that has been moved keeps its place when shown.
  dialog->move(request.leftTwips / kTwipsPerPixel, request.topTwips / kTwipsPerPixel);
  return dialog;
}

PromptResult QtPlatform::promptResult(const PromptRequest& request) {
  std::unique_ptr<QInputDialog> dialog = makePromptDialog(request, window_.data());
  // Cancel, Escape and the close box all reject the dialog.
  if (dialog->exec() != QDialog::Accepted) return PromptResult{{}, true};
  // The flag separates an accepted empty answer (false) from a cancelled prompt (true); the text
  // alone could not.
  return PromptResult{dialog->textValue().toStdString(), false};
}

std::string QtPlatform::clipboardText() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // No clipboard and a clipboard without text both give an empty string.
  return clipboard ? clipboard->text().toStdString() : std::string();
}

void QtPlatform::clearClipboard() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
}

}  // namespace lyrd
