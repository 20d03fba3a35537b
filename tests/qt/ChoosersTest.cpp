/*
 * Drives two drop-down choosers and a busy indicator as a user would, with real widgets and
 * simulated mouse and key events. Each chooser fixture places its chooser on a shown host widget,
 * fills it with rows and collects the row numbers reported by the chosen callback, so tests can
 * compare both what is displayed and what was reported. Clicks go to the view's viewport at a
 * rectangle the view itself gives, so the drop-down must be open and the node visible first.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFrame>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QTest>
#include <QTreeView>

#include "QtTestSupport.h"
#include "app/qt/CategoryChooser.h"
#include "app/qt/Painted.h"
#include "app/qt/ProjectChooser.h"

namespace quorvix {
namespace {

using test::Application;

// Tests name nodes by position in this list, counted from 0, and not by id: row 3 is "Servidores"
// (id 13) and row 5 is "Software" (id 20).
const std::vector<TCategoryRow> SeedCategories = {
    {10, std::nullopt, "Hardware"}, {11, 10, "Computadores"},       {12, 11, "Portátiles"}, {13, 11, "Servidores"},
    {14, 10, "Impresoras"},         {20, std::nullopt, "Software"}, {21, 20, "Licencias"}};

// Lists the direct children only, from column 0; without a parent it gives the top level.
QStringList Children(const QAbstractItemModel& model, const QModelIndex& parent = {}) {
  QStringList names;
  for (int row = 0; row < model.rowCount(parent); ++row) names << model.index(row, 0, parent).data().toString();
  return names;
}

class CategoryChooserTest : public test::WidgetTest {
protected:
  CategoryChooserTest() {
    host.resize(300, 100);
    chooser = new TCategoryChooser(&host);
    chooser->setGeometry(10, 10, 225, 21);
    chooser->SetRows(SeedCategories);
    chooser->OnChosen([this](int row) { chosen.push_back(row); });
    host.show();
  }

  QTreeView& Tree() { return *chooser->TreeView(); }

  QWidget host;
  // Owned by host, its Qt parent, which deletes it; the fixture must not.
  TCategoryChooser* chooser;
  std::vector<int> chosen;
};

TEST_F(CategoryChooserTest, TreeFollowsTheParentIdsInListOrder) {
  const QAbstractItemModel& model = *Tree().model();
  EXPECT_EQ(Children(model), QStringList({"Hardware", "Software"}));
  const QModelIndex hardware = model.index(0, 0);
  EXPECT_EQ(Children(model, hardware), QStringList({"Computadores", "Impresoras"}));
  EXPECT_EQ(Children(model, model.index(0, 0, hardware)), QStringList({"Portátiles", "Servidores"}));
  EXPECT_EQ(Children(model, model.index(1, 0)), QStringList({"Licencias"}));
  EXPECT_TRUE(Tree().rootIsDecorated());
  EXPECT_TRUE(Tree().isHeaderHidden());
  EXPECT_FALSE(Tree().isSortingEnabled());
  EXPECT_EQ(Tree().editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(chooser->isEditable());
}

TEST_F(CategoryChooserTest, ClickingANodeChoosesItsListRowAndClosesTheDropDown) {
  chooser->showPopup();
  ASSERT_TRUE(chooser->Popup()->isVisible());
  // "Servidores" is two levels down. Under a closed branch it would have no visible rectangle, and
  // the click below would miss it.
  Tree().expandAll();
  const QModelIndex servers = chooser->IndexOfRow(3);
  ASSERT_EQ(servers.data().toString(), "Servidores");
  QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, Tree().visualRect(servers).center());
  EXPECT_EQ(chosen, std::vector<int>({3}));
  EXPECT_EQ(chooser->ChosenRow(), 3);
  EXPECT_FALSE(chooser->Popup()->isVisible());

  // A node with children can be chosen too.
  chooser->showPopup();
  const QModelIndex hardware = chooser->IndexOfRow(0);
  // On reopening, the tree stands on the node chosen last.
  EXPECT_EQ(Tree().currentIndex(), servers);
  QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, Tree().visualRect(hardware).center());
  EXPECT_EQ(chosen, std::vector<int>({3, 0}));
}

// The drop-down is as tall as the tree opened out, no taller, up to a limit past which
// the tree scrolls: every branch opened, each node is in view without a gap under them.
TEST_F(CategoryChooserTest, TheDropDownFitsTheTreeOpenedOut) {
  std::vector<TCategoryRow> many;
  for (int i = 0; i < 40; ++i) many.push_back({100 + i, std::nullopt, "Categoría " + std::to_string(i)});
  const struct {
    const char* what;
    std::vector<TCategoryRow> rows;
  } cases[] = {{"one", {{10, std::nullopt, "Hardware"}}}, {"seed", SeedCategories}, {"forty", many}};
  int tallest = 0;
  for (const auto& c : cases) {
    chooser->SetRows(c.rows);
    chooser->showPopup();
    Tree().expandAll();
    // Lets pending layout work finish before positions are measured.
    QApplication::processEvents();
    const int rows = static_cast<int>(c.rows.size());
    // The last row of each list is also the lowest node of the opened tree, so its bottom edge is
    // the height of the content.
    const int lastBottom = Tree().visualRect(chooser->IndexOfRow(rows - 1)).bottom();
    if (rows < 10) {
      EXPECT_LE(lastBottom, Tree().viewport()->height()) << c.what;
      // The space left under the last node must be less than one row's height.
      EXPECT_LT(Tree().viewport()->height() - lastBottom, Tree().visualRect(chooser->IndexOfRow(0)).height()) << c.what;
    } else {
      EXPECT_GT(lastBottom, Tree().viewport()->height()) << c.what;
    }
    EXPECT_GT(chooser->Popup()->height(), tallest) << c.what;
    tallest = chooser->Popup()->height();
    chooser->hidePopup();
  }
  // The forty rows come last and must be the tallest case, so this is the limit: 200 pixels, with
  // the rest reached by scrolling.
  EXPECT_EQ(tallest, 200);
}

TEST_F(CategoryChooserTest, ExpandButtonOpensABranchWithoutChoosing) {
  chooser->showPopup();
  const QModelIndex software = chooser->IndexOfRow(5);
  ASSERT_FALSE(Tree().isExpanded(software));
  const QRect item = Tree().visualRect(software);
  // The expand button is drawn in the indentation to the left of the item's rectangle. Half an
  // indentation left of that edge lands in the middle of it.
  QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {},
                    QPoint(item.left() - Tree().indentation() / 2, item.center().y()));
  EXPECT_TRUE(Tree().isExpanded(software));
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(chooser->Popup()->isVisible());
  chooser->hidePopup();
}

TEST_F(CategoryChooserTest, KeyboardChoosesWithEnterAndLeavesWithEscape) {
  chooser->showPopup();
  // Moving the current node is not a choice: after Escape, chosen is still empty.
  Tree().setCurrentIndex(chooser->IndexOfRow(5));
  QTest::keyClick(&Tree(), Qt::Key_Escape);
  EXPECT_FALSE(chooser->Popup()->isVisible());
  EXPECT_TRUE(chosen.empty());

  chooser->showPopup();
  Tree().setCurrentIndex(chooser->IndexOfRow(6));
  QTest::keyClick(&Tree(), Qt::Key_Return);
  EXPECT_EQ(chosen, std::vector<int>({6}));
  EXPECT_FALSE(chooser->Popup()->isVisible());
}

TEST_F(CategoryChooserTest, TextIsWhatItIsGivenAndANewTreeEmptiesIt) {
  // The text set here is kept apart from the combo box's own current text, which stays empty.
  chooser->SetText("Servidores");
  EXPECT_EQ(chooser->Text(), "Servidores");
  EXPECT_EQ(chooser->currentText(), "");

  chooser->SetRows({{30, std::nullopt, "Equipos de red"}});
  EXPECT_EQ(chooser->Text(), "");
  EXPECT_EQ(chooser->ChosenRow(), -1);
  EXPECT_EQ(Children(*Tree().model()), QStringList({"Equipos de red"}));
}

// Drags the grip of a drop-down by the offset; returns the drop-down's new size. Plain
// events, so that the clicks of later tests are not taken for double clicks.
QSize DragGrip(QWidget& dropDown, QPoint offset) {
  auto* grip = dropDown.findChild<QSizeGrip*>();
  // The returned size is invalid (-1 by -1), so the caller's size comparison fails instead of
  // crashing on a null grip.
  if (grip == nullptr || !grip->isVisible()) return {};
  const QPoint start = grip->rect().center();
  const auto send = [grip](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    // The global position is worked out as each event is sent. At the move the grip is still in
    // its first place, so the global distance from the press equals the offset.
    QMouseEvent event(type, QPointF(at), QPointF(grip->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(grip, &event);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  // A move has no button of its own; the left button shows as held, which the size grip needs to
  // treat it as a drag.
  send(QEvent::MouseMove, start + offset, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, start + offset, Qt::LeftButton, Qt::NoButton);
  return dropDown.size();
}

TEST_F(CategoryChooserTest, DropDownCanBeResizedWithItsGrip) {
  chooser->showPopup();
  const QSize before = chooser->Popup()->size();
  EXPECT_EQ(DragGrip(*chooser->Popup(), {60, 40}), before + QSize(60, 40));
  chooser->hidePopup();
}

TEST_F(CategoryChooserTest, DisabledChooserDoesNotOpen) {
  chooser->setEnabled(false);
  chooser->showPopup();
  EXPECT_FALSE(chooser->Popup()->isVisible());
}

class ProjectChooserTest : public test::WidgetTest {
protected:
  ProjectChooserTest() {
    host.resize(300, 100);
    chooser = new TProjectChooser(&host);
    chooser->setGeometry(10, 10, 224, 21);
    // Ids start at 1 and rows at 0, so a click on "Sucursal Norte" (id 2) reports row 1.
    chooser->SetRows({{1, "Sede Central"}, {2, "Sucursal Norte"}, {3, "Proyecto Piloto"}});
    chooser->OnChosen([this](int row) { chosen.push_back(row); });
    host.show();
  }

  // Opens the drop-down and clicks the row, as the user does.
  void Click(int row) {
    chooser->showPopup();
    QAbstractItemView* list = chooser->view();
    const QModelIndex index = list->model()->index(row, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
  }

  QWidget host;
  TProjectChooser* chooser;
  std::vector<int> chosen;
};

TEST_F(ProjectChooserTest, ShowsOnlyTheNamesAndStartsWithNothingChosen) {
  EXPECT_FALSE(chooser->isEditable());
  EXPECT_EQ(chooser->currentIndex(), -1);
  EXPECT_EQ(chooser->currentText(), "");
  EXPECT_EQ(chooser->RowCount(), 3);
  EXPECT_EQ(chooser->itemText(2), "Proyecto Piloto");
  auto* list = chooser->view();
  // The model has a second column, but the drop-down must not show it: its rectangle is empty
  // while that of the name has a width.
  EXPECT_EQ(list->model()->columnCount(), 2);
  chooser->showPopup();
  EXPECT_GT(list->visualRect(list->model()->index(0, 0)).width(), 0);
  EXPECT_TRUE(list->visualRect(list->model()->index(0, 1)).isEmpty());
  chooser->hidePopup();
}

TEST_F(ProjectChooserTest, DropDownCanBeResizedWithItsGrip) {
  chooser->showPopup();
  // The view sits inside the combo box's popup container, and window() gives that top-level
  // widget, the one the grip resizes.
  QWidget& dropDown = *chooser->view()->window();
  const QSize before = dropDown.size();
  EXPECT_EQ(DragGrip(dropDown, {50, 30}), before + QSize(50, 30));
  chooser->hidePopup();
}

TEST_F(ProjectChooserTest, ChoosingAnotherProjectReportsItsRowOnce) {
  Click(1);
  EXPECT_EQ(chosen, std::vector<int>({1}));
  EXPECT_EQ(chooser->currentText(), "Sucursal Norte");
  // A click on the project already chosen closes the list without a second report.
  Click(1);
  EXPECT_EQ(chosen, std::vector<int>({1}));
  Click(0);
  EXPECT_EQ(chosen, std::vector<int>({1, 0}));
}

TEST_F(ProjectChooserTest, EmptiedTextMakesTheSameProjectAChoiceAgain) {
  Click(2);
  // Clearing the shown text also clears the current choice, so the next click on row 2 is a change
  // and is reported again.
  chooser->ShowChosen("");
  EXPECT_EQ(chooser->currentText(), "");
  Click(2);
  EXPECT_EQ(chosen, std::vector<int>({2, 2}));
}

TEST_F(ProjectChooserTest, NewListKeepsTheChosenProjectByItsId) {
  Click(1);
  // Project 2 is in the new list too and stays chosen. Once a list lacks it, the index falls to
  // -1.
  chooser->SetRows({{7, "Nuevo"}, {2, "Sucursal Norte"}});
  EXPECT_EQ(chooser->currentIndex(), 1);
  EXPECT_EQ(chooser->currentText(), "Sucursal Norte");

  chooser->SetRows({{7, "Nuevo"}});
  EXPECT_EQ(chooser->currentIndex(), -1);
  chooser->SetRows({});
  EXPECT_EQ(chooser->RowCount(), 0);
  // Replacing the list reports nothing, even when the choice is lost; the single entry is from the
  // click.
  EXPECT_EQ(chosen, std::vector<int>({1}));
}

TEST(BusyIndicatorTest, TurnsOnlyWhileRunningAndShown) {
  // Qt needs an application object before any widget is created, and this test has no widget
  // fixture.
  Application();
  QWidget host;
  auto* indicator = new TBusyIndicator(&host);
  indicator->setGeometry(0, 0, 48, 48);
  host.show();
  EXPECT_FALSE(indicator->IsTurning());
  indicator->SetRunning(true);
  EXPECT_TRUE(indicator->IsTurning());
  // Waits with the event loop running until the frame has moved on from 0, and fails if the wait
  // times out.
  EXPECT_TRUE(QTest::qWaitFor([&] { return indicator->Frame() != 0; }));

  // Hiding pauses the turning but keeps the running state, so show() resumes it without another
  // SetRunning(true).
  indicator->hide();
  EXPECT_FALSE(indicator->IsTurning());
  indicator->show();
  EXPECT_TRUE(indicator->IsTurning());
  indicator->SetRunning(false);
  EXPECT_FALSE(indicator->IsTurning());
}

}  // namespace
}  // namespace quorvix
