#pragma once

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>
#include <stdexcept>

#include "QtTestSupport.h"
#include "app/qt/WizardWindow.h"

namespace quorvix::test {

// What the window's boxes and file dialog were asked, and the answers the test gives.
struct DialogScript {
  std::vector<std::string> errors;
  std::vector<std::string> questions;
  std::deque<bool> answers;
  std::optional<QString> file;
  std::vector<std::pair<QString, QString>> fileRequests;
  std::vector<QString> fileFolders;
  std::vector<std::string> infos;
  std::optional<QString> saveAs;
  std::vector<QString> saveSuggestions;
  // Where each question was to leave the window in view (screen coordinates).
  std::vector<QRect> questionsKeepInView;
  // Whether the desktop has a viewer for the log, and the files it was asked to open.
  bool viewerOpens = true;
  std::vector<QString> opened;
};

class ScriptedDialogs : public TWindowDialogs {
public:
  explicit ScriptedDialogs(DialogScript& script) : script_(script) {}

  void ShowError(QWidget*, const QString& text) override { script_.errors.push_back(text.toStdString()); }
  void ShowInfo(QWidget*, const QString& text) override { script_.infos.push_back(text.toStdString()); }
  std::optional<QString> SaveFile(QWidget*, const QString&, const QString&, const QString& suggested) override {
    script_.saveSuggestions.push_back(suggested);
    return script_.saveAs;
  }
  bool AskYesNo(QWidget*, const QString& text, const QRect& keepInView) override {
    script_.questions.push_back(text.toStdString());
    script_.questionsKeepInView.push_back(keepInView);
    if (script_.answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text.toStdString();
      return false;
    }
    const bool answer = script_.answers.front();
    script_.answers.pop_front();
    return answer;
  }
  std::optional<QString> OpenFile(QWidget*, const QString& filter, const QString& extension,
                                  const QString& folder) override {
    script_.fileRequests.emplace_back(filter, extension);
    script_.fileFolders.push_back(folder);
    return script_.file;
  }
  bool OpenWithDesktop(const QString& path) override {
    script_.opened.push_back(path);
    return script_.viewerOpens;
  }

private:
  DialogScript& script_;
};

// A shown wizard window with scripted boxes, its run log in a folder of the test's own.
class WindowTest : public WidgetTest {
protected:
  WindowTest() { Open(Folder()); }

  // Opens the window anew with another settings folder.
  void Open(const std::filesystem::path& settingsFolder) {
    window.reset();
    window = std::make_unique<TWizardWindow>(TWizardEnvironment{settingsFolder, Folder()},
                                             std::make_unique<ScriptedDialogs>(dialogs));
    window->show();
  }

  std::filesystem::path Folder() const { return folder_.path().toStdString(); }

  template <typename W = QWidget>
  W& Find(const char* name) const {
    auto* widget = window->findChild<W*>(QLatin1String(name));
    if (widget == nullptr) throw std::logic_error(std::string("no control named ") + name);
    return *widget;
  }

  void Click(const char* button) { QTest::mouseClick(&Find<QPushButton>(button), Qt::LeftButton); }

  void Type(const char* entry, const QString& text) {
    auto& edit = Find<QLineEdit>(entry);
    edit.clear();
    QTest::keyClicks(&edit, text);
  }

  void ChooseEngine(const QString& engine) {
    auto& list = Find<QComboBox>("dxPickEditEngine");
    list.setCurrentIndex(list.findText(engine));
  }

  QString Text(const char* name) const;
  bool Enabled(const char* name) const { return Find(name).isEnabled(); }
  bool Shown(const char* name) const { return !Find(name).isHidden(); }
  int Page() const;

  // Writes a picture of the window to the build folder, for a person to look at.
  void Screenshot(const QString& name, QWidget* widget = nullptr) const;

  DialogScript dialogs;
  std::unique_ptr<TWizardWindow> window;

private:
  QTemporaryDir folder_;
};

// Writes a picture of the window with a box over it, as the screen shows them, to the
// build folder, for a person to look at.
void SaveWindowWithBox(QWidget& window, QWidget& box, const QString& name);

}  // namespace quorvix::test
