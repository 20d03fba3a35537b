#pragma once

#include <string>

#include "support/Sandbox.h"

namespace quorvix::test {

// A sandbox CMDB cluster of its own (a temporary folder and a free port), run by
// sandbox/cmdb, so a test may reload or stop it without touching the shared sandbox that
// other tests copy from. Stopped and removed with the object.
class PrivateSandbox {
public:
  PrivateSandbox();
  ~PrivateSandbox();
  PrivateSandbox(const PrivateSandbox&) = delete;
  PrivateSandbox& operator=(const PrivateSandbox&) = delete;

  // Runs the script with a command; returns its exit status, its output in `output`.
  int Run(const std::string& command, std::string* output = nullptr) const;
  // The first value of a query on the working database ("no connection" without one).
  std::string Scalar(const std::string& sql) const;

  // The shared sandbox's settings with this cluster's port.
  const SandboxSettings& Settings() const { return settings_; }

private:
  // The temporary folder made for the cluster, when one was (not under root).
  std::string folder_;
  std::string cluster_;
  SandboxSettings settings_;
};

}  // namespace quorvix::test
