#pragma once

#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace quorvix {

// The modal boxes and the file dialog of the wizard window. Tests put scripted answers in
// their place; the program uses these.
class TWindowDialogs {
public:
  virtual ~TWindowDialogs() = default;

  // An error box: caption "Error", the text, one "OK" button.
  virtual void ShowError(QWidget* parent, const QString& text);
  // An information box with the text and one "OK" button.
  virtual void ShowInfo(QWidget* parent, const QString& text);
  // The save-file dialog with a filter in the "description|pattern|..." form, a default
  // extension and the file it suggests (a name alone: in the working folder; empty:
  // none); nothing when the user cancels.
  virtual std::optional<QString> SaveFile(QWidget* parent, const QString& filter, const QString& defaultExtension,
                                          const QString& suggested);
  // An information box with the text and the buttons Yes and No; true for Yes. The box
  // stays off keepInView (screen coordinates), where the parent shows what the question
  // is about, when the screen has room for that (PlaceClearOf); else it opens over the
  // middle of the parent.
  virtual bool AskYesNo(QWidget* parent, const QString& text, const QRect& keepInView = {});
  // The open-file dialog with a filter in the "description|pattern|..." form (offered
  // after one entry for every pattern together, the one chosen at first), a default
  // extension and the folder it opens in (the working folder when empty); nothing when
  // the user cancels.
  virtual std::optional<QString> OpenFile(QWidget* parent, const QString& filter, const QString& defaultExtension,
                                          const QString& folder);
  // Opens the file in the desktop's viewer for its type; false when none could be started.
  virtual bool OpenWithDesktop(const QString& path);
};

// Where a box of the size given (its frame included) goes so that it covers nothing of
// keepInView, all of it on the screen: under keepInView, else beside the window (right,
// then left), else above keepInView; nothing when none of them fits.
std::optional<QPoint> PlaceClearOf(const QSize& box, const QRect& keepInView, const QRect& window, const QRect& screen);

// A filter in the "description|pattern|description|pattern" form, the patterns of one
// entry separated by ";", as the name filters of a Qt file dialog:
// "Excel|*.xls|Excel 2007|*.xlsx" gives "Excel (*.xls);;Excel 2007 (*.xlsx)".
QString QtNameFilters(const QString& filter);

// The same with "Libros de Excel" for all the patterns together first:
// "Excel|*.xls|Excel 2007|*.xlsx" gives
// "Libros de Excel (*.xls *.xlsx);;Excel (*.xls);;Excel 2007 (*.xlsx)".
QString WorkbookNameFilters(const QString& filter);

}  // namespace quorvix
