// The Qt platform: prompts placed at their twips with their texts, answered
// and cancelled; the clipboard; date and time.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QRegularExpression>
#include <QTimer>

#include "frontends/qt/qt_platform.h"
#include "qt_test_support.h"

namespace lyrd {
namespace {

using qttest::QtFixture;

struct PromptCase {
  const char* what;
  PromptRequest request;
  QPoint place;
  QString title;
  QString label;
};

TEST_F(QtFixture, APromptDialogStandsAtItsTwipsWithItsTexts) {
  const PromptCase cases[] = {
      {"data folder (no title)",
       {"データなどの入っているフォルダーの名前を入れて\r\n\r\n右上の 'OK' をクリックしてください ", "", "D:\\LYRD", 1400, 4000},
       QPoint(93, 266), QString::fromUtf8(kDefaultPromptTitle),
       QString::fromUtf8("データなどの入っているフォルダーの名前を入れて\n\n右上の 'OK' をクリックしてください ")},
      {"output format", {"出力ファイルのデータ形式を指定してください", "Output Format", "1", 1400, 4000}, QPoint(93, 266),
       "Output Format", QString::fromUtf8("出力ファイルのデータ形式を指定してください")},
      {"rotation", {"Put in Rotation Angle", "Rotation Angle", "5", 2000, 300}, QPoint(133, 20), "Rotation Angle",
       "Put in Rotation Angle"},
      {"no default", {"Put in Element Name", "Name of Element", "", 2000, 300}, QPoint(133, 20), "Name of Element",
       "Put in Element Name"},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto dialog = makePromptDialog(c.request);
    EXPECT_EQ(dialog->pos(), c.place);
    EXPECT_EQ(dialog->windowTitle(), c.title);
    EXPECT_EQ(dialog->labelText(), c.label);
    EXPECT_EQ(dialog->textValue(), QString::fromStdString(c.request.defaultAnswer));
    EXPECT_TRUE(dialog->isModal());
    // Showing it keeps it at its place.
    dialog->show();
    QApplication::processEvents();
    EXPECT_EQ(dialog->pos(), c.place);
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QString::fromStdString(c.request.defaultAnswer));
    // The message's Japanese has glyphs in the dialog's font.
    auto* label = dialog->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    QRawFont raw = QRawFont::fromFont(label->font());
    EXPECT_FALSE(raw.glyphIndexesForString(QString(c.label).remove('\n').remove(' ')).contains(0u));
    dialog->hide();
  }
}

// Answers the next modal prompt from inside its event loop.
void answerNextPrompt(std::function<void(QInputDialog*)> act) {
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no prompt is open";
      return;
    }
    act(dialog);
  });
}

TEST_F(QtFixture, APromptGivesTheTypedTextOrTheEmptyTextWhenCancelled) {
  QtPlatform platform;
  PromptRequest r{"Put in New Scale Value", "New Scale", "1.", 2000, 300};
  answerNextPrompt([](QInputDialog* d) { d->accept(); });
  EXPECT_EQ(platform.prompt(r), "1.");
  answerNextPrompt([](QInputDialog* d) {
    d->setTextValue(QString::fromUtf8("2.5 倍"));
    d->accept();
  });
  EXPECT_EQ(platform.prompt(r), "2.5 倍");
  answerNextPrompt([](QInputDialog* d) { d->reject(); });
  EXPECT_EQ(platform.prompt(r), "");
}

TEST_F(QtFixture, TheClipboardIsTheSystemsAndCanBeCleared) {
  QtPlatform platform;
  QApplication::clipboard()->setText("CR903235 ");
  EXPECT_EQ(platform.clipboardText(), "CR903235 ");
  platform.clearClipboard();
  EXPECT_EQ(platform.clipboardText(), "");
  EXPECT_EQ(QApplication::clipboard()->text(), "");
}

TEST_F(QtFixture, DateAndTimeAreShortTexts) {
  QtPlatform platform;
  EXPECT_TRUE(QRegularExpression("^\\d{4}/\\d{2}/\\d{2}$").match(QString::fromStdString(platform.dateText())).hasMatch());
  EXPECT_TRUE(QRegularExpression("^\\d{2}:\\d{2}:\\d{2}$").match(QString::fromStdString(platform.timeText())).hasMatch());
}

}  // namespace
}  // namespace lyrd
