#include "cli/ProgressReport.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quorvix::cli {

namespace {

// What a terminal that does not tell its size is taken to have.
constexpr int FallbackColumns = 80;
// A bar narrower than this says little; the figures alone are shown instead.
constexpr std::size_t NarrowestBar = 10;
// The bar is redrawn at most this often, so a fast run does not flood the terminal.
constexpr auto RedrawEvery = std::chrono::milliseconds(100);

}  // namespace

std::string FormatDuration(double seconds) {
  const long total = std::lround(std::max(seconds, 0.0));
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  }
  return text;
}

std::string FormatDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string result = text;
  for (char& c : result) {
    if (c == '.') c = ',';
  }
  return result;
}

int TerminalColumns(int descriptor) {
  winsize size{};
  if (ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return FallbackColumns;
}

ProgressReport::ProgressReport(std::ostream& errors, std::optional<int> terminal, bool enabled)
    : errors_(errors), terminal_(terminal), enabled_(enabled) {}

void ProgressReport::Start(int total) {
  total_ = total;
  done_ = 0;
  tenthsShown_ = 0;
  started_ = Clock::now();
  if (enabled_ && terminal_ && total_ > 0) DrawBar(true);
}

void ProgressReport::Advance(int done) {
  done_ = done;
  if (!enabled_ || total_ <= 0) return;
  if (terminal_) {
    DrawBar(done_ >= total_);
    return;
  }
  const int tenths = static_cast<int>(static_cast<long long>(done_) * 10 / total_);
  if (tenths > tenthsShown_) {
    tenthsShown_ = tenths;
    errors_ << "Progreso: " << Figures() << '\n' << std::flush;
  }
}

void ProgressReport::Finish() {
  if (barShown_) {
    errors_ << '\n' << std::flush;
    barShown_ = false;
  }
}

void ProgressReport::Print(std::ostream& stream, const std::string& line) {
  const bool redraw = barShown_;
  ClearBar();
  stream << line << '\n' << std::flush;
  if (redraw) DrawBar(true);
}

std::string ProgressReport::Figures() const {
  const double elapsed = std::chrono::duration<double>(Clock::now() - started_).count();
  std::string text = std::to_string(done_) + " de " + std::to_string(total_) + (total_ == 1 ? " fila (" : " filas (") +
                     std::to_string(static_cast<long long>(done_) * 100 / total_) + " %)";
  if (done_ > 0 && elapsed > 0) {
    const double rate = done_ / elapsed;
    text += ", " + FormatDecimal(rate) + " filas/s";
    if (done_ < total_) text += ", quedan " + FormatDuration((total_ - done_) / rate);
  }
  return text;
}

void ProgressReport::DrawBar(bool force) {
  const auto now = Clock::now();
  if (!force && barShown_ && now - drawn_ < RedrawEvery) return;
  drawn_ = now;
  // Asked at each redraw, so a resized window is followed. Writing into the last column
  // leaves some terminals waiting to wrap, so the line stops short of it.
  const std::size_t width = static_cast<std::size_t>(TerminalColumns(*terminal_) - 1);
  const std::string figures = Figures();
  std::string line;
  if (width >= figures.size() + 3 + NarrowestBar) {
    const std::size_t barWidth = width - figures.size() - 3;
    const auto filled = static_cast<std::size_t>(done_) * barWidth / static_cast<std::size_t>(total_);
    line = "[" + std::string(filled, '#') + std::string(barWidth - filled, '.') + "] " + figures;
  } else {
    line = figures.substr(0, width);
  }
  errors_ << '\r' << line << "\033[K" << std::flush;
  barShown_ = true;
}

void ProgressReport::ClearBar() {
  if (!barShown_) return;
  errors_ << "\r\033[K" << std::flush;
  barShown_ = false;
}

}  // namespace quorvix::cli
