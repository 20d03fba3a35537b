#include "app/FrmFirstStep.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Tools/OneLine.h"
#include "Tools/OutputFile.h"
#include "Tools/Settings.h"
#include "Tools/Trim.h"
#include "app/CatalogueRows.h"
#include "app/Login.h"
#include "app/UCatalogueCategoryItem.h"
#include "app/UCatalogueProjects.h"
#include "db/DBManagerClass.h"
#include "db/Dialect.h"
#include "db/MyStoredProc.h"
#include "workbook/HeaderCheck.h"
#include "workbook/TemplateWriter.h"
#include "workbook/Workbook.h"

namespace quorvix {

namespace {

// The workbooks the readers open: the classic "Excel" entry, and the newer format.
constexpr const char* OpenDialogFilter = "Excel|*.xls|Excel 2007|*.xlsx";

void MoveToRow(TDataSet& dataSet, int row) {
  dataSet.First();
  for (int i = 0; i < row; ++i) dataSet.Next();
}

struct ButtonStates {
  bool back, next, cancel, finalize;
};

constexpr ButtonStates ButtonsByPage[TFrmWizard::PageCount] = {
    {false, true, true, false},
    {true, true, true, false},
    {true, true, true, false},
    {false, false, false, true},
};

// A missing or unreadable workbook is said before the login, which may take a while.
std::optional<std::string> UnreadableFile(const std::string& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) return "No se encuentra el archivo " + file;
  if (std::filesystem::is_directory(status)) return "El archivo " + file + " es una carpeta";
  if (::access(file.c_str(), R_OK) != 0) return "No se puede leer el archivo " + file + ": " + std::strerror(errno);
  return std::nullopt;
}

// A file that is no workbook, or whose columns the import could not place, is said from
// its header rows before the login too, as the command line says it; the run reads the
// whole sheet when it begins and checks again.
std::optional<std::string> UnplaceableColumns(const std::string& file) {
  try {
    CheckImportHeader(file, TextForms());
  } catch (const ColumnLayoutError& error) {
    return error.Advised("\"Crear plantilla…\" en esta página") + ".";
  } catch (const WorkbookError& error) {
    return std::string(error.what()) + ".";
  }
  return std::nullopt;
}

// How often a wait for the login lets the window handle its events.
constexpr std::chrono::milliseconds LoginPoll(20);

// What Cancelar and the window's close box ask during a run.
constexpr const char* AskStop = "¿Detener la importación?";

// The view's busy status for as long as the object lives.
class BusyStatus {
public:
  BusyStatus(IWizardView& view, const std::string& text) : view_(view) { view_.ShowBusy(text); }
  ~BusyStatus() { view_.ShowBusy({}); }
  BusyStatus(const BusyStatus&) = delete;
  BusyStatus& operator=(const BusyStatus&) = delete;

private:
  IWizardView& view_;
};

}  // namespace

TFrmWizard::TFrmWizard(IWizardView& view, TWizardEnvironment environment)
    : view_(view), environment_(std::move(environment)) {}

TFrmWizard::~TFrmWizard() = default;

void TFrmWizard::HandleEvent(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    std::string text = error.what();
    if (text.empty() || text.back() != '.') text += '.';
    view_.ShowError(text);
    if (const auto control = FocusAfterError()) view_.FocusControl(*control);
  }
}

void TFrmWizard::FormCreate() {
  TDBManager::Instance().SetSettingsFolder(environment_.settingsFolder);
  SetPageIndex(0);
  view_.SelectEngine(0);
  dxPickEditEngineChange();
  // A log that cannot be set up is reported and the wizard carries on without it.
  HandleEvent([this] { SetUpRunLog(); });
  Importing = false;
  TableName = "CI_CONFIGURATION_ITEM";
}

void TFrmWizard::SetUpRunLog() {
  if (environment_.listOnly) return;
  try {
    LogsPath = environment_.logsFolder
                   ? LogFile.SetUpIn(environment_.logsFolder->string(), GetLogHistory(environment_.settingsFolder))
                   : LogFile.SetUp(environment_.settingsFolder, environment_.programFolder);
    logProblem_.clear();
  } catch (const TInOutError& error) {
    logProblem_ = std::strerror(error.Code());
    throw;
  }
}

std::optional<std::string> TFrmWizard::RunLogUnavailable() const {
  if (LogFile.IsOpen()) return std::nullopt;
  return "No se puede importar sin el registro de la ejecución: no se pudo crear " + LogFile.Path().string() +
         (logProblem_.empty() ? std::string() : " (" + logProblem_ + ")");
}

std::string TFrmWizard::GetLogsPath() const {
  return environment_.logsFolder ? environment_.logsFolder->string()
                                 : quorvix::GetLogsPath(environment_.settingsFolder);
}

void TFrmWizard::SaveError(const std::string& message) {
  if (held_) {
    held_->push_back([this, message] { WriteLine(message); });
    return;
  }
  WriteLine(message);
}

void TFrmWizard::WriteLine(const std::string& message) {
  LogFile.SaveError(message);
  if (report_) report_->AddMessage(message);
  if (logObserver_) logObserver_(message);
}

void TFrmWizard::WriteOutLog() {
  try {
    LogFile.WriteOut();
  } catch (const TInOutError&) {
    // A log that cannot be written says nothing more; what the user is shown stays.
  }
}

void TFrmWizard::LogWhyNoRun(const std::string& reason) {
  try {
    LogFile.SaveError(reason);
    LogFile.WriteOut();
  } catch (const TInOutError&) {
    // The reason is shown all the same.
  }
}

void TFrmWizard::FormClose() {
  closed_ = true;
  // An import in progress notices closed_ after the row in hand, writes where it stopped,
  // and lets go of the log and the workbook itself.
  if (Importing) {
    return;
  }
  try {
    LogFile.Close();
  } catch (const TInOutError& error) {
    view_.ShowError(error.what());
  }
  ExcelApp.reset();
}

void TFrmWizard::StopForSignal(const std::string& signalName) {
  stopSignal_ = signalName;
  FormClose();
}

void TFrmWizard::SetLoginTimeout(int seconds) { TDBManager::Instance().SetLoginTimeout(seconds); }

bool TFrmWizard::Connected() const {
  const auto& connection = TDBManager::Instance().GetConnection();
  return connection && connection->Connected();
}

void TFrmWizard::Disconnect() { TDBManager::Release(); }

void TFrmWizard::SetPageIndex(int index) {
  if (index < 0 || index >= PageCount || index == pageIndex_) {
    return;
  }
  pageIndex_ = index;
  view_.ShowPage(index);
  NotebookStepsPageChanged();
}

void TFrmWizard::NotebookStepsPageChanged() {
  const auto& states = ButtonsByPage[pageIndex_];
  view_.SetEnabled(Control::BtBack, states.back);
  view_.SetEnabled(Control::BtNext, states.next);
  view_.SetEnabled(Control::BtCancel, states.cancel);
  view_.SetEnabled(Control::BtFinalize, states.finalize);
  // The final page comes after the third step; it counts as the last.
  char label[32];
  std::snprintf(label, sizeof label, "Paso %d  de 3", std::min(pageIndex_ + 1, 3));
  view_.SetText(Control::lblStepCount, label);
  view_.FocusControl(FirstField());
}

// Where the keyboard starts on the page shown: its first entry, or the button that leads
// on. Page two coming back for another workbook starts at the emptied file name.
Control TFrmWizard::FirstField() const {
  switch (pageIndex_) {
    case 1:
      return !Trimmed(Control::dxEditServer).empty() && Trimmed(Control::btEditFileName).empty()
                 ? Control::btEditFileName
                 : Control::dxPickEditEngine;
    case 2:
      return Control::cxelCBProject;
    case 3:
      return Control::BtFinalize;
    default:
      return Control::BtNext;
  }
}

// The box hands the keyboard back to where it was before, often Cancelar, where Next's own
// disabling left it, and a press of Space there would close the wizard. Siguiente tries
// again where it leads on; elsewhere the page's own starting place.
std::optional<Control> TFrmWizard::FocusAfterError() const {
  if (Importing || connecting_ || closed_) return std::nullopt;
  return pageIndex_ == 1 || pageIndex_ == 2 ? Control::BtNext : FirstField();
}

void TFrmWizard::RefuseEntry(const std::string& message, Control entry) {
  view_.ShowError(message);
  view_.FocusControl(entry);
}

std::string TFrmWizard::Trimmed(Control control) const { return TrimBlanksAndControls(view_.GetText(control)); }

void TFrmWizard::BtNextClick() {
  if (connecting_) return;
  if (pageIndex_ == 1) {
    const std::string engine = view_.GetText(Control::dxPickEditEngine);
    if (!DialectOf(EngineKindOf(engine)).namesDatabase) {
      if (Trimmed(Control::dxEditServer).empty()) {
        RefuseEntry("El TNS es requerido", Control::dxEditServer);
        return;
      }
    } else if (Trimmed(Control::dxEditDataBase).empty() || Trimmed(Control::dxEditServer).empty()) {
      RefuseEntry("El nombre de la base de datos y el servidor  son requeridos",
                  Trimmed(Control::dxEditServer).empty() ? Control::dxEditServer : Control::dxEditDataBase);
      return;
    }
    if (Trimmed(Control::btEditFileName).empty()) {
      RefuseEntry("El nombre del archivo que contiene los datos para la importación es requerido",
                  Control::btEditFileName);
      return;
    }
    if (!environment_.listOnly) {
      if (const auto problem = UnreadableFile(Trimmed(Control::btEditFileName))) {
        RefuseEntry(*problem, Control::btEditFileName);
        return;
      }
      if (const auto problem = UnplaceableColumns(Trimmed(Control::btEditFileName))) {
        RefuseEntry(*problem, Control::btEditFileName);
        return;
      }
    }
    ConnectionString = BuildConnectionString(engine);
    try {
      if (!ConnectTo(engine)) return;
      dtsProject = TCatalogueProjects::Instance().GetProjects();
    } catch (const DatabaseError& error) {
      // A scheduled run's standard error may be dropped: its log says why it stopped.
      LogWhyNoRun(OneLine(error.what()));
      throw;
    }
    view_.ProjectsChanged(ReadProjectRows(dtsProject.rows));
  } else if (pageIndex_ == 2) {
    if (Trimmed(Control::dbltvCategory).empty()) {
      RefuseEntry("La categoría es requerida", Control::dbltvCategory);
      return;
    }
    // Every outcome of a run goes to its log: without one, no run.
    if (const auto problem = RunLogUnavailable()) {
      view_.ShowError(*problem);
      return;
    }
    // Two imports at once could each find a name free and store it twice. A preview
    // writes nothing and leaves imports free to run.
    const bool preview = previewRequested_;
    if (!preview && !TDBManager::Instance().TryLockImports()) {
      LogWhyNoRun(kImportBusy);
      view_.ShowError(kImportBusy);
      return;
    }
    view_.SetEnabled(Control::BtBack, false);
    view_.SetEnabled(Control::BtNext, false);
    ImportarDatosExcel();
    // After a preview, or a run the user stopped, the page stays for the next run.
    if (preview || stopAsked_) return;
  }
  if (!Importing) {
    SetPageIndex(pageIndex_ + 1);
  }
}

// The login may wait for the server up to the login timeout. It runs on a thread of its
// own while this one keeps the window's events going, so that Cancelar or the close box
// can leave it; Atras and Siguiente wait meanwhile. The manager is touched here only, once
// the login is over.
bool TFrmWizard::ConnectTo(const std::string& engine) {
  bool connected = false;
  {
    view_.SetEnabled(Control::BtBack, false);
    view_.SetEnabled(Control::BtNext, false);
    connecting_ = true;
    loginCancelled_ = false;
    struct Over {
      TFrmWizard& wizard;
      ~Over() {
        wizard.connecting_ = false;
        wizard.view_.SetEnabled(Control::BtBack, true);
        wizard.view_.SetEnabled(Control::BtNext, true);
      }
    } over{*this};
    connected = LogIn(engine);
  }
  // Siguiente was disabled under the keyboard, which moved it to Cancelar.
  if (!connected && !closed_) view_.FocusControl(Control::BtNext);
  return connected;
}

bool TFrmWizard::LogIn(const std::string& engine) {
  auto& manager = TDBManager::Instance();
  const std::string server = Trimmed(Control::dxEditServer);
  const BusyStatus busy(view_, "Conectando a " + server + "…");
  std::shared_ptr<TDBConnection> connection;
  const auto started = std::chrono::steady_clock::now();
  try {
    connection = manager.NewConnection(ConnectionString, engine);
  } catch (const DatabaseError& error) {
    throw LoginFailure(error, server, manager.LoginTimeout(), std::chrono::steady_clock::now() - started);
  }
  if (!connection) {
    manager.Use(nullptr, engine);
    return true;
  }
  // Left by the user, the attempt is abandoned as it goes: a connection it opens later is
  // closed unused.
  TLoginAttempt login(std::move(connection));
  for (;;) {
    if (loginCancelled_ || closed_) return false;
    if (login.WaitFor(LoginPoll)) break;
    view_.ProcessMessages();
  }
  try {
    manager.Use(login.Take(), engine);
  } catch (const DatabaseError& error) {
    throw LoginFailure(error, server, manager.LoginTimeout(), std::chrono::steady_clock::now() - started);
  }
  return true;
}

std::string TFrmWizard::BuildConnectionString(const std::string& engine) const {
  return LoginConnectionString(engine, Trimmed(Control::dxEditUserName), Trimmed(Control::dxEditPassword),
                               Trimmed(Control::dxEditServer), Trimmed(Control::dxEditDataBase));
}

void TFrmWizard::BtBackClick() { SetPageIndex(pageIndex_ - 1); }

void TFrmWizard::BtCancelClick() {
  if (connecting_) {
    loginCancelled_ = true;
    return;
  }
  // During a run Cancelar stops the run, not the program: the outcome is shown and the
  // wizard stays for another run. The close box is the way out.
  if (Importing) {
    if (view_.AskYesNo(AskStop)) stopAsked_ = true;
    return;
  }
  view_.CloseWindow();
}

bool TFrmWizard::FormCloseQuery() { return !Importing || view_.AskYesNo(AskStop); }

void TFrmWizard::BtFinalizeClick() { view_.CloseWindow(); }

void TFrmWizard::dxPickEditEngineChange() {
  view_.SetVisible(Control::dxEditDataBase, true);
  view_.SetVisible(Control::Label7, true);
  if (!EngineAt(view_.EngineIndex()).namesDatabase) {
    view_.SetText(Control::Label8, "TNS");
    view_.SetVisible(Control::dxEditDataBase, false);
    view_.SetVisible(Control::Label7, false);
  } else {
    view_.SetText(Control::Label8, "Servidor");
  }
}

void TFrmWizard::dxButton1Click() {
  if (auto path = view_.OpenFileDialog(OpenDialogFilter, "xls")) {
    view_.SetText(Control::btEditFileName, *path);
  }
}

std::string TFrmWizard::BesideWorkbook(const std::string& name, const std::string& suffix) const {
  const std::filesystem::path workbook = Trimmed(Control::btEditFileName);
  if (workbook.empty()) return name;
  return (std::filesystem::absolute(workbook).parent_path() /
          (suffix.empty() ? name : workbook.stem().string() + suffix))
      .string();
}

void TFrmWizard::BtTemplateClick() {
  const auto path = view_.SaveFileDialog("Excel 2007|*.xlsx", "xlsx", BesideWorkbook("plantilla.xlsx"));
  if (!path) return;
  WriteTemplate(*path);
  view_.SetText(Control::btEditFileName, *path);
  view_.ShowInfo("La plantilla quedó en " + *path +
                 ". Llene la hoja Dispositivos desde la fila 3 (la hoja Ejemplo muestra una fila) y guárdela con "
                 "esa hoja a la vista: la importación lee la hoja activa.");
}

void TFrmWizard::BtSaveReportClick() {
  const auto report = ReportPath();
  // A run's report is whole once the run is over.
  if (!report || Importing) return;
  const auto path = view_.SaveFileDialog("CSV|*.csv", "csv", BesideWorkbook("informe.csv", "-informe.csv"));
  if (!path || RefuseSavingOverWorkbook(*path, "el informe")) return;
  std::error_code error;
  std::filesystem::copy_file(*report, *path, std::filesystem::copy_options::overwrite_existing, error);
  if (error) throw TReportError("No se pudo guardar el informe en " + *path + ": " + error.message());
}

bool TFrmWizard::RefuseSavingOverWorkbook(const std::string& path, const std::string& what) {
  for (const std::string& workbook : {runWorkbook_, Trimmed(Control::btEditFileName)}) {
    if (!workbook.empty() && SameFile(path, workbook)) {
      view_.ShowError(path +
                      " es el libro de Excel que se importa, y no se escribe encima de él. Elija otro nombre "
                      "de archivo para " +
                      what + ".");
      return true;
    }
  }
  return false;
}

std::optional<std::filesystem::path> TFrmWizard::ReportPath() const {
  if (!report_) return std::nullopt;
  return report_->Path();
}

// A run in progress keeps its project and category: choosing does nothing meanwhile.
void TFrmWizard::ChooseProject(int row) {
  if (Importing || dtsProject.rows == nullptr || row < 0 || row >= dtsProject.rows->RecordCount()) {
    return;
  }
  MoveToRow(*dtsProject.rows, row);
  cxelCBProjectPropertiesEditValueChanged();
}

void TFrmWizard::cxelCBProjectPropertiesEditValueChanged() {
  if (Importing) return;
  ProjectId = dtsProject.Rows().FieldByName("FL_INT_ID").AsInteger();
  dtsCategory = TCategoryItemCatalogue::Instance().GetCategoriesByProject(ProjectId);
  view_.CategoriesChanged(ReadCategoryRows(dtsCategory.rows));
}

void TFrmWizard::ChooseCategory(int row) {
  if (Importing || dtsCategory.rows == nullptr || row < 0 || row >= dtsCategory.rows->RecordCount()) {
    return;
  }
  MoveToRow(*dtsCategory.rows, row);
  view_.SetText(Control::dbltvCategory, dtsCategory.Rows().FieldByName("FL_STR_TYPE_NAME").AsString());
}

}  // namespace quorvix
