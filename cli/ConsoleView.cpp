/*
 * Stands in for the wizard's window on a console: control texts come from stored values, while
 * errors and progress go through a ProgressReport. ProcessMessages and CloseWindow both end the
 * session, and closed_ makes either return at once after that.
 */
#include "cli/ConsoleView.h"

#include <iostream>

#include "app/FrmFirstStep.h"
#include "db/Dialect.h"

namespace quorvix::cli {

ConsoleView::ConsoleView(ProgressReport& progress) : progress_(progress) {}

std::string ConsoleView::GetText(Control control) const {
  if (control == Control::dxPickEditEngine) {
    return EngineAt(engineIndex_).name;
  }
  auto found = texts_.find(control);
  return found == texts_.end() ? std::string() : found->second;
}

void ConsoleView::ShowError(const std::string& text) {
  errors_.push_back(text);
  if (showErrors_) progress_.Print(std::cerr, "quorvix-import: " + text);
}

// Nobody is there to answer, so every question gets a no.
bool ConsoleView::AskYesNo(const std::string&) {
  progress_.Finish();
  return false;
}

void ConsoleView::SetProgressPosition(int position) { progress_.Advance(position); }

void ConsoleView::ProcessMessages() {
  if (closed_ || !stopRequested_) return;
  const std::string signal = stopRequested_();
  if (signal.empty()) return;
  // Set before the wizard is called, so a CloseWindow it makes in response returns at once.
  closed_ = true;
  progress_.Finish();
  if (wizard_ != nullptr) wizard_->StopForSignal(signal);
}

void ConsoleView::CloseWindow() {
  if (closed_) return;
  closed_ = true;
  progress_.Finish();
  if (wizard_ != nullptr) wizard_->FormClose();
}

}  // namespace quorvix::cli
